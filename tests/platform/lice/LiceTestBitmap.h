#pragma once
// Test bitmaps for the drawing layer: one over caller-chosen memory, so that
// a row span wider than the width can be checked, and pixel helpers.

#include <vector>

#include "platform/lice/lice.h"

// Pixels in a buffer with a chosen row span; the padding holds kGuard, which
// no drawing call may touch.
class SpanBitmap : public LICE_IBitmap {
 public:
  static constexpr LICE_pixel kGuard = 0xDEADBEEFu;

  SpanBitmap(int width, int height, int rowSpan, LICE_pixel fill)
      : mPixels(static_cast<size_t>(rowSpan) * height, kGuard),
        mWidth(width),
        mHeight(height),
        mRowSpan(rowSpan) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) At(x, y) = fill;
    }
  }
  LICE_pixel* getBits() override { return mPixels.data(); }
  int getWidth() override { return mWidth; }
  int getHeight() override { return mHeight; }
  int getRowSpan() override { return mRowSpan; }
  bool resize(int, int) override { return false; }

  LICE_pixel& At(int x, int y) { return mPixels[static_cast<size_t>(y) * mRowSpan + x]; }
  bool PaddingIntact() const {
    for (int y = 0; y < mHeight; ++y) {
      for (int x = mWidth; x < mRowSpan; ++x) {
        if (mPixels[static_cast<size_t>(y) * mRowSpan + x] != kGuard) return false;
      }
    }
    return true;
  }

 private:
  std::vector<LICE_pixel> mPixels;
  int mWidth, mHeight, mRowSpan;
};

inline LICE_pixel PixelAt(LICE_IBitmap* b, int x, int y) { return b->getBits()[y * b->getRowSpan() + x]; }

// A bitmap whose every pixel tells its own position, so a blit shows where each came from.
inline void FillWithPositions(LICE_IBitmap* b) {
  for (int y = 0; y < b->getHeight(); ++y) {
    for (int x = 0; x < b->getWidth(); ++x) b->getBits()[y * b->getRowSpan() + x] = LICE_RGBA(x, y, 7, 255);
  }
}
