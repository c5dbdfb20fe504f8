/*
 * Turns 32-bit pixel words into an X image without any colour conversion, so a visual must pass
 * IsDirectPixelVisual for the colours to come out right. For double size, the pointer and span
 * from DoublePixels can serve as pBits and rowSpan of X11PutPixels, with width and height doubled
 * too. No state is kept here: the doubled pixels live in the caller's buffer and last until it is
 * resized or freed.
 */
#include "platform/os/X11Blit.h"

#include <X11/Xutil.h>

#include <cstdint>
#include <cstring>

#include "platform/wdl/heapbuf.h"

LICE_pixel* DoublePixels(WDL_HeapBuf* pBuf, const LICE_pixel* pSrc, int width, int height, int rowSpan,
                         int* pSpan) {
  if (!pBuf || !pSrc || width <= 0 || height <= 0) return nullptr;
  const int span = (2 * width + 3) & ~3;
  // Two rows of 4-byte pixels per source row, plus room to align: 5 x 3 pixels give span 12 and 8
  // * 3 * 12 + 32 = 320 bytes. The 64-bit sum is checked before it is narrowed to int.
  const long long len = 8LL * height * span + 32;
  if (len > 0x7FFFFFFF) return nullptr;
  pBuf->Resize(static_cast<int>(len), false);
  if (pBuf->GetSize() != len) return nullptr;
  const uintptr_t address = reinterpret_cast<uintptr_t>(pBuf->Get());
  // Rounding up skips at most 31 bytes, which the 32 spare ones cover.
  LICE_pixel* start = reinterpret_cast<LICE_pixel*>((address + 31) & ~static_cast<uintptr_t>(31));
  for (int y = 0; y < height; ++y) {
    const LICE_pixel* src = pSrc + static_cast<long>(y) * rowSpan;
    LICE_pixel* top = start + static_cast<long>(2 * y) * span;
    LICE_pixel* bottom = top + span;
    for (int x = 0; x < width; ++x) {
      top[2 * x] = top[2 * x + 1] = src[x];
    }
    std::memcpy(bottom, top, sizeof(LICE_pixel) * static_cast<size_t>(2 * width));
  }
  *pSpan = span;
  return start;
}

bool IsDirectPixelVisual(const Visual* visual, int depth) {
  // A direct colour visual has the same masks, but its colormap, not the
  // pixel, decides what is shown.
  return visual && visual->c_class == TrueColor && (depth == 24 || depth == 32) &&
         visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
}

void X11PutPixels(Display* display, Drawable drawable, GC gc, Visual* visual, int depth,
                  const LICE_pixel* pBits, int width, int height, int rowSpan, int x, int y) {
  if (!pBits || width <= 0 || height <= 0) return;
  // The image only describes the pixels; they stay where they are.
  XImage image;
  // XInitImage also reads fields not set below, such as xoffset, so they must be zero.
  std::memset(&image, 0, sizeof(image));
  image.width = width;
  image.height = height;
  image.format = ZPixmap;
  image.data = reinterpret_cast<char*>(const_cast<LICE_pixel*>(pBits));
  image.byte_order = LSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = LSBFirst;
  image.bitmap_pad = 32;
  image.depth = depth;
  image.bytes_per_line = rowSpan * 4;
  image.bits_per_pixel = 32;
  image.red_mask = visual->red_mask;
  image.green_mask = visual->green_mask;
  image.blue_mask = visual->blue_mask;
  // Fills in the image's function pointers, which XPutImage needs, and answers 0 when the layout
  // is inconsistent.
  if (!XInitImage(&image)) return;
  XPutImage(display, drawable, gc, &image, 0, 0, x, y, static_cast<unsigned>(width),
            static_cast<unsigned>(height));
}

bool X11ScreenSize(Display* display, int* pWidth, int* pHeight) {
  if (!display || !pWidth || !pHeight) return false;
  const int screen = DefaultScreen(display);
  *pWidth = DisplayWidth(display, screen);
  *pHeight = DisplayHeight(display, screen);
  return true;
}
