#pragma once
// The box every overlay (value prompt, pop-up menu, tooltip) is drawn in: its
// fill and a one-pixel border, at the top left of the overlay's own bitmap.

#include "platform/lice/lice.h"

// False, and nothing drawn, when pBitmap cannot hold w x h pixels.
inline bool DrawOverlayFrame(LICE_IBitmap* pBitmap, int w, int h, LICE_pixel fill, LICE_pixel border) {
  if (!pBitmap || pBitmap->getWidth() < w || pBitmap->getHeight() < h) return false;
  LICE_FillRect(pBitmap, 0, 0, w, h, fill, 1.0f, kLiceCopy);
  LICE_DrawRect(pBitmap, 0, 0, w, h, border, 1.0f, kLiceCopy);
  return true;
}
