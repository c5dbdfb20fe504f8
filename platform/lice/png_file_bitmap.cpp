// A PNG bitmap that costs only its header until it is drawn: an editor that
// is never opened decodes nothing.

#include <png.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "platform/lice/lice.h"

namespace {

class PNGFileBitmap : public LICE_IBitmap {
 public:
  PNGFileBitmap(const char* path, int width, int height) : mPath(path), mWidth(width), mHeight(height) {}

  LICE_pixel* getBits() override { return Pixels().getBits(); }
  // Size queries don't trigger the decode: until mDecoded reads true they answer from the size
  // given at construction. The acquire load pairs with the release store in Pixels(), so mPixels
  // is in place once the flag is seen.
  int getWidth() override { return mDecoded.load(std::memory_order_acquire) ? mPixels->getWidth() : mWidth; }
  int getHeight() override { return mDecoded.load(std::memory_order_acquire) ? mPixels->getHeight() : mHeight; }
  int getRowSpan() override { return Pixels().getRowSpan(); }
  bool resize(int width, int height) override { return Pixels().resize(width, height); }

 private:
  // The first caller decodes while others arriving meanwhile wait in call_once, so they all get
  // the same bitmap.
  LICE_IBitmap& Pixels() {
    std::call_once(mDecodeOnce, [this] {
      mPixels.reset(LICE_LoadPNG(mPath.c_str()));
      // If loading fails, a default memory bitmap stands in, so the dereference below stays valid;
      // sizes then come from it, not from the header.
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
  if (!path) return nullptr;
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return nullptr;
  const png_uint_32 width = image.width;
  const png_uint_32 height = image.height;
  png_image_free(&image);
  // Both sizes are narrowed to int below, so larger values are refused.
  if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return nullptr;
  return new PNGFileBitmap(path, static_cast<int>(width), static_cast<int>(height));
}
