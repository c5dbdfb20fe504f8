#pragma once
// Pixel-level helpers on plain 32-bit pixel arrays, such as a bitmap's bits.

#include <cstdint>

class ImageUtils {
 public:
  ImageUtils() = delete;

  // Exchanges bytes 0 and 2 of every 32-bit pixel (red and blue). The first
  // width x height pixels in memory are taken as the image, so a bitmap with
  // a row span above its width has its padding swapped instead of its last rows.
  static void SwapRedBlue(uint32_t* pixels, int width, int height);
};
