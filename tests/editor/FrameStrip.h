#pragma once
// A bitmap strip whose frames are flat colours: green 200 marks the strip,
// red is the frame number from 1 (what a pixel tells of the state shown) and
// blue tells the first frames apart for people who look at a screenshot.

#include "platform/iplug/IGraphics.h"
#include "platform/lice/lice.h"

class FrameStrip {
 public:
  explicit FrameStrip(int nFrames, int w = 10, int h = 10) : mImage(w, h * nFrames), mFrames(nFrames) {
    for (int f = 0; f < nFrames; ++f) {
      const unsigned state = static_cast<unsigned>(f + 1);
      LICE_FillRect(&mImage, 0, f * h, w, h, LICE_RGBA(state, kMark, (state - 1) * 100 % 256, 255), 1.0f,
                    kLiceCopy);
    }
  }
  FrameStrip(const FrameStrip&) = delete;
  FrameStrip& operator=(const FrameStrip&) = delete;

  IBitmap Bitmap() { return IBitmap(&mImage, mImage.getWidth(), mImage.getHeight(), mFrames); }

  // The state shown at (x, y) of the editor's draw bitmap; 0 where nothing was drawn.
  static int StateAt(IGraphics* pGraphics, int x, int y) {
    LICE_IBitmap* bitmap = pGraphics->GetDrawBitmap();
    const LICE_pixel pixel = bitmap->getBits()[y * bitmap->getRowSpan() + x];
    return pixel == 0 ? 0 : StateOf(pixel);
  }
  // The state that a pixel (0xAARRGGBB or 0x00RRGGBB) shows; -1 for none of a strip's.
  static int StateOf(unsigned pixel) {
    return LICE_GETG(pixel) == kMark ? static_cast<int>(LICE_GETR(pixel)) : -1;
  }

 private:
  static constexpr unsigned kMark = 200;
  LICE_MemBitmap mImage;
  int mFrames;
};
