/*
 * Checks which pixels the plain and the scaled blit copy, and that they stay inside both bitmaps.
 * The clipping test compares the blit with a slow per-pixel model, over rectangles that hang off
 * edges, are empty or lie near the integer limits. Sources are filled so that a pixel's red and
 * green hold its own column and row, which lets a copied pixel tell where it came from.
 * Destinations with a row span wider than their width also reveal writes into the padding.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/lice/lice.h"
#include "tests/platform/lice/LiceTestBitmap.h"

namespace {

// Blue is 3 here but 7 in the position pattern, so an untouched pixel cannot pass for a copied
// one.
constexpr LICE_pixel kBackground = LICE_RGBA(1, 2, 3, 255);

// The source rectangle may reach outside the source, and its position may be negative. With source
// position (-1, -2), size 4 x 4 and destination (0, 0), destination column 1 reads source column 0
// and row 2 reads row 0, so columns 1 to 3 and rows 2 to 3 change.
struct ClipCase {
  const char* what;
  int dstX, dstY, srcX, srcY, srcW, srcH;
};

// A 6 x 5 destination and a 4 x 3 source.
const ClipCase kClipCases[] = {
    {"inside", 1, 1, 0, 0, 4, 3},
    {"off the left edge", -2, 1, 0, 0, 4, 3},
    {"off the top edge", 1, -2, 0, 0, 4, 3},
    {"off the right edge", 4, 1, 0, 0, 4, 3},
    {"off the bottom edge", 1, 4, 0, 0, 4, 3},
    {"off every edge: source larger than destination reach", -1, -1, 0, 0, 4, 3},
    {"entirely left", -4, 0, 0, 0, 4, 3},
    {"entirely below", 0, 5, 0, 0, 4, 3},
    {"source rectangle beyond the source's right and bottom", 0, 0, 2, 1, 5, 5},
    {"negative source position moves the destination", 0, 0, -1, -2, 4, 4},
    {"negative source position and destination", -1, -1, -2, -1, 6, 5},
    {"empty source rectangle", 0, 0, 0, 0, 0, 3},
    {"negative source size", 0, 0, 0, 0, -3, 3},
    {"far-away positions do not overflow", INT_MAX - 1, INT_MIN + 1, INT_MAX - 2, 0, 4, 3},
};

// What a blit is: each destination pixel inside the destination that maps to a
// source pixel inside both the source rectangle and the source bitmap takes it.
LICE_pixel Expected(const ClipCase& c, int x, int y, LICE_IBitmap* src) {
  // Wide arithmetic, because the far-away case would overflow an int: with dstY = INT_MIN + 1, row
  // 1 minus dstY is already INT_MAX + 1.
  const long long sx = static_cast<long long>(x) - c.dstX + c.srcX;
  const long long sy = static_cast<long long>(y) - c.dstY + c.srcY;
  // Half-open ranges, so a width of 0 or -3 can never be satisfied and the model expects an
  // untouched destination.
  const bool inRect = sx >= c.srcX && sx < static_cast<long long>(c.srcX) + c.srcW && sy >= c.srcY &&
                      sy < static_cast<long long>(c.srcY) + c.srcH;
  // Tested apart from the rectangle, which may be larger than the bitmap. It also keeps the
  // narrowing casts and the pixel read below in range.
  const bool inSource = sx >= 0 && sx < src->getWidth() && sy >= 0 && sy < src->getHeight();
  return inRect && inSource ? PixelAt(src, static_cast<int>(sx), static_cast<int>(sy)) : kBackground;
}

}  // namespace

TEST(LiceBlitTest, BlitIsClippedToBothBitmapsAtEveryEdge) {
  LICE_MemBitmap src(4, 3);
  FillWithPositions(&src);
  for (const ClipCase& c : kClipCases) {
    // Rows are 11 pixels apart but 6 wide, leaving five padding pixels per row that PaddingIntact
    // can check after the blit.
    SpanBitmap dest(6, 5, 11, kBackground);
    LICE_Blit(&dest, &src, c.dstX, c.dstY, c.srcX, c.srcY, c.srcW, c.srcH, 1.0f, kLiceCopy);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 6; ++x) {
        // An ASSERT, so the test stops at the first wrong pixel instead of reporting up to 30 for
        // one bad case.
        ASSERT_EQ(dest.At(x, y), Expected(c, x, y, &src)) << c.what << " at " << x << ", " << y;
      }
    }
    EXPECT_TRUE(dest.PaddingIntact()) << c.what;
  }
}

TEST(LiceBlitTest, BlitReadsRowsByTheSourceRowSpan) {
  // Row 1 starts at index 7. A blit that took rows as packed, or as padded to four pixels, would
  // read it from index 3 or 4 and fail.
  SpanBitmap src(3, 2, 7, 0);
  FillWithPositions(&src);
  LICE_MemBitmap dest(3, 2);
  LICE_Blit(&dest, &src, 0, 0, 0, 0, 3, 2, 1.0f, kLiceCopy);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(&dest, x, y), LICE_RGBA(x, y, 7, 255));
  }
}

TEST(LiceBlitTest, BlitOntoItselfReadsTheSourceAsItWas) {
  LICE_MemBitmap b(5, 4);
  FillWithPositions(&b);
  // The areas overlap, with the destination one pixel right and down. A simple forward copy would
  // overwrite (1, 1) with (0, 0) before reading it, and (2, 2) would then show (0, 0) instead of
  // the expected (1, 1).
  LICE_Blit(&b, &b, 1, 1, 0, 0, 4, 3, 1.0f, kLiceCopy);
  for (int y = 1; y < 4; ++y) {
    for (int x = 1; x < 5; ++x) EXPECT_EQ(PixelAt(&b, x, y), LICE_RGBA(x - 1, y - 1, 7, 255));
  }
  EXPECT_EQ(PixelAt(&b, 0, 0), LICE_RGBA(0, 0, 7, 255));
}

// Covers an empty bitmap and a null pointer on either side. The null calls pass by returning at
// all; the final check shows that the background survived.
TEST(LiceBlitTest, BlitWithoutPixelsDoesNothing) {
  LICE_MemBitmap empty, dest(2, 2);
  LICE_Clear(&dest, kBackground);
  LICE_Blit(&dest, &empty, 0, 0, 0, 0, 2, 2, 1.0f, kLiceCopy);
  LICE_Blit(&empty, &dest, 0, 0, 0, 0, 2, 2, 1.0f, kLiceCopy);
  LICE_Blit(nullptr, &dest, 0, 0, 0, 0, 2, 2, 1.0f, kLiceCopy);
  LICE_Blit(&dest, nullptr, 0, 0, 0, 0, 2, 2, 1.0f, kLiceCopy);
  EXPECT_EQ(PixelAt(&dest, 1, 1), kBackground);
}

TEST(LiceScaledBlitTest, OneToOneAtWholeOffsetsCopiesExactly) {
  LICE_MemBitmap src(4, 3), dest(6, 5);
  FillWithPositions(&src);
  LICE_Clear(&dest, kBackground);
  // Size and source extent are both 3 x 2, so the scale is 1 and samples fall exactly on source
  // pixels. Destination (2, 1) reads source (1, 1), hence x - 1 and an unchanged y below.
  LICE_ScaledBlit(&dest, &src, 2, 1, 3, 2, 1.0f, 1.0f, 3.0f, 2.0f, 1.0f, kLiceCopy);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) {
      const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
      EXPECT_EQ(PixelAt(&dest, x, y), inside ? LICE_RGBA(x - 1, y, 7, 255) : kBackground) << x << ", " << y;
    }
  }
}

TEST(LiceScaledBlitTest, DoublingInterpolatesBetweenNeighbours) {
  LICE_MemBitmap src(2, 1), dest(4, 1);
  src.getBits()[0] = LICE_RGBA(0, 0, 0, 255);
  src.getBits()[1] = LICE_RGBA(200, 100, 40, 255);
  LICE_ScaledBlit(&dest, &src, 0, 0, 4, 1, 0.0f, 0.0f, 2.0f, 1.0f, 1.0f, kLiceCopy);
  // Destination centres 0.5, 1.5, 2.5, 3.5 fall on source positions -0.25,
  // 0.25, 0.75, 1.25: clamped, a quarter, three quarters, clamped.
  EXPECT_EQ(PixelAt(&dest, 0, 0), LICE_RGBA(0, 0, 0, 255));
  // The source position is (1 + 0.5) * 2 / 4 - 0.5 = 0.25, so red is 0.25 * 200 = 50.
  EXPECT_EQ(PixelAt(&dest, 1, 0), LICE_RGBA(50, 25, 10, 255));
  EXPECT_EQ(PixelAt(&dest, 2, 0), LICE_RGBA(150, 75, 30, 255));
  EXPECT_EQ(PixelAt(&dest, 3, 0), LICE_RGBA(200, 100, 40, 255));
}

TEST(LiceScaledBlitTest, SamplesStayInsideTheSourceRectangle) {
  // A two-frame strip: scaling the top frame must show nothing of the bottom one.
  LICE_MemBitmap strip(2, 4), dest(5, 5);
  LICE_FillRect(&strip, 0, 0, 2, 2, LICE_RGBA(0, 0, 255, 255), 1.0f, kLiceCopy);
  LICE_FillRect(&strip, 0, 2, 2, 2, LICE_RGBA(255, 0, 0, 255), 1.0f, kLiceCopy);
  // The last destination row samples at (4 + 0.5) * 2 / 5 - 0.5 = 1.3, between blue row 1 and red
  // row 2. Clamping to the bitmap alone would mix in red; clamping to the source rectangle keeps
  // it blue.
  LICE_ScaledBlit(&dest, &strip, 0, 0, 5, 5, 0.0f, 0.0f, 2.0f, 2.0f, 1.0f, kLiceCopy);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(PixelAt(&dest, x, y), LICE_RGBA(0, 0, 255, 255)) << x << ", " << y;
  }
}

TEST(LiceScaledBlitTest, IsClippedToTheDestinationAndBlendsWithTheWeight) {
  LICE_MemBitmap src(1, 1);
  src.getBits()[0] = LICE_RGBA(200, 100, 50, 255);
  SpanBitmap dest(3, 3, 9, LICE_RGBA(10, 20, 30, 255));
  // Six columns from -4 end at column 1, and the rows start at 1, so column 2 and row 0 keep the
  // old colour. Elsewhere half weight gives the mean: (10 + 200) / 2 = 105.
  LICE_ScaledBlit(&dest, &src, -4, 1, 6, 10, 0.0f, 0.0f, 1.0f, 1.0f, 0.5f, kLiceCopy | kLiceUseAlpha);
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(dest.At(0, y), y == 0 ? LICE_RGBA(10, 20, 30, 255) : LICE_RGBA(105, 60, 40, 255));
    EXPECT_EQ(dest.At(2, y), LICE_RGBA(10, 20, 30, 255));
  }
  EXPECT_TRUE(dest.PaddingIntact());
}
