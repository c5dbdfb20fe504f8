#pragma once
// Pixel-level helpers on the drawing layer's bitmaps.

#include "platform/lice/lice_bitmap.h"

class ImageUtils {
 public:
  ImageUtils() = delete;

  // Exchanges bytes 0 and 2 of every 32-bit pixel (red and blue). The first
  // width x height pixels in memory are taken as the image, so a bitmap with
  // a row span above its width has its padding swapped instead of its last rows.
  static void SwapRedBlue(LICE_IBitmap* bmp);
};
