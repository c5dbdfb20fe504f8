#include <libdeflate.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/lice/lice.h"
#include "platform/lice/lice_file.h"
#include "platform/lice/lice_png_rgba.h"

namespace {

// As many pixels as a memory bitmap takes: a larger image is never decoded,
// and its size would only overflow the layout built from it.
constexpr uint64_t kMaxPixels = uint64_t{1} << 28;

// Like LICE_LoadPNG; *pMayOpenLater, when given, as LiceReadWholeFile tells it.
LICE_IBitmap* LoadPng(const char* path, bool* pMayOpenLater);

// The image size from a PNG file's signature and header chunk alone (what
// libpng checks of them, checksum included): a few bytes read, no decoder
// set up, so that building an editor stays cheap. False when the file is
// no PNG, or one of more pixels than a bitmap takes. Throws bad_alloc when
// the file cannot be opened for want of descriptors or memory: an editor laid
// out without its images would keep them missing for its whole life.
bool ReadPngSize(const char* path, int* pWidth, int* pHeight) {
  static constexpr uint8_t kStart[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                         0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  uint8_t bytes[33];
  const int fd = LiceOpenRegularFile(path);
  if (fd < 0 && LiceMayOpenLater(errno)) throw std::bad_alloc();
  if (fd < 0) return false;
  const bool complete = pread(fd, bytes, sizeof(bytes), 0) == static_cast<ssize_t>(sizeof(bytes));
  close(fd);
  if (!complete) return false;
  if (std::memcmp(bytes, kStart, sizeof(kStart)) != 0) return false;
  const auto word = [&bytes](int at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           uint32_t{bytes[at + 3]};
  };
  if (static_cast<uint32_t>(libdeflate_crc32(0, bytes + 12, 17)) != word(29)) return false;
  const uint32_t width = word(16), height = word(20);
  const int depth = bytes[24], colour = bytes[25];
  // The bit depths that each colour type allows.
  const bool depthFits = colour == 0 ? (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)
                         : colour == 3
                             ? (depth == 1 || depth == 2 || depth == 4 || depth == 8)
                             : (colour == 2 || colour == 4 || colour == 6) && (depth == 8 || depth == 16);
  if (width == 0 || height == 0 || uint64_t{width} * height > kMaxPixels || !depthFits ||
      bytes[26] != 0 || bytes[27] != 0 || bytes[28] > 1) {
    return false;
  }
  *pWidth = static_cast<int>(width);
  *pHeight = static_cast<int>(height);
  return true;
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
  // Not std::call_once: an exception (bad_alloc) out of pthread_once makes the
  // C library load its unwinder, and it aborts when memory for that is short.
  LICE_IBitmap& Pixels() {
    if (!mDecoded.load(std::memory_order_acquire)) {
      std::lock_guard<std::mutex> lock(mDecodeMutex);
      if (!mDecoded.load(std::memory_order_relaxed)) {
        bool mayOpenLater = false;
        mPixels.reset(LoadPng(mPath.c_str(), &mayOpenLater));
        // Not decoded yet, rather than empty for good: the next draw reads it again.
        if (!mPixels && mayOpenLater) return mNotYet;
        if (!mPixels) mPixels = std::make_unique<LICE_MemBitmap>();
        mDecoded.store(true, std::memory_order_release);
      }
    }
    return *mPixels;
  }

  std::string mPath;
  int mWidth;
  int mHeight;
  std::mutex mDecodeMutex;
  std::unique_ptr<LICE_IBitmap> mPixels;
  // What a draw gets while the file cannot be opened: never replaced, so
  // that another thread may still hold it.
  LICE_MemBitmap mNotYet;
  std::atomic<bool> mDecoded{false};
};

}  // namespace

LICE_IBitmap* LICE_OpenPNG(const char* path) {
  int width = 0, height = 0;
  if (!ReadPngSize(path, &width, &height)) return nullptr;
  return new PNGFileBitmap(path, width, height);
}

namespace {

// No PNG of an image a bitmap can hold comes near this.
constexpr size_t kMaxFileBytes = size_t{1} << 31;

LICE_IBitmap* LoadPng(const char* path, bool* pMayOpenLater) {
  {
    std::vector<uint8_t> file;
    if (!LiceReadWholeFile(path, kMaxFileBytes, &file, pMayOpenLater)) return nullptr;
    if (LICE_IBitmap* decoded = LiceDecodeRgbaPng(file.data(), file.size())) return decoded;
  }
  // Any other file is libpng's, read anew: the decoder above reworks the bytes it reads.
  std::vector<uint8_t> file;
  if (!LiceReadWholeFile(path, kMaxFileBytes, &file, pMayOpenLater)) return nullptr;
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

}  // namespace

LICE_IBitmap* LICE_LoadPNG(const char* path) { return LoadPng(path, nullptr); }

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
