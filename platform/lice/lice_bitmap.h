#pragma once
// The drawing layer's bitmap interface. A pixel is one 32-bit word: alpha in
// the top byte, then red, green and blue (in memory: blue, green, red, alpha),
// with colours premultiplied by alpha. Rows are getRowSpan() pixels apart,
// which may exceed the width.

#include <cstdint>

typedef uint32_t LICE_pixel;

constexpr LICE_pixel LICE_RGBA(unsigned r, unsigned g, unsigned b, unsigned a) {
  return ((a & 0xFFu) << 24) | ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
}
constexpr unsigned LICE_GETA(LICE_pixel p) { return (p >> 24) & 0xFFu; }
constexpr unsigned LICE_GETR(LICE_pixel p) { return (p >> 16) & 0xFFu; }
constexpr unsigned LICE_GETG(LICE_pixel p) { return (p >> 8) & 0xFFu; }
constexpr unsigned LICE_GETB(LICE_pixel p) { return p & 0xFFu; }
// c x a / 255 rounded to the nearest, for c and a up to 255: the same as
// (c a + 127) / 255, without a division (exact over the whole range).
constexpr unsigned LICE_MulDiv255(unsigned c, unsigned a) {
  const unsigned t = c * a + 128u;
  return (t + (t >> 8)) >> 8;
}
// The pixel of a straight (not premultiplied) colour; channels are rounded.
constexpr LICE_pixel LICE_PremultiplyRGBA(unsigned r, unsigned g, unsigned b, unsigned a) {
  return LICE_RGBA(LICE_MulDiv255(r & 0xFFu, a & 0xFFu), LICE_MulDiv255(g & 0xFFu, a & 0xFFu),
                   LICE_MulDiv255(b & 0xFFu, a & 0xFFu), a);
}

class LICE_IBitmap {
 public:
  virtual ~LICE_IBitmap() = default;
  virtual LICE_pixel* getBits() = 0;
  virtual int getWidth() = 0;
  virtual int getHeight() = 0;
  virtual int getRowSpan() = 0;
  // Answers false when the new size could not be allocated; the bitmap is then empty.
  virtual bool resize(int width, int height) = 0;
};
