/*
 * Draws a rectangle of one bitmap onto another, pixel for pixel or stretched with bilinear
 * filtering, and blends each pixel through LiceBlend. Both functions turn away input that draws
 * nothing, clip to the two bitmaps, and then loop over the visible destination only. When source
 * and destination are the same object, the source pixels are copied before the first write, since
 * the loop would otherwise read pixels it had already changed.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/lice/lice.h"
#include "platform/lice/lice_blend.h"

namespace {

// Pixels of a source region, taken out of the bitmap first when the blit
// draws onto its own source.
class SourceRows {
 public:
  // The region must already be clipped to the source; nothing is checked here.
  SourceRows(LICE_IBitmap* src, LICE_IBitmap* dest, int x, int y, int w, int h) {
    if (src == dest) {
      mCopy.resize(static_cast<size_t>(w) * h);
      for (int row = 0; row < h; ++row) {
        const LICE_pixel* from = src->getBits() + static_cast<long>(y + row) * src->getRowSpan() + x;
        std::copy(from, from + w, mCopy.begin() + static_cast<long>(row) * w);
      }
      // The copy is packed without row padding, so its span is the region's width.
      mBits = mCopy.data();
      mSpan = w;
    } else {
      mBits = src->getBits() + static_cast<long>(y) * src->getRowSpan() + x;
      mSpan = src->getRowSpan();
    }
  }
  const LICE_pixel* Row(int row) const { return mBits + static_cast<long>(row) * mSpan; }

 private:
  // Stays empty unless source and destination are the same. mBits may point into it, so the object
  // is built in place and not copied.
  std::vector<LICE_pixel> mCopy;
  const LICE_pixel* mBits;
  long mSpan;
};

}  // namespace

void LICE_Blit(LICE_IBitmap* dest, LICE_IBitmap* src, int dstX, int dstY, int srcX, int srcY, int srcW,
               int srcH, float weight, int mode) {
  const LiceBlend blend(weight, mode);
  if (blend.IsNoOp() || !LiceHasPixels(dest) || !LiceHasPixels(src)) return;
  // Clip the source rectangle to the source, moving the destination with it,
  // then the destination to the destination bitmap, moving the source back.
  const LiceSpan s = LiceClipRect(srcX, srcY, srcW, srcH, src->getWidth(), src->getHeight());
  if (s.w == 0) return;
  // Cutting the source on its left moves the destination right by the same amount: srcX = -2 and
  // dstX = 10 give s.x = 0 and movedX = 12.
  const long long movedX = static_cast<long long>(dstX) + s.x - srcX;
  const long long movedY = static_cast<long long>(dstY) + s.y - srcY;
  const LiceSpan d = LiceClipRect(movedX, movedY, s.w, s.h, dest->getWidth(), dest->getHeight());
  if (d.w == 0) return;
  // What the destination loses at its left or top is skipped in the source too: movedX = -3 gives
  // d.x = 0, so reading starts 3 pixels later.
  const int fromX = s.x + static_cast<int>(d.x - movedX), fromY = s.y + static_cast<int>(d.y - movedY);

  const SourceRows rows(src, dest, fromX, fromY, d.w, d.h);
  for (int y = 0; y < d.h; ++y) {
    LICE_pixel* out = dest->getBits() + static_cast<long>(d.y + y) * dest->getRowSpan() + d.x;
    const LICE_pixel* in = rows.Row(y);
    for (int x = 0; x < d.w; ++x) out[x] = blend.Apply(out[x], in[x]);
  }
}

namespace {

// Bilinear sampling of premultiplied pixels, clamped to a window of the source.
class BilinearSampler {
 public:
  BilinearSampler(const LICE_pixel* bits, int span, int left, int top, int right, int bottom)
      : mBits(bits), mSpan(span), mLeft(left), mTop(top), mRight(right), mBottom(bottom) {}

  // Whole coordinates are pixel centres here: u = 2.25 takes 0.75 of column 2 and 0.25 of column
  // 3.
  LICE_pixel At(double u, double v) const {
    const double fu = std::floor(u), fv = std::floor(v);
    const double ax = u - fu, ay = v - fv;
    // The indices are clamped and not the coordinates, so beyond the window's edge both neighbours
    // become the edge pixel and nothing outside bleeds in.
    const int x0 = Clamp(static_cast<long long>(fu), mLeft, mRight);
    const int x1 = Clamp(static_cast<long long>(fu) + 1, mLeft, mRight);
    const int y0 = Clamp(static_cast<long long>(fv), mTop, mBottom);
    const int y1 = Clamp(static_cast<long long>(fv) + 1, mTop, mBottom);
    const LICE_pixel p00 = Pixel(x0, y0), p10 = Pixel(x1, y0), p01 = Pixel(x0, y1), p11 = Pixel(x1, y1);
    const double w00 = (1 - ax) * (1 - ay), w10 = ax * (1 - ay), w01 = (1 - ax) * ay, w11 = ax * ay;
    LICE_pixel out = 0;
    // Colour and alpha bytes are averaged alike. With premultiplied pixels this weighs each colour
    // by its alpha, so transparent neighbours do not tint the result.
    for (int shift = 0; shift < 32; shift += 8) {
      const double c = w00 * ((p00 >> shift) & 0xFF) + w10 * ((p10 >> shift) & 0xFF) +
                       w01 * ((p01 >> shift) & 0xFF) + w11 * ((p11 >> shift) & 0xFF);
      out |= static_cast<LICE_pixel>(std::min(255.0, c + 0.5)) << shift;
    }
    return out;
  }

 private:
  static int Clamp(long long v, int lo, int hi) {
    return static_cast<int>(std::max<long long>(lo, std::min<long long>(v, hi)));
  }
  LICE_pixel Pixel(int x, int y) const { return mBits[static_cast<long>(y) * mSpan + x]; }

  const LICE_pixel* mBits;
  // mRight and mBottom are the last pixels inside the window, not one past them.
  int mSpan, mLeft, mTop, mRight, mBottom;
};

}  // namespace

void LICE_ScaledBlit(LICE_IBitmap* dest, LICE_IBitmap* src, int dstX, int dstY, int dstW, int dstH,
                     float srcX, float srcY, float srcW, float srcH, float weight, int mode) {
  const LiceBlend blend(weight, mode);
  if (blend.IsNoOp() || !LiceHasPixels(dest) || !LiceHasPixels(src) || dstW <= 0 || dstH <= 0) return;
  // Written as negated comparisons so that NaN sizes are turned away as well.
  if (!(srcW > 0.0f) || !(srcH > 0.0f) || !std::isfinite(srcX) || !std::isfinite(srcY) ||
      !std::isfinite(srcW) || !std::isfinite(srcH)) {
    return;
  }
  // The pixels that the source rectangle touches, within the source bitmap.
  const int left = static_cast<int>(std::max(0.0, std::floor(static_cast<double>(srcX))));
  const int top = static_cast<int>(std::max(0.0, std::floor(static_cast<double>(srcY))));
  // Inclusive, hence the - 1: srcX = 1.5 with srcW = 2 ends at 3.5, rounds up to 4 and gives 3, so
  // columns 1 to 3 take part.
  const int right =
      static_cast<int>(std::min<double>(src->getWidth(), std::ceil(static_cast<double>(srcX) + srcW)) - 1);
  const int bottom =
      static_cast<int>(std::min<double>(src->getHeight(), std::ceil(static_cast<double>(srcY) + srcH)) - 1);
  if (right < left || bottom < top) return;
  // Only the loop range is clipped. The mapping below still starts from dstX and dstY, so a partly
  // hidden image keeps its scale and position.
  const LiceSpan d = LiceClipRect(dstX, dstY, dstW, dstH, dest->getWidth(), dest->getHeight());
  if (d.w == 0) return;

  std::vector<LICE_pixel> copy;
  const LICE_pixel* bits = src->getBits();
  int span = src->getRowSpan();
  if (src == dest) {
    // The whole bitmap is copied with its row padding, so the span and the window's coordinates
    // stay valid for the copy.
    copy.assign(bits, bits + static_cast<long>(span) * src->getHeight());
    bits = copy.data();
  }
  const BilinearSampler sampler(bits, span, left, top, right, bottom);
  const double scaleX = static_cast<double>(srcW) / dstW, scaleY = static_cast<double>(srcH) / dstH;
  for (int y = d.y; y < d.y + d.h; ++y) {
    // Maps pixel centres to pixel centres. Shrinking 4 rows to 2 gives scaleY = 2, and the first
    // row reads at 0.5 * 2 - 0.5 = 0.5, midway between rows 0 and 1; at equal sizes it reads
    // exactly on the rows.
    const double v = srcY + (static_cast<double>(y) - dstY + 0.5) * scaleY - 0.5;
    LICE_pixel* out = dest->getBits() + static_cast<long>(y) * dest->getRowSpan();
    for (int x = d.x; x < d.x + d.w; ++x) {
      const double u = srcX + (static_cast<double>(x) - dstX + 0.5) * scaleX - 0.5;
      out[x] = blend.Apply(out[x], sampler.At(u, v));
    }
  }
}
