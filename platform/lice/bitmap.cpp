/*
 * Holds the pixel memory of bitmaps and fills them with one colour. LICE_MemBitmap allocates at
 * once, while LICE_SysBitmap only notes its size until Pixels() is called and from then on passes
 * resizes to its inner bitmap. Rows may be padded, so code steps from row to row by the row span
 * and not by the width.
 */
#include <cstdlib>

#include "platform/lice/lice.h"

namespace {
// Beyond this many pixels a bitmap is refused rather than risking size overflow.
constexpr long long kMaxPixels = 1LL << 28;
}  // namespace

LICE_MemBitmap::LICE_MemBitmap(int width, int height) { resize(width, height); }

LICE_MemBitmap::~LICE_MemBitmap() { std::free(mBits); }

bool LICE_MemBitmap::resize(int width, int height) {
  // An unchanged size keeps the pixels. Any other call drops them, and a failed one leaves an
  // empty 0 x 0 bitmap, so asking again does allocate.
  if (width == mWidth && height == mHeight && (mBits || width == 0 || height == 0)) return true;
  std::free(mBits);
  mBits = nullptr;
  mWidth = mHeight = mRowSpan = 0;
  if (width < 0 || height < 0) return false;
  if (width == 0 || height == 0) return true;
  // Rounds up to a multiple of four pixels: width 5 gives span 8.
  const long long span = (static_cast<long long>(width) + 3) & ~3LL;
  if (span * height > kMaxPixels) return false;
  mBits = static_cast<LICE_pixel*>(std::calloc(static_cast<size_t>(span * height), sizeof(LICE_pixel)));
  if (!mBits) return false;
  mWidth = width;
  mHeight = height;
  mRowSpan = static_cast<int>(span);
  return true;
}

LICE_SysBitmap::LICE_SysBitmap(int width, int height) { resize(width, height); }

bool LICE_SysBitmap::resize(int width, int height) {
  if (mAllocated) return mPixels.resize(width, height);
  const bool valid = width >= 0 && height >= 0;
  mWidth = valid ? width : 0;
  mHeight = valid ? height : 0;
  return valid;
}

LICE_MemBitmap& LICE_SysBitmap::Pixels() {
  // Pixels that memory ran out for are asked for again on the next use.
  if (!mAllocated) mAllocated = mPixels.resize(mWidth, mHeight);
  return mPixels;
}

void LICE_Clear(LICE_IBitmap* dest, LICE_pixel color) {
  if (!dest || !dest->getBits()) return;
  LICE_pixel* row = dest->getBits();
  const int w = dest->getWidth(), h = dest->getHeight(), span = dest->getRowSpan();
  for (int y = 0; y < h; ++y, row += span) {
    for (int x = 0; x < w; ++x) row[x] = color;
  }
}
