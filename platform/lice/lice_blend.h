#pragma once
// Internal to the drawing layer: one blit mode and weight applied pixel by
// pixel, shared by the blits, fills, lines and text.

#include "platform/lice/lice.h"

class LiceBlend {
 public:
  LiceBlend(float weight, int mode);

  // True when the blend leaves every destination as it is (weight 0 or less).
  bool IsNoOp() const { return mWeight <= 0.0; }
  LICE_pixel Apply(LICE_pixel dst, LICE_pixel src) const {
    if (mWeight == 1.0 && mBlend == kLiceCopy) return mUseAlpha ? Over(dst, src) : (src | 0xFF000000u);
    return Composite(dst, src, mWeight);
  }
  // As Apply with the weight multiplied by coverage / 255 (antialiased edges).
  LICE_pixel ApplyCovered(LICE_pixel dst, LICE_pixel src, unsigned coverage) const;

 private:
  LICE_pixel Composite(LICE_pixel dst, LICE_pixel src, double weight) const;
  // Source-over at full weight in integers, the blits' common case; it rounds
  // as Composite does (a product of bytes over 255 never ends in exactly .5).
  static LICE_pixel Over(LICE_pixel dst, LICE_pixel src) {
    const unsigned sa = src >> 24;
    if (sa == 255) return src;
    if (sa == 0) return dst;
    const unsigned keep = 255 - sa;
    const unsigned a = sa + ((dst >> 24) * keep + 127) / 255;
    LICE_pixel out = a << 24;
    for (int shift = 0; shift < 24; shift += 8) {
      const unsigned c = ((src >> shift) & 0xFF) + (((dst >> shift) & 0xFF) * keep + 127) / 255;
      out |= (c < a ? c : a) << shift;
    }
    return out;
  }

  double mWeight;
  int mBlend;
  bool mUseAlpha;
};

inline bool LiceHasPixels(LICE_IBitmap* b) {
  return b && b->getBits() && b->getWidth() > 0 && b->getHeight() > 0;
}

// A destination rectangle clipped to a bitmap; empty when w or h is 0.
struct LiceSpan {
  int x, y, w, h;
};
LiceSpan LiceClipRect(long long x, long long y, long long w, long long h, int bitmapW, int bitmapH);
