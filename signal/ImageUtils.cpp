#include "signal/ImageUtils.h"

void ImageUtils::SwapRedBlue(LICE_IBitmap* bmp) {
  LICE_pixel* bits = bmp->getBits();
  const int width = bmp->getWidth();
  const int height = bmp->getHeight();
  if (!bits || width <= 0 || height <= 0) return;
  const long long count = static_cast<long long>(width) * height;
  for (long long i = 0; i < count; i++) {
    const LICE_pixel p = bits[i];
    bits[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
  }
}
