#include <png.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/lice/lice.h"

LICE_IBitmap* LICE_LoadPNG(const char* path) {
  if (!path) return nullptr;
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return nullptr;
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
