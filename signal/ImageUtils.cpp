/*
 * Swaps the red and blue bytes in place: 0x11223344 becomes 0x11443322.
 */
#include "signal/ImageUtils.h"

void ImageUtils::SwapRedBlue(uint32_t* pixels, int width, int height) {
  if (!pixels || width <= 0 || height <= 0) return;
  // Widened before multiplying, so large dimensions cannot overflow int.
  const long long count = static_cast<long long>(width) * height;
  for (long long i = 0; i < count; i++) {
    const uint32_t p = pixels[i];
    pixels[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
  }
}
