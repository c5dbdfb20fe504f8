#pragma once
// Getting the editor's pixels onto an X window, at one or two device pixels
// per editor pixel.

#include <X11/Xlib.h>

#include "platform/lice/lice_bitmap.h"

class WDL_HeapBuf;

// The doubled copy of a width x height image whose rows lie rowSpan pixels
// apart: every pixel becomes a 2 x 2 block. The copy's rows are *pSpan pixels
// apart (2 x width rounded up to a multiple of 4) and it starts on a 32-byte
// boundary inside pBuf, which only grows. Null when pBuf could not grow.
LICE_pixel* DoublePixels(WDL_HeapBuf* pBuf, const LICE_pixel* pSrc, int width, int height, int rowSpan,
                         int* pSpan);

// True for visuals that show the layer's pixel words as they are (24-bit
// true colour, red in bits 16-23, blue in bits 0-7).
bool IsDirectPixelVisual(const Visual* visual, int depth);

// Puts width x height pixels (rows rowSpan apart) at (x, y) of the drawable.
void X11PutPixels(Display* display, Drawable drawable, GC gc, Visual* visual, int depth,
                  const LICE_pixel* pBits, int width, int height, int rowSpan, int x, int y);

// The default screen's size in pixels; false without a display.
bool X11ScreenSize(Display* display, int* pWidth, int* pHeight);
