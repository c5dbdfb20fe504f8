/*
 * Checks font lookup, text measuring and text drawing through LICE_CachedFont. A font is opened by
 * family, pixel size and style; DrawText then either measures into a rectangle, when given the
 * calc flag, or draws into a bitmap. Tests find the bounding box of the drawn pixels and compare
 * it with the measured box or with a second drawing, so they need no stored images and hold for
 * whatever font file was found. The rest cover clipping, malformed text and use from two threads.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <thread>

#include "platform/lice/lice.h"
#include "tests/platform/lice/LiceTestBitmap.h"

namespace {

constexpr const char* kWineTahoma = "/usr/share/wine/fonts/tahoma.ttf";
constexpr const char* kWineTahomaBold = "/usr/share/wine/fonts/tahomabd.ttf";
constexpr LICE_pixel kTextColor = LICE_RGBA(240, 240, 255, 255);

// True for whatever stat can reach. Tests that expect an exact font path use it to skip themselves
// on machines without that font.
bool Exists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

// Measuring needs no bitmap. The rectangle starts empty at (10, 20) and the call moves its right
// edge, so the width is a difference and a result that ignored the origin would show up. Length -1
// means up to the terminating zero.
int MeasureWidth(LICE_CachedFont& font, const char* text) {
  LiceRect r = {10, 20, 10, 20};
  font.DrawText(nullptr, text, -1, &r, kLiceTextCalcRect);
  return r.right - r.left;
}

struct Ink {
  // The start values are inverted so that the first inked pixel replaces all four through min and
  // max; r stays -1 when there is none, which is what Any tests.
  int l = 1 << 30, t = 1 << 30, r = -1, b = -1;  // bounding box, right and bottom exclusive
  bool Any() const { return r >= 0; }
};

// Where a bitmap no longer holds its fill.
Ink InkOf(LICE_IBitmap* b, LICE_pixel fill) {
  Ink ink;
  for (int y = 0; y < b->getHeight(); ++y) {
    for (int x = 0; x < b->getWidth(); ++x) {
      // Exact comparison, so even the faintest antialiased edge pixel counts as ink.
      if (PixelAt(b, x, y) == fill) continue;
      ink.l = std::min(ink.l, x);
      ink.t = std::min(ink.t, y);
      ink.r = std::max(ink.r, x + 1);
      ink.b = std::max(ink.b, y + 1);
    }
  }
  return ink;
}

}  // namespace

TEST(LiceFontTest, TahomaResolvesToWinesTahoma) {
  if (!Exists(kWineTahoma)) GTEST_SKIP() << "fonts-wine is not installed";
  LICE_CachedFont regular, bold;
  ASSERT_TRUE(regular.Open("Tahoma", 14, kLiceFontNormal));
  ASSERT_TRUE(bold.Open("Tahoma", 14, kLiceFontBold));
  // Normal and bold must lead to two different files, meaning that the style takes part in the
  // lookup.
  EXPECT_STREQ(regular.GetFilePath(), kWineTahoma);
  EXPECT_STREQ(bold.GetFilePath(), kWineTahomaBold);
}

TEST(LiceFontTest, AFamilyOutsideWinesFolderComesFromTheSystemsFonts) {
  constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!Exists(kDejaVu)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  LICE_CachedFont font;
  ASSERT_TRUE(font.Open("DejaVu Sans", 12, kLiceFontNormal));
  EXPECT_STREQ(font.GetFilePath(), kDejaVu);
}

TEST(LiceFontTest, AMissingFamilyFallsBackToSomeFont) {
  LICE_CachedFont font;
  ASSERT_TRUE(font.Open("No Such Family Anywhere", 12, kLiceFontNormal));
  // Which font comes back depends on the machine, so the test asks just for some file that can
  // measure text.
  EXPECT_STRNE(font.GetFilePath(), "");
  EXPECT_GT(MeasureWidth(font, "Fallback"), 0);
}

TEST(LiceFontTest, UnusableSizesOpenNothing) {
  LICE_CachedFont font;
  EXPECT_FALSE(font.Open("Tahoma", 0, kLiceFontNormal));
  EXPECT_FALSE(font.Open("Tahoma", -3, kLiceFontNormal));
  // A failed Open leaves the path empty and the font harmless to use: measuring returns a height
  // of 0.
  EXPECT_STREQ(font.GetFilePath(), "");
  LiceRect r = {0, 0, 0, 0};
  EXPECT_EQ(font.DrawText(nullptr, "x", -1, &r, kLiceTextCalcRect), 0);
}

TEST(LiceFontTest, MeasuredWidthGrowsWithTheText) {
  LICE_CachedFont font;
  // Not skipped when Tahoma is absent, because a missing family falls back to another font. The
  // checks therefore compare widths with each other and not with fixed numbers.
  ASSERT_TRUE(font.Open("Tahoma", 14, kLiceFontBold));
  EXPECT_EQ(MeasureWidth(font, ""), 0);
  const int one = MeasureWidth(font, "G"), two = MeasureWidth(font, "GA"), four = MeasureWidth(font, "GAIN");
  EXPECT_GT(one, 0);
  EXPECT_GT(two, one);
  EXPECT_GT(four, two);
  // The width is that of the widest line. The short second line adds nothing, nor does the line
  // break itself.
  EXPECT_EQ(MeasureWidth(font, "GAIN and more"), MeasureWidth(font, "GAIN and more\nx"));
}

TEST(LiceFontTest, MeasuringGivesTheHeightOfEveryLine) {
  LICE_CachedFont font;
  ASSERT_TRUE(font.Open("Tahoma", 14, kLiceFontNormal));
  LiceRect one = {0, 5, 0, 5}, two = {0, 5, 0, 5};
  const int lineHeight = font.DrawText(nullptr, "Ag", -1, &one, kLiceTextCalcRect);
  EXPECT_GE(lineHeight, 14);
  // The bottom edge is set from the top, here 5, plus the returned height.
  EXPECT_EQ(one.bottom, 5 + lineHeight);
  EXPECT_EQ(font.DrawText(nullptr, "Ag\nAg", -1, &two, kLiceTextCalcRect), 2 * lineHeight);
  // With the single-line flag the break no longer starts a new line. The rectangle still holds the
  // two-line box from the call before, so the result must not depend on its old bottom.
  EXPECT_EQ(font.DrawText(nullptr, "Ag\nAg", -1, &two, kLiceTextCalcRect | kLiceTextSingleLine), lineHeight);
  // Two bytes end just before the line break, leaving one line.
  EXPECT_EQ(font.DrawText(nullptr, "Ag\nAg", 2, &two, kLiceTextCalcRect), lineHeight)
      << "length counts bytes";
}

TEST(LiceFontTest, DrawnInkFitsTheMeasuredBox) {
  LICE_CachedFont font;
  ASSERT_TRUE(font.Open("Tahoma", 20, kLiceFontBold));
  font.SetTextColor(kTextColor);
  LICE_MemBitmap b(200, 60);
  LiceRect measured = {30, 10, 30, 10};
  font.DrawText(&b, "GAIN", -1, &measured, kLiceTextCalcRect);
  // Wider than the text and at the same origin as the measured box, so clipping cannot hide ink
  // that strays outside the measurement.
  LiceRect box = {30, 10, 170, 50};
  font.DrawText(&b, "GAIN", -1, &box, kLiceTextLeft);
  // A new bitmap is all zero, so 0 serves as the fill to compare against.
  const Ink ink = InkOf(&b, 0);
  ASSERT_TRUE(ink.Any());
  // Glyph outlines may start a pixel inside their advance, but never outside the measured box.
  EXPECT_GE(ink.l, measured.left);
  EXPECT_LE(ink.l, measured.left + 3);
  EXPECT_LE(ink.r, measured.right);
  EXPECT_GE(ink.r, measured.right - 3);
  EXPECT_GE(ink.t, measured.top);
  EXPECT_LE(ink.b, measured.bottom);
}

TEST(LiceFontTest, CentredAndRightAlignmentShiftTheInkByTheFreeSpace) {
  LICE_CachedFont font;
  ASSERT_TRUE(font.Open("Tahoma", 14, kLiceFontBold));
  const int w = MeasureWidth(font, "0.0 dB");
  struct Case {
    unsigned flags;
    // The expected move against left alignment. The rectangle is 121 - 20 = 101 wide, so a text 40
    // wide would move by 61 / 2 = 30 when centred and by 61 when right-aligned.
    int shift;
  } cases[] = {{kLiceTextLeft, 0}, {kLiceTextCenter, (101 - w) / 2}, {kLiceTextRight, 101 - w}};
  Ink left;
  for (const Case& c : cases) {
    LICE_MemBitmap b(160, 40);
    LiceRect r = {20, 5, 121, 35};
    font.DrawText(&b, "0.0 dB", -1, &r, c.flags);
    const Ink ink = InkOf(&b, 0);
    ASSERT_TRUE(ink.Any());
    // The left-aligned case has to stay first in the array, as the later ones are measured against
    // its ink.
    if (c.flags == kLiceTextLeft) left = ink;
    EXPECT_EQ(ink.l, left.l + c.shift) << c.flags;
    EXPECT_EQ(ink.r, left.r + c.shift) << c.flags;
    EXPECT_EQ(ink.t, left.t) << c.flags;
  }
}

TEST(LiceFontTest, VerticalCentringShiftsByHalfTheFreeHeight) {
  LICE_CachedFont font;
  ASSERT_TRUE(font.Open("Tahoma", 14, kLiceFontNormal));
  LiceRect measured = {0, 0, 0, 0};
  const int h = font.DrawText(nullptr, "Hg", -1, &measured, kLiceTextCalcRect);
  LICE_MemBitmap top(60, 60), centred(60, 60);
  LiceRect r1 = {5, 4, 55, 55}, r2 = r1;
  font.DrawText(&top, "Hg", -1, &r1, 0);
  font.DrawText(&centred, "Hg", -1, &r2, kLiceTextVCenter);
  // The rectangle is 55 - 4 = 51 high; a text height of 17 would move the ink down by 34 / 2 = 17.
  // Comparing two drawings cancels out the gap between the line top and the first ink.
  EXPECT_EQ(InkOf(&centred, 0).t, InkOf(&top, 0).t + (51 - h) / 2);
}

TEST(LiceFontTest, TextIsAntialiasedInTheTextColour) {
  // 12 and 13 are sizes for which Wine's Tahoma also carries one-bit bitmaps.
  for (int size : {12, 13, 14, 20}) {
    for (int style : {kLiceFontNormal, kLiceFontBold}) {
      LICE_CachedFont font;
      ASSERT_TRUE(font.Open("Tahoma", size, style));
      font.SetTextColor(kTextColor);
      LICE_MemBitmap b(160, 40);
      LiceRect r = {0, 0, 160, 40};
      font.DrawText(&b, "0.0 dB v5.0.4", -1, &r, kLiceTextCenter | kLiceTextVCenter);
      // Counts fully and partly covered pixels. A one-bit glyph would have no partial ones, so the
      // checks after the loops fail if embedded bitmaps are used in place of outlines.
      int full = 0, partial = 0;
      for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 160; ++x) {
          const LICE_pixel p = PixelAt(&b, x, y);
          const unsigned a = LICE_GETA(p);
          if (a == 0) continue;
          (a == 255 ? full : partial)++;
          // Each inked pixel is the text colour scaled by its coverage.
          ASSERT_NEAR(LICE_GETR(p), a * 240.0 / 255.0, 1.0) << size;
          // A tolerance of 1 allows for rounding: coverage 128 gives 120.47, so 120 and 121 both
          // pass.
          ASSERT_NEAR(LICE_GETG(p), a * 240.0 / 255.0, 1.0) << size;
          // Blue is 255 in the text colour, so it must equal the coverage with no tolerance.
          ASSERT_EQ(LICE_GETB(p), a) << size;
        }
      }
      EXPECT_GT(full, 10) << size << " " << style;
      EXPECT_GT(partial, full / 2) << "edges are antialiased at " << size << " " << style;
    }
  }
}

TEST(LiceFontTest, DrawingChangesPixelsOnlyInsideTheRectUnlessNoClip) {
  LICE_CachedFont font;
  ASSERT_TRUE(font.Open("Tahoma", 20, kLiceFontBold));
  const LICE_pixel fill = LICE_RGBA(10, 20, 30, 255);
  // Each alignment pushes the overflow another way: plain text runs off the right, right-aligned
  // text off the left, centred text off both sides.
  for (unsigned flags : {0u, unsigned(kLiceTextCenter | kLiceTextVCenter), unsigned(kLiceTextRight)}) {
    SpanBitmap b(80, 40, 83, fill);
    LiceRect r = {20, 12, 50, 24};  // far too small for the text
    font.DrawText(&b, "Much too long", -1, &r, flags);
    const Ink ink = InkOf(&b, fill);
    ASSERT_TRUE(ink.Any()) << flags;
    EXPECT_GE(ink.l, 20) << flags;
    EXPECT_GE(ink.t, 12) << flags;
    EXPECT_LE(ink.r, 50) << flags;
    EXPECT_LE(ink.b, 24) << flags;
    EXPECT_TRUE(b.PaddingIntact());

    // The same drawing without clipping must leave the rectangle. This proves that the text really
    // was too long and that the limits above came from clipping; the bitmap's own edges still
    // hold.
    SpanBitmap unclipped(80, 40, 83, fill);
    font.DrawText(&unclipped, "Much too long", -1, &r, flags | kLiceTextNoClip);
    const Ink spill = InkOf(&unclipped, fill);
    EXPECT_TRUE(spill.l < 20 || spill.r > 50) << flags;
    EXPECT_TRUE(unclipped.PaddingIntact());
  }
}

TEST(LiceFontTest, TextOffTheBitmapIsClipped) {
  LICE_CachedFont font;
  ASSERT_TRUE(font.Open("Tahoma", 14, kLiceFontNormal));
  SpanBitmap b(10, 10, 13, 0);
  // Starts left of and above the bitmap, so glyphs are cut at its edges although clipping to the
  // rectangle is off.
  LiceRect r = {-30, -8, 40, 12};
  font.DrawText(&b, "Wide text here", -1, &r, kLiceTextNoClip);
  EXPECT_TRUE(InkOf(&b, 0).Any());
  EXPECT_TRUE(b.PaddingIntact());

  SpanBitmap untouched(10, 10, 13, 0);
  // The width of 4,000,000,000 does not fit in an int, so centring has to use wider arithmetic.
  // Wrapped values could place the glyph on the bitmap or write out of bounds.
  LiceRect far = {-2000000000, 2000000000, 2000000000, 2100000000};
  font.DrawText(&untouched, "x", -1, &far, kLiceTextCenter | kLiceTextVCenter | kLiceTextNoClip);
  EXPECT_FALSE(InkOf(&untouched, 0).Any());
  EXPECT_TRUE(untouched.PaddingIntact());
}

TEST(LiceFontTest, BrokenUtf8StillMeasuresEveryByte) {
  LICE_CachedFont font;
  ASSERT_TRUE(font.Open("Tahoma", 14, kLiceFontNormal));
  // The last byte opens a two-byte sequence that never ends. It must still take up width, and the
  // decoder must not read past the terminator to complete it.
  EXPECT_GT(MeasureWidth(font, "a\xC3"), MeasureWidth(font, "a"));
  // A complete three-byte sequence, the euro sign, for contrast.
  EXPECT_GT(MeasureWidth(font, "\xE2\x82\xAC"), 0);
}

TEST(LiceFontTest, FontsOnTwoThreadsShareTheirFacesSafely) {
  // Each thread rasterises new glyphs of the same shared face at its own size.
  auto draw = [](int size, int* width) {
    LICE_CachedFont font;
    // On failure the width stays 0, which the main thread's check for a positive width turns into
    // a test failure.
    if (!font.Open("Tahoma", size, kLiceFontBold)) return;
    LICE_MemBitmap b(400, 40);
    // Runs through the 94 visible ASCII characters, so both threads keep needing glyphs they have
    // not drawn yet.
    for (char c = '!'; c <= '~'; ++c) {
      const char text[2] = {c, 0};
      LiceRect r = {0, 0, 400, 40};
      font.DrawText(&b, text, -1, &r, 0);
    }
    // Starts at 0, so the right edge after measuring is the width itself.
    LiceRect all = {0, 0, 0, 0};
    font.DrawText(nullptr, "GAIN", -1, &all, kLiceTextCalcRect);
    *width = all.right;
  };
  int small = 0, large = 0;
  std::thread a(draw, 11, &small), b(draw, 23, &large);
  // Both joins must come before the widths are read, since the threads write them through pointers
  // to these locals.
  a.join();
  b.join();
  EXPECT_GT(small, 0);
  // Size 23 must measure wider than size 11; equal widths would mean that one thread's size had
  // leaked into the other's font.
  EXPECT_GT(large, small);
}
