/*
 * Draws filled rectangles, outlines and lines in a single colour. Each function makes one
 * LiceBlend and returns early when nothing would change; rectangles are clipped by LiceClipRect
 * before FillSpan writes them, while lines go through Plot, which checks every point itself. No
 * pixel is blended twice within one call, so translucent outlines and lines keep an even strength.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/lice/lice.h"
#include "platform/lice/lice_blend.h"

namespace {

// Writes without bounds checks, so s must come from LiceClipRect; an empty span runs no loop.
void FillSpan(LICE_IBitmap* dest, const LiceSpan& s, LICE_pixel color, const LiceBlend& blend) {
  for (int y = s.y; y < s.y + s.h; ++y) {
    LICE_pixel* row = dest->getBits() + static_cast<long>(y) * dest->getRowSpan();
    for (int x = s.x; x < s.x + s.w; ++x) row[x] = blend.Apply(row[x], color);
  }
}

}  // namespace

void LICE_FillRect(LICE_IBitmap* dest, int x, int y, int w, int h, LICE_pixel color, float weight, int mode) {
  const LiceBlend blend(weight, mode);
  if (blend.IsNoOp() || !LiceHasPixels(dest)) return;
  FillSpan(dest, LiceClipRect(x, y, w, h, dest->getWidth(), dest->getHeight()), color, blend);
}

void LICE_DrawRect(LICE_IBitmap* dest, int x, int y, int w, int h, LICE_pixel color, float weight, int mode) {
  const LiceBlend blend(weight, mode);
  if (blend.IsNoOp() || !LiceHasPixels(dest) || w <= 0 || h <= 0) return;
  const int bw = dest->getWidth(), bh = dest->getHeight();
  // The last column and row inside the rectangle: x = 10 with w = 5 gives 14. In 64 bits, as x + w
  // may exceed int.
  const long long right = static_cast<long long>(x) + w - 1, bottom = static_cast<long long>(y) + h - 1;
  FillSpan(dest, LiceClipRect(x, y, w, 1, bw, bh), color, blend);
  // At height 1 the bottom edge is the top edge and must not be blended again.
  if (h > 1) {
    FillSpan(dest, LiceClipRect(x, bottom, w, 1, bw, bh), color, blend);
  }
  // The sides leave out the corners, which the top and bottom already drew: h = 5 leaves three
  // rows. A width of 1 has a single side.
  if (h > 2) {
    FillSpan(dest, LiceClipRect(x, y + 1LL, 1, h - 2, bw, bh), color, blend);
    if (w > 1) FillSpan(dest, LiceClipRect(right, y + 1LL, 1, h - 2, bw, bh), color, blend);
  }
}

namespace {

void Plot(LICE_IBitmap* dest, long long x, long long y, LICE_pixel color, const LiceBlend& blend,
          unsigned coverage) {
  if (x < 0 || y < 0 || x >= dest->getWidth() || y >= dest->getHeight() || coverage == 0) return;
  LICE_pixel* p = dest->getBits() + y * dest->getRowSpan() + x;
  *p = blend.ApplyCovered(*p, color, coverage);
}

}  // namespace

void LICE_Line(LICE_IBitmap* dest, int x1, int y1, int x2, int y2, LICE_pixel color, float weight, int mode,
               bool antiAlias) {
  const LiceBlend blend(weight, mode);
  if (blend.IsNoOp() || !LiceHasPixels(dest)) return;
  // Walk the major axis only across the bitmap, so that far-away end points
  // cost nothing; the minor coordinate is computed from the exact slope.
  const bool steep =
      std::llabs(static_cast<long long>(y2) - y1) > std::llabs(static_cast<long long>(x2) - x1);
  // a runs along the longer axis and b along the other, so one loop serves both directions and
  // leaves no gaps; steep swaps them back when plotting.
  long long a1 = steep ? y1 : x1, b1 = steep ? x1 : y1, a2 = steep ? y2 : x2, b2 = steep ? x2 : y2;
  // The loop counts upwards, so the ends may trade places; b goes along to keep each end point
  // paired.
  if (a1 > a2) {
    std::swap(a1, a2);
    std::swap(b1, b2);
  }
  const long long majorLimit = steep ? dest->getHeight() : dest->getWidth();
  // Equal ends on the longer axis mean a single point, which is still drawn, with slope 0 in place
  // of a division by zero.
  const double slope = a2 == a1 ? 0.0 : static_cast<double>(b2 - b1) / static_cast<double>(a2 - a1);
  const long long from = std::max(a1, 0LL), to = std::min(a2, majorLimit - 1);
  for (long long a = from; a <= to; ++a) {
    // Measured from the original end point, not from the clipped start: a line from (-10, 0) to
    // (10, 10) starts at a = 0 with b = 5.
    const double b = b1 + slope * static_cast<double>(a - a1);
    if (antiAlias) {
      const double lower = std::floor(b);
      // The two rows share a coverage of 255: b = 2.25 gives row 3 a coverage of 64 and row 2 the
      // remaining 191.
      const unsigned farCoverage = static_cast<unsigned>((b - lower) * 255.0 + 0.5);
      const long long nearRow = static_cast<long long>(lower);
      if (steep) {
        Plot(dest, nearRow, a, color, blend, 255 - farCoverage);
        Plot(dest, nearRow + 1, a, color, blend, farCoverage);
      } else {
        Plot(dest, a, nearRow, color, blend, 255 - farCoverage);
        Plot(dest, a, nearRow + 1, color, blend, farCoverage);
      }
    } else {
      // floor rounds negative values downwards as well, where a plain cast would pull them towards
      // row 0.
      const long long nearest = static_cast<long long>(std::floor(b + 0.5));
      if (steep) {
        Plot(dest, nearest, a, color, blend, 255);
      } else {
        Plot(dest, a, nearest, color, blend, 255);
      }
    }
  }
}
