/*
 * Pins the numeric results of scalar math helpers, from decibel and log-scale conversions to
 * rounding, shaping curves, quadratic roots, divisors, stereo gains and distances. Many tests run
 * a local table through one function and stream the input, so that a failure names its row.
 * EXPECT_EQ marks results expected to the last bit; EXPECT_DOUBLE_EQ allows a few units in the
 * last place. The tests share only constants and one table runner, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "signal/MathUtils.h"

namespace {

// NaN compares unequal even to itself, so a NaN result has to be tested with std::isnan, while an
// infinite one can be compared directly.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// One row for the conversions that share a signature of three doubles. What arg1 and arg2 mean
// depends on f: AmpToDB takes the silence threshold and then the minimum in dB, AmpToDBNorm the
// two ends of a dB range. A row with the wrong order still compiles.
struct ConversionCase {
  const char* name;
  double (*f)(double, double, double);
  double x;
  double arg1;
  double arg2;
  double expected;
};

void ExpectConversions(const std::vector<ConversionCase>& cases) {
  for (const ConversionCase& c : cases) {
    const double actual = c.f(c.x, c.arg1, c.arg2);
    // EXPECT_DOUBLE_EQ counts representable steps, and the largest finite double is one step from
    // infinity, so it would pass for an infinite result. Exact comparison rules that out.
    if (std::isinf(c.expected)) {
      EXPECT_EQ(actual, c.expected) << c.name;
    } else {
      EXPECT_DOUBLE_EQ(actual, c.expected) << c.name;
    }
  }
}

}  // namespace

TEST(MathUtilsTest, DecibelsUseTheNaturalLogarithmAndTheExactFactors) {
  // ln(10) times the factor lands one step above 20, where a base-10 logarithm
  // would give 20 exactly; the factors are not reciprocals.
  EXPECT_EQ(MathUtils::AmpToDB(10.0, 1e-15, -60), 20.000000000000004);
  // Normalized 0 over a -60 dB range is -60 dB. The result differs from 0.001 by hundreds of units
  // in the last place, more than EXPECT_DOUBLE_EQ forgives, so a change of factor cannot slip
  // through.
  EXPECT_EQ(MathUtils::NormDBToAmp(0.0, 0.0, -60), 0.001000000000000137);
  EXPECT_EQ(MathUtils::DBNormToAmp(1.0, 0, 20), 9.999999999999545);
  // Halfway between -60 and 60 is 0 dB, whose amplitude is exactly 1 whatever the factor.
  EXPECT_EQ(MathUtils::DBNormToAmp(0.5, -60, 60), 1.0);
}

// The threshold is inclusive: an amplitude equal to eps gives the minimum, while the next double
// above it converts to -300 dB even though the minimum is -60. The sign is dropped, so -0.5 and
// 0.5 agree.
TEST(MathUtilsTest, AmplitudeToDecibelConversionsApplyTheirThresholds) {
  // By the formula 1e-9 is -180 dB, yet AmpToDBClip answers the -300 minimum with eps 1e-12 and
  // 1e-20 alike. The normalized forms map the range to 0..1: 0.5 is about -6.02 dB, and (-6.02 +
  // 60) / 60 is about 0.8997. AmpToDBNorm2 lets zero through to the logarithm, hence minus
  // infinity.
  ExpectConversions({
      {"AmpToDB 0.5", MathUtils::AmpToDB, 0.5, 1e-15, -60, -6.020599913279624},
      {"AmpToDB 2", MathUtils::AmpToDB, 2.0, 1e-15, -60, 6.020599913279624},
      {"AmpToDB -0.5", MathUtils::AmpToDB, -0.5, 1e-15, -60, -6.020599913279624},
      {"AmpToDB at eps", MathUtils::AmpToDB, 1e-15, 1e-15, -60, -60},
      {"AmpToDB above eps", MathUtils::AmpToDB, 1.0000000000000002e-15, 1e-15, -60, -300.0},
      {"AmpToDB 0", MathUtils::AmpToDB, 0.0, 1e-15, -70, -70},
      {"AmpToDB NaN", MathUtils::AmpToDB, kNaN, 1e-15, -60, -60},
      {"AmpToDBClip 1e-9", MathUtils::AmpToDBClip, 1e-9, 1e-12, -300, -300},
      {"AmpToDBClip ignores eps", MathUtils::AmpToDBClip, 1e-9, 1e-20, -300, -300},
      {"AmpToDBClip raised", MathUtils::AmpToDBClip, 0.0001, 1e-15, -60, -60},
      {"AmpToDBClip 0.5", MathUtils::AmpToDBClip, 0.5, 1e-15, -60, -6.020599913279624},
      {"AmpToNormDB 1", MathUtils::AmpToNormDB, 1.0, 1e-15, -60, 1.0},
      {"AmpToNormDB 0.5", MathUtils::AmpToNormDB, 0.5, 1e-15, -60, 0.8996566681120063},
      {"AmpToNormDB 0", MathUtils::AmpToNormDB, 0.0, 1e-15, -60, 0.0},
      {"AmpToNormDB at eps", MathUtils::AmpToNormDB, 0.5, 0.5, -60, 0.0},
      {"AmpToDBNorm 1", MathUtils::AmpToDBNorm, 1.0, -60, 0, 1.0},
      {"AmpToDBNorm 0", MathUtils::AmpToDBNorm, 0.0, -60, 0, 0.0},
      // exactly 1e-16 converts: about -320 dB, far below the range, not clamped
      {"AmpToDBNorm at 1e-16", MathUtils::AmpToDBNorm, 1e-16, -60, 0,
       (std::log(1e-16) * 8.685889638065037 + 60) / 60},
      {"AmpToDBNorm2 0", MathUtils::AmpToDBNorm2, 0.0, -60, 0, -kInf},
      {"AmpToDBNorm2 0.5", MathUtils::AmpToDBNorm2, 0.5, -60, 0, 0.8996566681120063},
  });
  // 20 dB over a -60 dB range is (20 + 60) / 60, about 1.33: the top is not clipped.
  EXPECT_GT(MathUtils::AmpToNormDB(10.0, 1e-15, -60), 1.0);
}

TEST(MathUtilsTest, DecibelToAmplitudeConversionsMatchKnownValues) {
  // Normalized 0.5 over -60 dB is -30 dB, an amplitude of about 0.0316. The third row takes its
  // expected value from the tested function itself, so it shows only that -100 and -60 give the
  // same result, not what that result is.
  ExpectConversions({
      {"NormDBToAmp 1", MathUtils::NormDBToAmp, 1.0, 0.0, -60, 1.0},
      {"NormDBToAmp 0.5", MathUtils::NormDBToAmp, 0.5, 0.0, -60, 0.031622776601685956},
      {"NormDBToAmp below minDB", MathUtils::NormDBToAmp, -100.0, 0.0, -60,
       MathUtils::NormDBToAmp(-60, 0, -60)},
      {"DBNormToAmp 0", MathUtils::DBNormToAmp, 0.0, -60, 0, 0.001000000000000137},
  });
}

TEST(MathUtilsTest, AverageAmpsDBIsTheGeometricMeanWithSilenceAsMinDB) {
  struct Case {
    double amp0;
    double amp1;
    double expected;
  };
  // The mean is taken in decibels: 1 is 0 dB and 0.001 is -60 dB, so their average of -30 dB gives
  // 0.0316, the square root of the product. Zero counts as -60 dB and signs are ignored.
  const std::vector<Case> cases = {
      {1.0, 0.001, 0.031622776601685956},
      {1.0, 0.0, 0.031622776601685956},  // the amplitude of -30 dB
      {0.0, 0.0, 0.001000000000000137},
      {-1.0, -0.001, 0.031622776601685956},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(MathUtils::AverageAmpsDB(c.amp0, c.amp1, -60, 0), c.expected) << c.amp0 << " " << c.amp1;
  }
}

TEST(MathUtilsTest, LogScaleMapsMatchKnownValues) {
  // Normalized 0.5 on 1..100 is the linear value 50.5, and log10(50.5) / log10(100) is about
  // 0.8516.
  EXPECT_DOUBLE_EQ(MathUtils::NormalizedToLogScale(0.5, 1, 100), 0.8516456890593306);
  EXPECT_DOUBLE_EQ(MathUtils::NormalizedToLogScale2(0.5, 1, 100), 0.8516456890593306);
  EXPECT_DOUBLE_EQ(MathUtils::NormalizedToLogScale(0.0, 1, 100), 0.0);
  EXPECT_DOUBLE_EQ(MathUtils::NormalizedToLogScale(1.0, 1, 100), 1.0);
  // v = -35 stands in for its own decibel value: (-35 - 20) / (40 - 20).
  EXPECT_NEAR(MathUtils::NormalizedToLogScale(-0.5, 10, 100), -2.75, 1e-12);
  // The inverse goes through the logarithmic middle: on 1..100 that is 10, and (10 - 1) / 99 is
  // about 0.0909.
  EXPECT_DOUBLE_EQ(MathUtils::LogScaleToNormalized(0.5, 1, 100), 0.09090909090908635);
  EXPECT_DOUBLE_EQ(MathUtils::LogScaleToNormalized(0.5, 0.001, 1), 0.030653430031717672);
}

TEST(MathUtilsTest, RoundTakesHalvesAwayFromZero) {
  struct Case {
    double value;
    int precision;
    double expected;
  };
  // A negative precision rounds to the left of the decimal point, so -2 turns 1234.5 into 1200.
  // The last row scales -1.25 to -12.5, which goes to -13.
  const std::vector<Case> cases = {
      {1.23456, 2, 123 * 0.01}, {1234.5, -2, 1200}, {2.5, 0, 3}, {-2.5, 0, -3}, {-1.25, 1, -13 * 0.1},
  };
  for (const Case& c : cases) EXPECT_EQ(MathUtils::Round(c.value, c.precision), c.expected) << c.value;
}

TEST(MathUtilsTest, QuantizeRoundsExactHalvesUpAndNeverGoesBelowStep) {
  struct Case {
    double value;
    double step;
    double expected;
  };
  // The quotient is rounded and multiplied back: 7.4 / 2 = 3.7 gives 4 steps, or 8. Results under
  // one step, such as those for 0.2 and -7, become the step itself.
  const std::vector<Case> cases = {
      {0.2, 1, 1}, {2.5, 1, 3}, {2.49, 1, 2},      {-7, 1, 1},
      {7.4, 2, 8}, {6.9, 2, 6}, {1e12, 0.5, 1e12},  // a quotient beyond the int range still quantizes
  };
  for (const Case& c : cases) EXPECT_EQ(MathUtils::Quantize(c.value, c.step), c.expected) << c.value;
}

TEST(MathUtilsTest, ClipRaisesThenLowers) {
  struct Case {
    double value;
    double minValue;
    double maxValue;
    double expected;
  };
  // The first two rows have the minimum above the maximum, which makes the order visible: 0 is
  // raised to 3 and then lowered to 1. Lowering first would end at 3.
  const std::vector<Case> cases = {{5, 3, 1, 1}, {0, 3, 1, 1}, {-1, 0, 2, 0}, {3, 0, 2, 2}, {1, 0, 2, 1}};
  for (const Case& c : cases) {
    double v = c.value;
    MathUtils::Clip(&v, c.minValue, c.maxValue);
    EXPECT_EQ(v, c.expected) << c.value;
  }
}

TEST(MathUtilsTest, InterpMixesLinearly) {
  EXPECT_EQ(MathUtils::Interp(2, 6, 0), 2);
  EXPECT_EQ(MathUtils::Interp(2, 6, 1), 6);
  // The third argument weighs the second value: 2 + 0.25 * (6 - 2) = 3.
  EXPECT_EQ(MathUtils::Interp(2, 6, 0.25), 3);
}

TEST(MathUtilsTest, NextPowerOfTwoIsTheSmallestNotBelowValue) {
  struct Case {
    int value;
    int expected;
  };
  // Powers of two stay as they are and values below 1 give 1. Above 2^30 the next power does not
  // fit a signed 32-bit int, and the answer is 0.
  const std::vector<Case> cases = {
      {-3, 1}, {0, 1}, {1, 1}, {5, 8}, {8, 8}, {1 << 30, 1 << 30}, {(1 << 30) + 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MathUtils::NextPowerOfTwo(c.value), c.expected) << c.value;
}

TEST(MathUtilsTest, ExpShapesRunFromZeroToOneAndInvert) {
  EXPECT_DOUBLE_EQ(MathUtils::ExpShape(0.0, 3.0), 0.0);
  EXPECT_DOUBLE_EQ(MathUtils::ExpShape(1.0, 3.0), 1.0);
  EXPECT_DOUBLE_EQ(MathUtils::ExpShape(0.5, std::log(9.0)), 0.25);  // (3 - 1) / (9 - 1)
  // The scaled form works on the fraction of the range: 5 of 10 is 0.5, shaped to 0.25, times 10
  // is 2.5. The next line undoes it.
  EXPECT_DOUBLE_EQ(MathUtils::ExpShape(5.0, 10.0, std::log(9.0)), 2.5);
  EXPECT_DOUBLE_EQ(MathUtils::ExpShapeInv(2.5, 10.0, std::log(9.0)), 5.0);
  // A shape of zero makes both numerator and denominator of the curve zero, so callers must expect
  // NaN, not a straight line.
  EXPECT_TRUE(std::isnan(MathUtils::ExpShape(0.5, 0.0)));
}

TEST(MathUtilsTest, ShapeForCenter0PutsZeroWhereHalfToTheShapeLands) {
  // The shape is the power that takes 0.5 to the position of zero in the range. For -20..60 zero
  // lies at 20 / 80 = 0.25, which is 0.5 squared, hence 2.
  EXPECT_DOUBLE_EQ(MathUtils::ComputeShapeForCenter0(-60, 60), 1.0);
  EXPECT_DOUBLE_EQ(MathUtils::ComputeShapeForCenter0(-20, 60), 2.0);
}

TEST(MathUtilsTest, PowersTakeTheirArgumentsInTheirOwnOrder) {
  EXPECT_EQ(MathUtils::Pow(3, 2), 8);  // exponent first
  // Here the value comes first: the cube root of 27.
  EXPECT_DOUBLE_EQ(MathUtils::ApplyInvPow(27, 3), 3);
}

TEST(MathUtilsTest, SolveQuadraticCountsRealRoots) {
  struct Case {
    double a, b, c;
    int count;
    double root0, root1;
  };
  const std::vector<Case> cases = {
      {1, -3, 2, 2, 1, 2},
      {1, 2, 1, 1, -1, 77},
      {1, 0, 1, 0, 77, 77},
      {1, 0, 1e-16, 1, 0, 77},  // a slightly negative discriminant is a double root
  };
  for (const Case& c : cases) {
    // 77 marks slots that must stay unwritten: with one root the second keeps it, with none both
    // do.
    double roots[2] = {77, 77};
    EXPECT_EQ(MathUtils::SolveQuadratic(roots, c.a, c.b, c.c), c.count) << c.b;
    EXPECT_DOUBLE_EQ(roots[0], c.root0) << c.b;
    EXPECT_DOUBLE_EQ(roots[1], c.root1) << c.b;
  }
}

TEST(MathUtilsTest, GcdOfRealsWithinTheTolerance) {
  struct Case {
    double a;
    double b;
    double expected;
    double tolerance;
  };
  // A tolerance of 0 demands equality. Only the first row needs slack, since 0.3 and 0.2 have no
  // exact binary form and their remainder is not exactly 0.1.
  const std::vector<Case> cases = {
      {0.3, 0.2, 0.1, 1e-9}, {5, 12.5, 2.5, 0}, {12.5, 5, 2.5, 0}, {7, 0, 7, 0},
      {0, 7, 7, 0},          {12, 18, 6, 0},    {-12, 18, 6, 0},  // magnitudes
  };
  for (const Case& c : cases)
    EXPECT_NEAR(MathUtils::Gcd(c.a, c.b), c.expected, c.tolerance) << c.a << " " << c.b;
  // A remainder of infinity or by NaN is NaN; the calls must end with it instead of looping.
  EXPECT_TRUE(std::isnan(MathUtils::Gcd(kInf, 5)));
  EXPECT_TRUE(std::isnan(MathUtils::Gcd(4, kNaN)));
}

TEST(MathUtilsTest, GcdOfAListFoldsInOrder) {
  // gcd(12, 18) = 6, then gcd(6, 8) = 2. Zero for the empty list fits the pair form, where zero
  // leaves the other number unchanged.
  EXPECT_EQ(MathUtils::Gcd(std::vector<double>{12, 18, 8}), 2);
  EXPECT_EQ(MathUtils::Gcd(std::vector<double>{4.5}), 4.5);
  EXPECT_EQ(MathUtils::Gcd(std::vector<double>{}), 0);
}

TEST(MathUtilsTest, BalanceSilencesOneChannelAtEachEnd) {
  struct Case {
    double balance;
    double gain0;
    double gain1;
  };
  const std::vector<Case> cases = {{-1, 1, 0}, {-0.25, 1, 0.75}, {0, 1, 1}, {0.25, 0.75, 1}, {1, 0, 1}};
  for (const Case& c : cases) {
    // -1 is no gain in the table, so an output left unwritten fails.
    double g0 = -1, g1 = -1;
    MathUtils::BalanceToGains(&g0, &g1, c.balance);
    EXPECT_EQ(g0, c.gain0) << c.balance;
    EXPECT_EQ(g1, c.gain1) << c.balance;
  }
}

TEST(MathUtilsTest, SafeAtan2AnswersZeroForYZero) {
  struct Case {
    double y;
    double x;
    double expected;
  };
  // std::atan2(0, -1) would give pi; this function gives 0 for y = 0 on either side.
  const std::vector<Case> cases = {
      {0, -1, 0}, {0, 0, 0}, {1, 0, 1.5707963267948966}, {-2, 0, -1.5707963267948966}, {1, 1, std::atan(1.0)},
  };
  for (const Case& c : cases) EXPECT_EQ(MathUtils::SafeAtan2(c.y, c.x), c.expected) << c.y << " " << c.x;
}

TEST(MathUtilsTest, ComputeDistTakesTheRootInSinglePrecision) {
  const double p0[2] = {0, 0};
  const double p1[2] = {1, 1};
  const double p2[2] = {3, 4};
  // This is the square root of 2 rounded to float, about 2.4e-8 below the double result; a root
  // taken in double would fail. 3-4-5 is exact in both.
  EXPECT_EQ(MathUtils::ComputeDist(p0, p1), 1.4142135381698608);
  EXPECT_EQ(MathUtils::ComputeDist(p0, p2), 5.0);
}
