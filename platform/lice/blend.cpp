/*
 * Combines a source pixel with a destination pixel in premultiplied alpha, and clips rectangles
 * for the drawing code. A LiceBlend fixes weight and mode once per drawing call; ApplyCovered
 * scales the weight by a coverage and leaves the rest to Composite, which works in doubles from 0
 * to 1 and rounds to bytes at the end.
 */
#include <algorithm>
#include <cmath>

#include "platform/lice/lice.h"
#include "platform/lice/lice_blend.h"

namespace {

double Clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

unsigned ToByte(double v) { return static_cast<unsigned>(Clamp01(v) * 255.0 + 0.5); }

// Straight colour of a premultiplied channel.
double Straight(double c, double a) { return a > 0.0 ? std::min(1.0, c / a) : 0.0; }

double Dodge(double cb, double cs) {
  // Black is tested before the full source, so it stays black even where cs is 1; the second test
  // keeps the divisor above zero.
  if (cb <= 0.0) return 0.0;
  if (cs >= 1.0) return 1.0;
  return std::min(1.0, cb / (1.0 - cs));
}

double Overlay(double cb, double cs) {
  // The backdrop picks the branch, and both meet at cb = 0.5, where each gives cs.
  return cb <= 0.5 ? 2.0 * cb * cs : 1.0 - 2.0 * (1.0 - cb) * (1.0 - cs);
}

void RgbToHsv(const double rgb[3], double* h, double* s, double* v) {
  const double mx = std::max({rgb[0], rgb[1], rgb[2]});
  const double mn = std::min({rgb[0], rgb[1], rgb[2]});
  const double d = mx - mn;
  *v = mx;
  *s = mx > 0.0 ? d / mx : 0.0;
  // Grey has no hue, and d would be a zero divisor. Otherwise hue counts in turns: magenta (1, 0,
  // 1) gives -1/6, which the last step wraps to 5/6.
  if (d <= 0.0) {
    *h = 0.0;
  } else if (mx == rgb[0]) {
    *h = (rgb[1] - rgb[2]) / d / 6.0;
  } else if (mx == rgb[1]) {
    *h = ((rgb[2] - rgb[0]) / d + 2.0) / 6.0;
  } else {
    *h = ((rgb[0] - rgb[1]) / d + 4.0) / 6.0;
  }
  *h -= std::floor(*h);
}

void HsvToRgb(double h, double s, double v, double rgb[3]) {
  const double sector = (h - std::floor(h)) * 6.0;
  // A tiny negative h can round up to a whole turn, making sector 6; the remainder brings that
  // back to row 0.
  const int i = static_cast<int>(sector) % 6;
  const double f = sector - std::floor(sector);
  const double p = v * (1.0 - s), q = v * (1.0 - s * f), t = v * (1.0 - s * (1.0 - f));
  const double table[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
  for (int c = 0; c < 3; ++c) rgb[c] = table[i][c];
}

// The source channels are offsets around byte 128: red turns the hue, green shifts saturation,
// blue shifts value. Red 192 adds (192 - 128) / 256, a quarter turn; 128 in all three changes
// nothing.
void HsvAdjust(const double cb[3], const double cs[3], double out[3]) {
  double h, s, v;
  RgbToHsv(cb, &h, &s, &v);
  h += (cs[0] * 255.0 - 128.0) / 256.0;
  s = Clamp01(s + (cs[1] * 255.0 - 128.0) / 128.0);
  v = Clamp01(v + (cs[2] * 255.0 - 128.0) / 128.0);
  HsvToRgb(h, s, v, out);
}

}  // namespace

// A NaN weight would pass through Clamp01 unchanged, as its comparisons are all false, so it is
// turned into 0 here.
LiceBlend::LiceBlend(float weight, int mode)
    : mWeight(std::isnan(weight) ? 0.0 : Clamp01(weight)),
      mBlend(mode & kLiceBlendMask),
      mUseAlpha((mode & kLiceUseAlpha) != 0) {
  if (mBlend > kLiceHsvAdjust) mBlend = kLiceCopy;
}

LICE_pixel LiceBlend::ApplyCovered(LICE_pixel dst, LICE_pixel src, unsigned coverage) const {
  return Composite(dst, src, mWeight * std::min(coverage, 255u) / 255.0);
}

LICE_pixel LiceBlend::Composite(LICE_pixel dst, LICE_pixel src, double weight) const {
  // Without the alpha flag the source counts as opaque, whatever its alpha byte holds.
  const double sa = mUseAlpha ? LICE_GETA(src) / 255.0 : 1.0;
  const double as = weight * sa;
  if (as <= 0.0) return dst;
  const double sc[3] = {LICE_GETR(src) / 255.0, LICE_GETG(src) / 255.0, LICE_GETB(src) / 255.0};
  const double da = LICE_GETA(dst) / 255.0;
  const double dc[3] = {LICE_GETR(dst) / 255.0, LICE_GETG(dst) / 255.0, LICE_GETB(dst) / 255.0};
  // Two half-transparent layers give 0.5 + 0.5 * 0.5 = 0.75.
  const double outA = as + da * (1.0 - as);

  double out[3];
  if (mBlend == kLiceCopy) {
    // Source-over written directly, so that opaque copies stay exact.
    for (int c = 0; c < 3; ++c) out[c] = weight * sc[c] + dc[c] * (1.0 - as);
  } else {
    // The blend formulas expect straight colours, so alpha is divided out first.
    const double cs[3] = {Straight(sc[0], sa), Straight(sc[1], sa), Straight(sc[2], sa)};
    const double cb[3] = {Straight(dc[0], da), Straight(dc[1], da), Straight(dc[2], da)};
    double b[3];
    switch (mBlend) {
      case kLiceAdd:
        for (int c = 0; c < 3; ++c) b[c] = std::min(1.0, cb[c] + cs[c]);
        break;
      case kLiceDodge:
        for (int c = 0; c < 3; ++c) b[c] = Dodge(cb[c], cs[c]);
        break;
      case kLiceMultiply:
        for (int c = 0; c < 3; ++c) b[c] = cb[c] * cs[c];
        break;
      case kLiceOverlay:
        for (int c = 0; c < 3; ++c) b[c] = Overlay(cb[c], cs[c]);
        break;
      default:
        HsvAdjust(cb, cs, b);
        break;
    }
    // Three shares add up: the source where the backdrop is empty, the backdrop where the source
    // leaves it bare, and the blended colour where both overlap.
    for (int c = 0; c < 3; ++c) out[c] = weight * sc[c] * (1.0 - da) + dc[c] * (1.0 - as) + as * da * b[c];
  }
  const unsigned a = ToByte(outA);
  // Channels are rounded apart from alpha; the cap keeps each one at or below it, as premultiplied
  // pixels require.
  return LICE_RGBA(std::min(ToByte(out[0]), a), std::min(ToByte(out[1]), a), std::min(ToByte(out[2]), a), a);
}

LiceSpan LiceClipRect(long long x, long long y, long long w, long long h, int bitmapW, int bitmapH) {
  // Sums are made in 64 bits, so x + w cannot overflow for int arguments. x = -3, w = 10 on a
  // bitmap 5 wide gives left 0 and width 5.
  const long long l = std::max(x, 0LL), t = std::max(y, 0LL);
  const long long r = std::min(x + std::max(w, 0LL), static_cast<long long>(bitmapW));
  const long long b = std::min(y + std::max(h, 0LL), static_cast<long long>(bitmapH));
  // Both sizes become 0 when either is empty, so callers need to test only w.
  if (r <= l || b <= t) return {0, 0, 0, 0};
  return {static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l), static_cast<int>(b - t)};
}
