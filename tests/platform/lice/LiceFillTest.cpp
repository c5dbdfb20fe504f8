/*
 * Checks bitmap sizing and the drawing of solid shapes: clear, filled rectangle, outline and line.
 * Most shape tests draw on a known background, collect the coordinates that changed and compare
 * them with the expected set, so missing and stray pixels both fail. Blended shapes are checked by
 * colour instead, since there the value shows how often or how strongly a pixel was drawn. Many
 * cases hang over the edges or use extreme coordinates to exercise clipping.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>

#include "platform/lice/lice.h"
#include "tests/platform/lice/LiceTestBitmap.h"

namespace {

constexpr LICE_pixel kBackground = LICE_RGBA(1, 2, 3, 255);
constexpr LICE_pixel kInk = LICE_RGBA(200, 100, 50, 255);

// The pixels of a bitmap that differ from the background.
std::set<std::pair<int, int>> Changed(SpanBitmap& b) {
  // Holds positions, not colours; a pixel drawn in the background colour would count as unchanged.
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < b.getHeight(); ++y) {
    for (int x = 0; x < b.getWidth(); ++x) {
      if (b.At(x, y) != kBackground) out.insert({x, y});
    }
  }
  return out;
}

// Right and bottom are exclusive, so Box(0, 0, 0, 0) is the empty set and stands for "nothing
// drawn".
std::set<std::pair<int, int>> Box(int l, int t, int r, int b) {
  std::set<std::pair<int, int>> out;
  for (int y = t; y < b; ++y) {
    for (int x = l; x < r; ++x) out.insert({x, y});
  }
  return out;
}

}  // namespace

TEST(LiceMemBitmapTest, RowsArePaddedToFourPixelsAndStartTransparent) {
  LICE_MemBitmap b(5, 3);
  EXPECT_EQ(b.getWidth(), 5);
  EXPECT_EQ(b.getHeight(), 3);
  // Width 5 rounds up to a span of 8, so code that walks the bits has to step by the span and not
  // by the width.
  EXPECT_EQ(b.getRowSpan(), 8);
  EXPECT_EQ(PixelAt(&b, 4, 2), 0u);
}

TEST(LiceMemBitmapTest, ResizeToNothingOrANegativeSizeLeavesItEmpty) {
  LICE_MemBitmap b(4, 4);
  // A zero side is a valid request for an empty bitmap and returns true, while a negative or
  // impossible size returns false. All three leave no pixels behind.
  EXPECT_TRUE(b.resize(0, 7));
  EXPECT_EQ(b.getBits(), nullptr);
  EXPECT_EQ(b.getWidth(), 0);
  EXPECT_FALSE(b.resize(-1, 3));
  EXPECT_EQ(b.getHeight(), 0);
  // About 2 to the 62 pixels: the size computation must notice this instead of wrapping round to a
  // small allocation.
  EXPECT_FALSE(b.resize(INT_MAX, INT_MAX));
  EXPECT_EQ(b.getBits(), nullptr);
  // A failed resize must not spoil the object; the next one works as usual.
  EXPECT_TRUE(b.resize(2, 2));
  EXPECT_EQ(b.getRowSpan(), 4);
}

TEST(LiceClearTest, ClearSetsEveryPixelButNotThePadding) {
  SpanBitmap b(3, 2, 5, kBackground);
  LICE_Clear(&b, kInk);
  EXPECT_EQ(Changed(b), Box(0, 0, 3, 2));
  EXPECT_TRUE(b.PaddingIntact());
}

struct RectCase {
  const char* what;
  int x, y, w, h;
  // For x = -2 and w = 4 the columns -2 to 1 are asked for and 0 and 1 remain, so l = 0 and r = 2.
  // Rows left with nothing use four zeros.
  int l, t, r, b;  // the expected box of changed pixels in a 6 x 5 bitmap
};

const RectCase kFillCases[] = {
    {"inside", 1, 1, 3, 2, 1, 1, 4, 3},
    {"off the left and top", -2, -1, 4, 3, 0, 0, 2, 2},
    {"off the right and bottom", 4, 3, 5, 5, 4, 3, 6, 5},
    {"larger than the bitmap", -10, -10, 100, 100, 0, 0, 6, 5},
    {"empty", 2, 2, 0, 3, 0, 0, 0, 0},
    {"negative size", 2, 2, -2, 3, 0, 0, 0, 0},
    {"outside", 6, 0, 2, 2, 0, 0, 0, 0},
    {"far away", INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX, 0, 0, 0, 0},
};

TEST(LiceFillRectTest, FillsTheRectangleClippedToTheBitmap) {
  for (const RectCase& c : kFillCases) {
    SpanBitmap b(6, 5, 9, kBackground);
    LICE_FillRect(&b, c.x, c.y, c.w, c.h, kInk, 1.0f, kLiceCopy);
    EXPECT_EQ(Changed(b), Box(c.l, c.t, c.r, c.b)) << c.what;
    // The set above proves where the fill landed; this proves that those pixels hold the ink
    // colour itself.
    for (const auto& p : Changed(b)) EXPECT_EQ(b.At(p.first, p.second), kInk) << c.what;
    EXPECT_TRUE(b.PaddingIntact()) << c.what;
  }
}

TEST(LiceDrawRectTest, DrawsTheOutlineOnceAroundTheRectangle) {
  SpanBitmap b(6, 5, 9, LICE_RGBA(0, 0, 0, 255));
  // At half weight a pixel blended twice would come out brighter than the rest.
  LICE_DrawRect(&b, 1, 1, 4, 3, LICE_RGBA(200, 200, 200, 255), 0.5f, kLiceCopy | kLiceUseAlpha);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) {
      // The side columns own the corners, and the top and bottom rows cover just columns 2 and 3
      // between them. One half-weight pass over black gives 100; a corner drawn twice would give
      // 150.
      const bool edge = (x == 1 || x == 4) ? (y >= 1 && y <= 3) : (x > 1 && x < 4 && (y == 1 || y == 3));
      EXPECT_EQ(b.At(x, y), edge ? LICE_RGBA(100, 100, 100, 255) : LICE_RGBA(0, 0, 0, 255)) << x << ", " << y;
    }
  }
}

TEST(LiceDrawRectTest, IsClippedLikeAFill) {
  SpanBitmap b(6, 5, 9, kBackground);
  LICE_DrawRect(&b, -1, -1, 4, 10, kInk, 1.0f, kLiceCopy);
  // Left and top edges lie outside; the right edge is column 2, the bottom row 8 is outside.
  EXPECT_EQ(Changed(b), Box(2, 0, 3, 5));
  EXPECT_TRUE(b.PaddingIntact());
}

TEST(LiceLineTest, DrawsBothEndPointsAndTheNearestPixelsBetween) {
  SpanBitmap b(6, 5, 9, kBackground);
  LICE_Line(&b, 0, 0, 5, 2, kInk, 1.0f, kLiceCopy, false);
  // y = 0.4 x: 0, 0.4, 0.8, 1.2, 1.6, 2.0 rounded.
  const std::set<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}};
  EXPECT_EQ(Changed(b), expected);
}

TEST(LiceLineTest, SteepLinesStepAlongY) {
  SpanBitmap b(6, 5, 9, kBackground);
  // Stepping along x would draw a single pixel, as both ends share column 3. The line also runs
  // upwards, so the order of the end points must not matter.
  LICE_Line(&b, 3, 4, 3, 0, kInk, 1.0f, kLiceCopy, false);
  EXPECT_EQ(Changed(b), Box(3, 0, 4, 5));
}

TEST(LiceLineTest, AntialiasedLineSplitsCoverageBetweenTwoPixels) {
  SpanBitmap b(4, 4, 4, LICE_RGBA(0, 0, 0, 255));
  // y = 0.5 + 0.5 x... from (0, 0) to (2, 1): y 0, 0.5, 1.
  LICE_Line(&b, 0, 0, 2, 1, LICE_RGBA(200, 200, 200, 255), 1.0f, kLiceCopy | kLiceUseAlpha, true);
  EXPECT_EQ(b.At(0, 0), LICE_RGBA(200, 200, 200, 255));
  // At x = 1 the line lies midway between rows 0 and 1, so each takes half the coverage: 200 * 0.5
  // = 100.
  EXPECT_EQ(b.At(1, 0), LICE_RGBA(100, 100, 100, 255));
  EXPECT_EQ(b.At(1, 1), LICE_RGBA(100, 100, 100, 255));
  EXPECT_EQ(b.At(2, 1), LICE_RGBA(200, 200, 200, 255));
  // At x = 0 the line is exactly on row 0, which leaves no coverage for the row below.
  EXPECT_EQ(b.At(0, 1), LICE_RGBA(0, 0, 0, 255));
}

TEST(LiceLineTest, LinesFarOutsideAreClippedWithoutWalkingThem) {
  SpanBitmap b(6, 5, 9, kBackground);
  // The distance between the ends does not fit in an int, and walking over four billion steps
  // would stall the test, so clipping has to come before the stepping.
  LICE_Line(&b, INT_MIN, 2, INT_MAX, 2, kInk, 1.0f, kLiceCopy, false);
  EXPECT_EQ(Changed(b), Box(0, 2, 6, 3));
  EXPECT_TRUE(b.PaddingIntact());
}
