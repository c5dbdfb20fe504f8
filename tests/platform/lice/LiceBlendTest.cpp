/*
 * Checks pixel blending one pixel at a time against a table of hand-computed results. Each row
 * gives a destination, a source, a weight and a mode; one test runs the rows through LICE_Blit and
 * the next through LICE_FillRect, so both calls must land on the same pixel. Colours are passed in
 * already multiplied by their alpha, and the last test pins the function that does that
 * multiplication. Rows do not depend on each other, because every row starts from fresh bitmaps.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/lice/lice.h"
#include "tests/platform/lice/LiceTestBitmap.h"

namespace {

// One row of the table. Adding a row here puts it through the blit test and the fill test alike,
// so its expected pixel has to hold for both.
struct BlendCase {
  const char* what;
  // Both are premultiplied, so a source of alpha 128 that is half red is written with red 64, not
  // 128.
  LICE_pixel dest, src;
  // Scales the blend as a whole, on top of the source alpha. Values above 1 act as 1, so the row
  // with 3.0 expects the same pixel as full weight.
  float weight;
  // A blend number, with kLiceUseAlpha optionally OR-ed in. A number that names no blend falls
  // back to copy, as the row with 99 shows.
  int mode;
  // Rounded to whole channels at the end. For red in "multiply, alpha 128": Cs = 64 / 128 = 0.5,
  // so the blended part is 100 * 0.5 * 128 / 255 = 25.1, the uncovered part is 100 * 127 / 255 =
  // 49.8, and the sum 74.9 gives 75.
  LICE_pixel expected;
};

// The flag decides whether the source alpha counts. With it, (100, 50, 0, 128) on (10, 20, 30,
// 255) gives (105, 60, 15, 255); plain kLiceCopy takes the source as opaque and gives (100, 50, 0,
// 255).
constexpr int kOver = kLiceCopy | kLiceUseAlpha;

// Worked by hand in premultiplied arithmetic on [0, 1] channels, with the
// straight colours Cs = Sc / Sa and Cb = Dc / Da where a blend needs them.
const BlendCase kBlendCases[] = {
    {"over, opaque source, full weight", LICE_RGBA(10, 20, 30, 255), LICE_RGBA(200, 100, 50, 255), 1.0f,
     kOver, LICE_RGBA(200, 100, 50, 255)},
    {"over, opaque source, half weight: halfway", LICE_RGBA(10, 20, 30, 255), LICE_RGBA(200, 100, 50, 255),
     0.5f, kOver, LICE_RGBA(105, 60, 40, 255)},
    {"over, alpha 128: S + D (127 / 255)", LICE_RGBA(10, 20, 30, 255), LICE_RGBA(100, 50, 0, 128), 1.0f,
     kOver, LICE_RGBA(105, 60, 15, 255)},
    {"over, alpha 128, half weight: S / 2 + D (191 / 255)", LICE_RGBA(10, 20, 30, 255),
     LICE_RGBA(100, 50, 0, 128), 0.5f, kOver, LICE_RGBA(57, 40, 22, 255)},
    {"over, alpha 0 leaves the destination", LICE_RGBA(10, 20, 30, 255), LICE_RGBA(0, 0, 0, 0), 1.0f, kOver,
     LICE_RGBA(10, 20, 30, 255)},
    {"over a transparent destination, half weight", LICE_RGBA(0, 0, 0, 0), LICE_RGBA(100, 50, 0, 128), 0.5f,
     kOver, LICE_RGBA(50, 25, 0, 64)},
    {"weight 0 changes nothing", LICE_RGBA(10, 20, 30, 255), LICE_RGBA(200, 100, 50, 255), 0.0f, kOver,
     LICE_RGBA(10, 20, 30, 255)},
    {"weight above 1 counts as 1", LICE_RGBA(10, 20, 30, 255), LICE_RGBA(100, 50, 0, 128), 3.0f, kOver,
     LICE_RGBA(105, 60, 15, 255)},

    {"plain copy ignores the source alpha", LICE_RGBA(10, 20, 30, 255), LICE_RGBA(100, 50, 0, 128), 1.0f,
     kLiceCopy, LICE_RGBA(100, 50, 0, 255)},
    {"plain copy, half weight", LICE_RGBA(10, 20, 30, 255), LICE_RGBA(100, 50, 0, 128), 0.5f, kLiceCopy,
     LICE_RGBA(55, 35, 15, 255)},
    {"plain copy onto transparent, half weight", LICE_RGBA(0, 0, 0, 0), LICE_RGBA(100, 50, 0, 128), 0.5f,
     kLiceCopy, LICE_RGBA(50, 25, 0, 128)},
    {"plain copy of alpha 0 writes opaque black", LICE_RGBA(10, 20, 30, 255), LICE_RGBA(0, 0, 0, 0), 1.0f,
     kLiceCopy, LICE_RGBA(0, 0, 0, 255)},
    {"an unknown blend copies", LICE_RGBA(10, 20, 30, 255), LICE_RGBA(100, 50, 0, 128), 1.0f,
     99 | kLiceUseAlpha, LICE_RGBA(105, 60, 15, 255)},

    {"add saturates", LICE_RGBA(100, 151, 201, 255), LICE_RGBA(100, 150, 100, 255), 1.0f,
     kLiceAdd | kLiceUseAlpha, LICE_RGBA(200, 255, 255, 255)},
    {"add, half weight", LICE_RGBA(100, 151, 201, 255), LICE_RGBA(100, 150, 100, 255), 0.5f,
     kLiceAdd | kLiceUseAlpha, LICE_RGBA(150, 203, 228, 255)},
    {"add, alpha 128", LICE_RGBA(100, 151, 201, 255), LICE_RGBA(64, 0, 128, 128), 1.0f,
     kLiceAdd | kLiceUseAlpha, LICE_RGBA(164, 151, 228, 255)},
    {"add, alpha 128, half weight", LICE_RGBA(100, 151, 201, 255), LICE_RGBA(64, 0, 128, 128), 0.5f,
     kLiceAdd | kLiceUseAlpha, LICE_RGBA(132, 151, 215, 255)},
    {"add, alpha 0", LICE_RGBA(100, 151, 201, 255), LICE_RGBA(0, 0, 0, 0), 1.0f, kLiceAdd | kLiceUseAlpha,
     LICE_RGBA(100, 151, 201, 255)},

    {"dodge: Cb / (1 - Cs), at most 1", LICE_RGBA(100, 151, 201, 255), LICE_RGBA(128, 0, 255, 255), 1.0f,
     kLiceDodge | kLiceUseAlpha, LICE_RGBA(201, 151, 255, 255)},
    {"dodge, half weight", LICE_RGBA(100, 151, 201, 255), LICE_RGBA(128, 0, 255, 255), 0.5f,
     kLiceDodge | kLiceUseAlpha, LICE_RGBA(150, 151, 228, 255)},
    {"dodge keeps black black", LICE_RGBA(0, 151, 201, 255), LICE_RGBA(128, 0, 255, 255), 1.0f,
     kLiceDodge | kLiceUseAlpha, LICE_RGBA(0, 151, 255, 255)},

    {"multiply", LICE_RGBA(100, 151, 200, 255), LICE_RGBA(128, 255, 0, 255), 1.0f,
     kLiceMultiply | kLiceUseAlpha, LICE_RGBA(50, 151, 0, 255)},
    {"multiply, half weight", LICE_RGBA(100, 151, 200, 255), LICE_RGBA(128, 255, 0, 255), 0.5f,
     kLiceMultiply | kLiceUseAlpha, LICE_RGBA(75, 151, 100, 255)},
    {"multiply, alpha 128", LICE_RGBA(100, 151, 200, 255), LICE_RGBA(64, 128, 0, 128), 1.0f,
     kLiceMultiply | kLiceUseAlpha, LICE_RGBA(75, 151, 100, 255)},
    {"multiply onto transparent shows the source", LICE_RGBA(0, 0, 0, 0), LICE_RGBA(64, 128, 0, 128), 1.0f,
     kLiceMultiply | kLiceUseAlpha, LICE_RGBA(64, 128, 0, 128)},

    {"overlay: multiply below half, screen above", LICE_RGBA(100, 151, 200, 255),
     LICE_RGBA(128, 64, 254, 255), 1.0f, kLiceOverlay | kLiceUseAlpha, LICE_RGBA(100, 99, 255, 255)},
    {"overlay, half weight", LICE_RGBA(100, 151, 200, 255), LICE_RGBA(128, 64, 254, 255), 0.5f,
     kLiceOverlay | kLiceUseAlpha, LICE_RGBA(100, 125, 227, 255)},

    {"hsv: red 192 turns the hue a quarter", LICE_RGBA(200, 0, 0, 255), LICE_RGBA(192, 128, 128, 255), 1.0f,
     kLiceHsvAdjust | kLiceUseAlpha, LICE_RGBA(100, 200, 0, 255)},
    {"hsv, half weight", LICE_RGBA(200, 0, 0, 255), LICE_RGBA(192, 128, 128, 255), 0.5f,
     kLiceHsvAdjust | kLiceUseAlpha, LICE_RGBA(150, 100, 0, 255)},
    {"hsv: green 0 takes all saturation", LICE_RGBA(200, 0, 0, 255), LICE_RGBA(128, 0, 128, 255), 1.0f,
     kLiceHsvAdjust | kLiceUseAlpha, LICE_RGBA(200, 200, 200, 255)},
    {"hsv: blue 0 takes all value", LICE_RGBA(200, 0, 0, 255), LICE_RGBA(128, 128, 0, 255), 1.0f,
     kLiceHsvAdjust | kLiceUseAlpha, LICE_RGBA(0, 0, 0, 255)},
    {"hsv: 128, 128, 128 changes nothing", LICE_RGBA(200, 0, 0, 255), LICE_RGBA(128, 128, 128, 255), 1.0f,
     kLiceHsvAdjust | kLiceUseAlpha, LICE_RGBA(200, 0, 0, 255)},
    {"hsv, alpha 128: half of the way to black", LICE_RGBA(100, 100, 100, 255), LICE_RGBA(0, 0, 0, 128), 1.0f,
     kLiceHsvAdjust | kLiceUseAlpha, LICE_RGBA(50, 50, 50, 255)},
    {"hsv, alpha 128, half weight", LICE_RGBA(100, 100, 100, 255), LICE_RGBA(0, 0, 0, 128), 0.5f,
     kLiceHsvAdjust | kLiceUseAlpha, LICE_RGBA(75, 75, 75, 255)},
};

// Comparing this text instead of the packed pixel makes a failed expectation print its four
// channels, in the order red, green, blue, alpha.
std::string Describe(LICE_pixel p) {
  return "(" + std::to_string(LICE_GETR(p)) + ", " + std::to_string(LICE_GETG(p)) + ", " +
         std::to_string(LICE_GETB(p)) + ", " + std::to_string(LICE_GETA(p)) + ")";
}

}  // namespace

TEST(LiceBlendTest, BlitBlendsEachModeAsWorkedByHand) {
  for (const BlendCase& c : kBlendCases) {
    // One pixel is enough because blending looks at no neighbours, and new bitmaps per row keep
    // one result from becoming the next destination.
    LICE_MemBitmap dest(1, 1), src(1, 1);
    dest.getBits()[0] = c.dest;
    src.getBits()[0] = c.src;
    LICE_Blit(&dest, &src, 0, 0, 0, 0, 1, 1, c.weight, c.mode);
    // An EXPECT lets the loop go on after a mismatch, so one run reports all failing rows; the
    // text of the row tells which they are.
    EXPECT_EQ(Describe(dest.getBits()[0]), Describe(c.expected)) << c.what;
  }
}

// The source pixel is handed over as the fill colour, still premultiplied. Since the table is
// shared, a change to the blending of one call that is not made to the other fails here or in the
// blit test.
TEST(LiceBlendTest, FillRectBlendsItsColourLikeABlitOfThatColour) {
  for (const BlendCase& c : kBlendCases) {
    LICE_MemBitmap dest(1, 1);
    dest.getBits()[0] = c.dest;
    LICE_FillRect(&dest, 0, 0, 1, 1, c.src, c.weight, c.mode);
    EXPECT_EQ(Describe(dest.getBits()[0]), Describe(c.expected)) << c.what;
  }
}

TEST(LiceBlendTest, PremultiplyRoundsEachChannel) {
  // Takes straight channels and scales them by alpha: 128 * 128 / 255 = 64.25 becomes 64, and 255
  // becomes 128, the alpha itself.
  EXPECT_EQ(LICE_PremultiplyRGBA(255, 128, 0, 128), LICE_RGBA(128, 64, 0, 128));
  // Full alpha must be an exact identity, or opaque colours would drift by one.
  EXPECT_EQ(LICE_PremultiplyRGBA(240, 240, 255, 255), LICE_RGBA(240, 240, 255, 255));
  // With alpha 0 the colour is lost altogether, leaving the all-zero transparent pixel.
  EXPECT_EQ(LICE_PremultiplyRGBA(200, 100, 50, 0), LICE_RGBA(0, 0, 0, 0));
}
