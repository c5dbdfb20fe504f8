#pragma once
// A bitmap strip whose frames are flat colours, red = frame number from 1,
// so that a pixel of the draw bitmap tells which bitmap state was shown.

#include "platform/iplug/IGraphics.h"
#include "platform/lice/lice.h"

class FrameStrip {
 public:
  explicit FrameStrip(int nFrames, int w = 10, int h = 10) : mImage(w, h * nFrames), mFrames(nFrames) {
    for (int f = 0; f < nFrames; ++f) {
      LICE_FillRect(&mImage, 0, f * h, w, h, LICE_RGBA(static_cast<unsigned>(f + 1), 0, 0, 255), 1.0f,
                    kLiceCopy);
    }
  }
  FrameStrip(const FrameStrip&) = delete;
  FrameStrip& operator=(const FrameStrip&) = delete;

  IBitmap Bitmap() { return IBitmap(&mImage, mImage.getWidth(), mImage.getHeight(), mFrames); }

  // The state shown at (x, y) of the editor's draw bitmap; 0 where no frame lies.
  static int StateAt(IGraphics* pGraphics, int x, int y) {
    LICE_IBitmap* bitmap = pGraphics->GetDrawBitmap();
    const LICE_pixel pixel = bitmap->getBits()[y * bitmap->getRowSpan() + x];
    return LICE_GETG(pixel) == 0 && LICE_GETB(pixel) == 0 ? static_cast<int>(LICE_GETR(pixel)) : -1;
  }

 private:
  LICE_MemBitmap mImage;
  int mFrames;
};
