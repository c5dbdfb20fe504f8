#include <png.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/lice/lice.h"
#include "platform/lice/lice_png_rgba.h"

namespace {

// Reads the file's header into *image; false when it is no readable PNG.
bool BeginReading(const char* path, png_image* image) {
  if (!path) return false;
  std::memset(image, 0, sizeof(*image));
  image->version = PNG_IMAGE_VERSION;
  return png_image_begin_read_from_file(image, path) != 0;
}

// A PNG bitmap that costs only its header until it is drawn: an editor that
// is never opened decodes nothing.
class PNGFileBitmap : public LICE_IBitmap {
 public:
  PNGFileBitmap(const char* path, int width, int height) : mPath(path), mWidth(width), mHeight(height) {}

  LICE_pixel* getBits() override { return Pixels().getBits(); }
  int getWidth() override { return mDecoded.load(std::memory_order_acquire) ? mPixels->getWidth() : mWidth; }
  int getHeight() override {
    return mDecoded.load(std::memory_order_acquire) ? mPixels->getHeight() : mHeight;
  }
  int getRowSpan() override { return Pixels().getRowSpan(); }
  bool resize(int width, int height) override { return Pixels().resize(width, height); }

 private:
  LICE_IBitmap& Pixels() {
    std::call_once(mDecodeOnce, [this] {
      mPixels.reset(LICE_LoadPNG(mPath.c_str()));
      if (!mPixels) mPixels = std::make_unique<LICE_MemBitmap>();
      mDecoded.store(true, std::memory_order_release);
    });
    return *mPixels;
  }

  std::string mPath;
  int mWidth;
  int mHeight;
  std::once_flag mDecodeOnce;
  std::unique_ptr<LICE_IBitmap> mPixels;
  std::atomic<bool> mDecoded{false};
};

}  // namespace

LICE_IBitmap* LICE_OpenPNG(const char* path) {
  png_image image;
  if (!BeginReading(path, &image)) return nullptr;
  const png_uint_32 width = image.width;
  const png_uint_32 height = image.height;
  png_image_free(&image);
  if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return nullptr;
  return new PNGFileBitmap(path, static_cast<int>(width), static_cast<int>(height));
}

namespace {

bool ReadWholeFile(const char* path, std::vector<uint8_t>* out) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(path ? std::fopen(path, "rb") : nullptr, std::fclose);
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return false;
  const long size = std::ftell(file.get());
  if (size <= 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return false;
  out->resize(static_cast<size_t>(size));
  return std::fread(out->data(), 1, out->size(), file.get()) == out->size();
}

}  // namespace

LICE_IBitmap* LICE_LoadPNG(const char* path) {
  std::vector<uint8_t> file;
  if (!ReadWholeFile(path, &file)) return nullptr;
  if (LICE_IBitmap* decoded = LiceDecodeRgbaPng(file.data(), file.size())) return decoded;
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return nullptr;
  // BGRA bytes are the little-endian ARGB words of our pixels.
  image.format = PNG_FORMAT_BGRA;
  LICE_MemBitmap* bitmap = new LICE_MemBitmap();
  if (image.width > 0x7FFFFFFFu || image.height > 0x7FFFFFFFu ||
      !bitmap->resize(static_cast<int>(image.width), static_cast<int>(image.height)) || !bitmap->getBits()) {
    png_image_free(&image);
    delete bitmap;
    return nullptr;
  }
  const png_int_32 stride = bitmap->getRowSpan() * 4;
  if (!png_image_finish_read(&image, nullptr, bitmap->getBits(), stride, nullptr)) {
    png_image_free(&image);
    delete bitmap;
    return nullptr;
  }
  for (int y = 0; y < bitmap->getHeight(); ++y) {
    LICE_pixel* row = bitmap->getBits() + static_cast<long>(y) * bitmap->getRowSpan();
    for (int x = 0; x < bitmap->getWidth(); ++x) {
      const LICE_pixel p = row[x];
      row[x] = LICE_PremultiplyRGBA(LICE_GETR(p), LICE_GETG(p), LICE_GETB(p), LICE_GETA(p));
    }
  }
  return bitmap;
}

namespace {

unsigned Unpremultiply(unsigned c, unsigned a) { return std::min(255u, (c * 255u + a / 2u) / a); }

}  // namespace

bool LICE_WritePNG(const char* path, LICE_IBitmap* bitmap) {
  if (!path || !bitmap || !bitmap->getBits() || bitmap->getWidth() <= 0 || bitmap->getHeight() <= 0)
    return false;
  const int w = bitmap->getWidth(), h = bitmap->getHeight();
  std::vector<LICE_pixel> straight(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const LICE_pixel* row = bitmap->getBits() + static_cast<long>(y) * bitmap->getRowSpan();
    for (int x = 0; x < w; ++x) {
      const LICE_pixel p = row[x];
      const unsigned a = LICE_GETA(p);
      straight[static_cast<size_t>(y) * w + x] =
          a == 0 ? 0
                 : LICE_RGBA(Unpremultiply(LICE_GETR(p), a), Unpremultiply(LICE_GETG(p), a),
                             Unpremultiply(LICE_GETB(p), a), a);
    }
  }
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_BGRA;
  const bool ok = png_image_write_to_file(&image, path, 0, straight.data(), w * 4, nullptr) != 0;
  png_image_free(&image);
  return ok;
}
