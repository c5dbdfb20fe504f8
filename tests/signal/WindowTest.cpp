/*
 * Checks the window makers, the overlap-add helpers and the multiplication of a buffer by a window
 * against values worked out by hand. Made runs a maker on a fresh buffer; the parameterised suite
 * compares the result point by point with a table, while the plain tests check properties that
 * hold over many sizes, such as symmetry or the sum. The overlap tests build their windows with
 * the same makers, so a broken triangular or Hann maker shows up there too. The tests share
 * constants and helpers but no mutable state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "signal/Window.h"
#include "tests/signal/BufferTestHelpers.h"

namespace {

using Maker = std::function<void(int, WDL_TypedBuf<double>*)>;

WDL_TypedBuf<double> Made(const Maker& maker, int size) {
  WDL_TypedBuf<double> win;
  maker(size, &win);
  return win;
}

// One row of the table below. Maker is a std::function so that plain functions and lambdas that
// fix an extra argument, such as a power or a sigma, fit the same field.
struct MakerCase {
  const char* name;
  Maker maker;
  int size;
  std::vector<double> expected;
};

// By name: the bytes of a record would show its padding.
void PrintTo(const MakerCase& c, std::ostream* os) { *os << c.name; }

class WindowMakerTest : public ::testing::TestWithParam<MakerCase> {};

TEST_P(WindowMakerTest, MakesTheExpectedPoints) {
  const MakerCase& c = GetParam();
  const WDL_TypedBuf<double> win = Made(c.maker, c.size);
  // Must stop the test on a mismatch: the loop below reads as many points as expected holds and
  // would run past the end of a shorter window.
  ASSERT_EQ(win.GetSize(), static_cast<int>(c.expected.size()));
  for (size_t i = 0; i < c.expected.size(); i++)
    EXPECT_NEAR(win.Get()[i], c.expected[i], 1e-12) << "point " << i;
}

const double kRootHalf = 0.7071067811865476;        // sqrt(0.5)
const double kFourthRootHalf = 0.8408964152537145;  // 0.5^(1/4)
// Standard normal density at 0, 2 and 4.
const double kPhi0 = 0.3989422804014327;
// exp(-2) times kPhi0, that is 0.135335 * 0.398942 = 0.053991.
const double kPhi2 = 0.05399096651318806;
const double kPhi4 = 0.00013383022576488537;

// The lambda at the end turns each case's name into the test's suffix, so names must be unique and
// hold only characters that gtest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(
    Makers, WindowMakerTest,
    ::testing::Values(
        MakerCase{"HannOdd", Window::MakeHann, 5, {0.0, 0.5, 1.0, 0.5, 0.0}},
        // cos(2pi/3) = -0.5
        MakerCase{"HannEven", Window::MakeHann, 4, {0.0, 0.75, 0.75, 0.0}},
        MakerCase{"RootHann", Window::MakeRootHann, 5, {0.0, kRootHalf, 1.0, kRootHalf, 0.0}},
        MakerCase{"RootHannHalf", Window::MakeRootHannHalf, 5, {0.0, kRootHalf / 2, 0.5, kRootHalf / 2, 0.0}},
        MakerCase{"Root4Hann", Window::MakeRoot4Hann, 5, {0.0, kFourthRootHalf, 1.0, kFourthRootHalf, 0.0}},
        MakerCase{"HannSquared",
                  [](int n, WDL_TypedBuf<double>* w) { Window::MakeHannPow(n, w, 2.0); },
                  5,
                  {0.0, 0.25, 1.0, 0.25, 0.0}},
        // Hann of 4 sums to 1.5, so every point is scaled by 4/3.
        MakerCase{"NormHann", Window::MakeNormHann, 4, {0.0, 1.0, 1.0, 0.0}},
        // Normalised Hann of 5 is 0, 0.5, 1, 0.5, 0 with energy 1.5.
        MakerCase{"NormHannEnergy", Window::MakeNormHannEnergy, 5, {0.0, 1.0 / 3, 2.0 / 3, 1.0 / 3, 0.0}},
        MakerCase{"TriangularEven", Window::MakeTriangular, 4, {0.0, 0.5, 1.0, 0.5}},
        MakerCase{"TriangularOdd", Window::MakeTriangular, 5, {0.0, 0.5, 1.5, 1.0, 0.5}},
        // Density sampled at x = -4, -2, 0, 2.
        MakerCase{"Gaussian",
                  [](int n, WDL_TypedBuf<double>* w) { Window::MakeGaussian(n, w, 1.0); },
                  4,
                  {kPhi4, kPhi2, kPhi0, kPhi2}},
        // a = (i - 2) / 5: exp(-0.16), exp(-0.04), 1, ...
        MakerCase{"Gaussian2",
                  [](int n, WDL_TypedBuf<double>* w) { Window::MakeGaussian2(n, w, 0.5); },
                  5,
                  {0.8521437889662113, 0.9607894391523232, 1.0, 0.9607894391523232, 0.8521437889662113}},
        MakerCase{"Constant",
                  [](int n, WDL_TypedBuf<double>* w) { Window::MakeConstant(n, w, 2.5); },
                  3,
                  {2.5, 2.5, 2.5}}),
    [](const ::testing::TestParamInfo<MakerCase>& info) { return std::string(info.param.name); });

TEST(WindowTest, HannIsSymmetricWithZeroEnds) {
  for (int n : {2, 7, 8, 511, 1024}) {
    const WDL_TypedBuf<double> win = Made(Window::MakeHann, n);
    ASSERT_EQ(win.GetSize(), n);
    const double* w = win.Get();
    EXPECT_EQ(w[0], 0.0);
    // The first point must be exactly 0, but the last may carry the rounding of a cosine near a
    // full turn.
    EXPECT_NEAR(w[n - 1], 0.0, 1e-15);
    // For odd sizes the middle point is its own mirror and is left out: with n = 7, points 0 to 2
    // are compared with 6 to 4. The assert ends the test at the first bad pair instead of
    // reporting hundreds.
    for (int i = 0; i < n / 2; i++) ASSERT_NEAR(w[i], w[n - 1 - i], 1e-12) << "n " << n << " point " << i;
  }
}

// Two points are both 0 and cannot be normalised.
TEST(WindowTest, NormHannOfThreeOrMorePointsSumsToTwo) {
  for (int n : {3, 5, 64, 1000}) {
    const WDL_TypedBuf<double> win = Made(Window::MakeNormHann, n);
    double sum = 0.0;
    for (double v : ToVector(win)) sum += v;
    EXPECT_NEAR(sum, 2.0, 1e-12) << "n " << n;
  }
}

// MakeHann2D needs its size checked before squaring, since -3 * -3 would give a valid-looking 9
// points.
TEST(WindowTest, MakersGiveEmptyWindowForSizeZeroOrLess) {
  const std::vector<Maker> makers{
      Window::MakeHann,
      Window::MakeRootHann,
      Window::MakeRootHannHalf,
      Window::MakeRoot4Hann,
      [](int n, WDL_TypedBuf<double>* w) { Window::MakeHannPow(n, w, 2.0); },
      Window::MakeNormHann,
      Window::MakeNormHannEnergy,
      Window::MakeTriangular,
      [](int n, WDL_TypedBuf<double>* w) { Window::MakeGaussian(n, w, 1.0); },
      [](int n, WDL_TypedBuf<double>* w) { Window::MakeGaussian2(n, w, 1.0); },
      [](int n, WDL_TypedBuf<double>* w) { Window::MakeConstant(n, w, 1.0); },
      Window::MakeHann2D,
  };
  for (size_t m = 0; m < makers.size(); m++) {
    for (int size : {0, -3}) {
      // Starts with two points, so a maker that returns early without emptying the buffer fails.
      WDL_TypedBuf<double> win = MakeBuf({1.0, 2.0});
      makers[m](size, &win);
      EXPECT_EQ(win.GetSize(), 0) << "maker " << m << " size " << size;
    }
  }
}

TEST(WindowTest, GaussianIsTheNormalDensity) {
  struct Case {
    double sigma;
    double x;
    double expected;
  };
  // The density scales as phi(x / sigma) / sigma: sigma 2 at x = 0 halves kPhi0, and sigma 0.5 at
  // x = 1 gives phi(2) / 0.5, twice kPhi2.
  const Case cases[] = {
      {1.0, 0.0, kPhi0},     {1.0, 2.0, kPhi2},     {1.0, -2.0, kPhi2},
      {2.0, 0.0, kPhi0 / 2}, {0.5, 1.0, kPhi2 * 2},  // standardised x = 2
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Window::Gaussian(c.sigma, c.x), c.expected, 1e-15) << "sigma " << c.sigma << " x " << c.x;
  }
}

// An expected value of -1 means that the shifted copies do not add up to a constant. A tolerance
// of 0 asks for the exact value.
struct OverlapCase {
  const char* name;
  WDL_TypedBuf<double> win;
  int overlap;
  double expected;
  double tolerance;
};

TEST(WindowTest, CheckOverlapAddFindsTheConstantOrMinusOne) {
  const WDL_TypedBuf<double> tri8 = Made(Window::MakeTriangular, 8);  // 0 .25 .5 .75 1 .75 .5 .25
  const WDL_TypedBuf<double> ones8 = MakeBuf(std::vector<double>(8, 1.0));
  // The hop is the window size divided by the overlap. For tri8 with overlap 2 it is 4, and the
  // sums are 0 + 1, 0.25 + 0.75 and so on, all 1. The Hann of 8 with the same hop gives about 0.95
  // at its first point and 0.80 at the next, hence -1. An empty window yields 0, not -1.
  const OverlapCase cases[] = {
      {"TriangularHalfOverlap", tri8, 2, 1.0, 1e-15},
      {"ConstantFourPasses", ones8, 4, 4.0, 0.0},
      // Hop 8/3 truncates to 2: four copies, not three.
      {"ConstantTruncatedHop", ones8, 3, 4.0, 0.0},
      // Offsets 0, 2, 4, 6 add up to 2 everywhere; with a hop of 3 they would not.
      {"TriangularTruncatedHop", tri8, 3, 2.0, 1e-15},
      {"HannEightPointsIsNotConstant", Made(Window::MakeHann, 8), 2, -1.0, 0.0},
      // Each sum point is within 0.001 of the mean 1 - 1/1024.
      {"HannLongIsNearlyConstant", Made(Window::MakeHann, 1024), 2, 0.9990234375, 1e-12},
      {"SingleCopy", MakeBuf({1.0, 3.0}), 1, -1.0, 0.0},
      {"EmptyWindow", WDL_TypedBuf<double>(), 2, 0.0, 0.0},
  };
  for (const OverlapCase& c : cases) {
    EXPECT_NEAR(Window::CheckOverlapAdd(c.win, c.overlap), c.expected, c.tolerance) << c.name;
  }
}

TEST(WindowTest, CheckOverlapAddRejectsOverlapsWithoutAHop) {
  const WDL_TypedBuf<double> ones4 = MakeBuf({1.0, 1.0, 1.0, 1.0});
  // An overlap of 0 would divide by zero, -2 would give a negative hop, and 5 on four points
  // truncates to a hop of 0, which would never advance.
  for (int overlap : {0, -2, 5}) EXPECT_EQ(Window::CheckOverlapAdd(ones4, overlap), -1.0) << overlap;
}

TEST(WindowTest, NormalizeOverlapAddMakesCopiesAddToOne) {
  WDL_TypedBuf<double> win = Made(Window::MakeTriangular, 8);
  Window::NormalizeOverlapAdd(&win, 3);
  // The copies of this window add up to 2 at the truncated hop of 2, so each point is halved: the
  // peak goes from 1 to 0.5. Halving is exact in binary, which allows comparison without a
  // tolerance.
  EXPECT_EQ(ToVector(win), (std::vector<double>{0.0, 0.125, 0.25, 0.375, 0.5, 0.375, 0.25, 0.125}));
  EXPECT_NEAR(Window::CheckOverlapAdd(win, 3), 1.0, 1e-15);
}

TEST(WindowTest, NormalizeOverlapAddLeavesNonConstantWindowUnchanged) {
  // With one copy the sums are the points themselves, which differ. Dividing by the -1 that
  // CheckOverlapAdd reports for such a window would flip the signs.
  WDL_TypedBuf<double> win = MakeBuf({0.0, 1.0, 3.0});
  Window::NormalizeOverlapAdd(&win, 1);
  EXPECT_EQ(ToVector(win), (std::vector<double>{0.0, 1.0, 3.0}));
}

TEST(WindowTest, NormalizeByDividesEveryPoint) {
  WDL_TypedBuf<double> win = MakeBuf({2.0, -4.0, 1.0});
  Window::NormalizeBy(&win, 4.0);
  // Dividing by a power of two is exact here, so plain equality works.
  EXPECT_EQ(ToVector(win), (std::vector<double>{0.5, -1.0, 0.25}));
}

TEST(WindowTest, ApplyMultipliesOnlyBuffersOfTheWindowSize) {
  struct Case {
    std::vector<double> win;
    std::vector<double> buf;
    std::vector<double> expected;
  };
  // The first case multiplies point by point, 5 * 2 = 10 at the end. The next two have a window
  // that is shorter, then longer, than the buffer; factors of 0.5 would reveal even a partial
  // multiplication.
  const Case cases[] = {
      {{0.0, 0.5, 2.0}, {3.0, 4.0, 5.0}, {0.0, 2.0, 10.0}},
      {{0.5, 0.5}, {3.0, 4.0, 5.0}, {3.0, 4.0, 5.0}},
      {{0.5, 0.5, 0.5}, {3.0, 4.0}, {3.0, 4.0}},
      {{}, {}, {}},
  };
  for (const Case& c : cases) {
    WDL_TypedBuf<double> buf = MakeBuf(c.buf);
    Window::Apply(MakeBuf(c.win), &buf);
    EXPECT_EQ(ToVector(buf), c.expected);
  }
}

// The centre sits at index size / 2 in both directions, so an even size is lopsided: for 4 it is
// (2, 2), which puts row 0 and column 0 at offset 2, where the window is 0, with no matching zeros
// on the far side. Size 1 has a half size of 0 and must still give 1 at its only point.
TEST(WindowTest, Hann2DIsOneAtTheCentreAndZeroFromRadiusHalfTheSize) {
  struct Case {
    int size;
    std::vector<double> expected;
  };
  // Size 5, h = 2: offset 1 is halfway (0.5); offset (1, 1) at radius sqrt(2)
  // gives sin^2((1 - sqrt(2)/2) pi / 2); offsets at radius 2 and beyond are 0.
  const double d = 0.19715006646059324;
  // clang-format off
  const Case cases[] = {
      {1, {1.0}},
      {3, {0, 0, 0,
           0, 1, 0,
           0, 0, 0}},
      {4, {0, 0,   0, 0,
           0, d,   0.5, d,
           0, 0.5, 1, 0.5,
           0, d,   0.5, d}},
      {5, {0, 0,   0,   0,   0,
           0, d,   0.5, d,   0,
           0, 0.5, 1,   0.5, 0,
           0, d,   0.5, d,   0,
           0, 0,   0,   0,   0}},
  };
  // clang-format on
  for (const Case& c : cases) {
    WDL_TypedBuf<double> win;
    Window::MakeHann2D(c.size, &win);
    // The window is a flat array of size * size points; this also keeps the index into expected
    // within range.
    ASSERT_EQ(win.GetSize(), c.size * c.size);
    for (int i = 0; i < win.GetSize(); i++) {
      EXPECT_NEAR(win.Get()[i], c.expected[i], 1e-12) << "size " << c.size << " point " << i;
    }
  }
}

}  // namespace
