/*
 * Checks the statistics that BufferStats derives from sample buffers: averages, norms, extremes
 * and their indexes, zero and equality tests, and similarity. Most tests loop over a table of
 * inputs and expected values, and many rows pin down the edges: empty input, NaN, values below a
 * search's starting point and values exactly at a tolerance. These results differ between similar
 * functions, with some returning NaN for empty input and others 0, so callers may depend on each
 * one. ExpectSame handles the tables in which NaN is a valid answer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "signal/BufferStats.h"
#include "tests/signal/BufferTestHelpers.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Exact comparison that also matches NaN with NaN.
void ExpectSame(double actual, double expected, const std::string& what) {
  // NaN is unequal even to itself, so it needs its own branch; EXPECT_DOUBLE_EQ would fail on two
  // NaNs. For other values that macro accepts a difference of a few units in the last place.
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << what << " gave " << actual;
  } else {
    EXPECT_DOUBLE_EQ(actual, expected) << what;
  }
}

struct ValueCase {
  const char* name;
  // The raw and buffer forms are overloads of one name, and the type of each pointer field selects
  // the right one, so a row can list the same name twice.
  double (*raw)(const double*, int);
  double (*buffer)(const WDL_TypedBuf<double>&);
  std::vector<double> data;
  double expected;
};

}  // namespace

TEST(BufferStatsTest, AveragesAndNormsMatchTheirFormulas) {
  // For {3, 4} the rms is sqrt((9 + 16) / 2), while the norm average is sqrt(9 + 16) / 2 = 2.5. In
  // these rows ComputeNormAvg and ComputeNormAvg2 differ just for empty input, NaN against 0.
  // ComputeMax starts from -1e16, so that is the answer for an empty buffer and for one holding
  // only -2e16.
  const std::vector<ValueCase> cases = {
      {"rms", BufferStats::ComputeRms, BufferStats::ComputeRms, {3, 4}, std::sqrt(12.5)},
      {"rms empty", BufferStats::ComputeRms, BufferStats::ComputeRms, {}, kNaN},
      {"norm avg", BufferStats::ComputeNormAvg, BufferStats::ComputeNormAvg, {3, 4}, 2.5},
      {"norm avg empty", BufferStats::ComputeNormAvg, BufferStats::ComputeNormAvg, {}, kNaN},
      {"norm avg2", BufferStats::ComputeNormAvg2, BufferStats::ComputeNormAvg2, {3, 4}, 2.5},
      {"norm avg2 empty", BufferStats::ComputeNormAvg2, BufferStats::ComputeNormAvg2, {}, 0.0},
      {"avg", BufferStats::ComputeAvg, BufferStats::ComputeAvg, {1, 2, 6}, 3.0},
      {"avg empty", BufferStats::ComputeAvg, BufferStats::ComputeAvg, {}, 0.0},
      {"avg abs", BufferStats::ComputeAvgAbs, BufferStats::ComputeAvgAbs, {-1, 2, -6}, 3.0},
      {"avg abs empty", BufferStats::ComputeAvgAbs, BufferStats::ComputeAvgAbs, {}, kNaN},
      {"max", BufferStats::ComputeMax, BufferStats::ComputeMax, {-3, 5, 2}, 5.0},
      {"max below start", BufferStats::ComputeMax, BufferStats::ComputeMax, {-2e16}, -1e16},
      {"max skips NaN", BufferStats::ComputeMax, BufferStats::ComputeMax, {kNaN, 1}, 1.0},
      {"max empty", BufferStats::ComputeMax, BufferStats::ComputeMax, {}, -1e16},
      {"max abs", BufferStats::ComputeMaxAbs, BufferStats::ComputeMaxAbs, {-7, 5}, 7.0},
      {"max abs empty", BufferStats::ComputeMaxAbs, BufferStats::ComputeMaxAbs, {}, 0.0},
  };
  for (const ValueCase& c : cases) {
    ExpectSame(c.raw(c.data.data(), static_cast<int>(c.data.size())), c.expected,
               std::string(c.name) + " raw");
    ExpectSame(c.buffer(MakeBuf(c.data)), c.expected, std::string(c.name) + " buffer");
  }
}

// A negative count isn't treated like zero everywhere: ComputeRms gives NaN for a count of 0 but
// compares equal to 0 here.
TEST(BufferStatsTest, NegativeCountsReadNothing) {
  const double data[2] = {3, 4};
  EXPECT_EQ(BufferStats::ComputeNormAvg2(data, -2), 0.0);
  EXPECT_EQ(BufferStats::ComputeAvg(data, -2), 0.0);
  EXPECT_EQ(BufferStats::ComputeMax(data, -2), -1e16);
  EXPECT_EQ(BufferStats::ComputeMaxAbs(data, -2), 0.0);
  // The plain formula over an empty sum: 0 divided by a negative count.
  EXPECT_EQ(BufferStats::ComputeRms(data, -2), 0.0);
}

TEST(BufferStatsTest, BufferOnlyStatisticsMatchTheirFormulas) {
  struct Case {
    const char* name;
    double (*f)(const WDL_TypedBuf<double>&);
    std::vector<double> data;
    double expected;
  };
  // FindMaxValue starts from -1e15, a different floor from ComputeMax, so {-2e15, -3e15} yields
  // -1e15. ComputeMin has no such floor for empty input and returns 0.
  const std::vector<Case> cases = {
      {"mean", BufferStats::ComputeMean, {1, 2, 6}, 3.0},
      {"mean empty", BufferStats::ComputeMean, {}, 0.0},
      {"mean abs deviation", BufferStats::ComputeMeanAbsDeviation, {1, 2, 6}, 2.0},  // (2 + 1 + 3) / 3
      {"mean abs deviation empty", BufferStats::ComputeMeanAbsDeviation, {}, 0.0},
      {"sum", BufferStats::ComputeSum, {1, -2, 6}, 5.0},
      {"sum empty", BufferStats::ComputeSum, {}, 0.0},
      {"abs sum", BufferStats::ComputeAbsSum, {1, -2, 6}, 9.0},
      {"abs sum empty", BufferStats::ComputeAbsSum, {}, 0.0},
      {"positive sum", BufferStats::ComputePositiveSum, {1, -2, 6}, 7.0},
      {"positive sum empty", BufferStats::ComputePositiveSum, {}, 0.0},
      {"min", BufferStats::ComputeMin, {4, -2, 6, -2}, -2.0},
      {"min empty", BufferStats::ComputeMin, {}, 0.0},
      {"find max value", BufferStats::FindMaxValue, {1, 7, 2}, 7.0},
      {"find max value below start", BufferStats::FindMaxValue, {-2e15, -3e15}, -1e15},
      {"find max value empty", BufferStats::FindMaxValue, {}, -1e15},
  };
  for (const Case& c : cases) ExpectSame(c.f(MakeBuf(c.data)), c.expected, c.name);
}

TEST(BufferStatsTest, MeanOfAListOfDoubles) {
  EXPECT_EQ(BufferStats::ComputeMean(std::vector<double>{1, 2, 6}), 3.0);
  EXPECT_EQ(BufferStats::ComputeMean(std::vector<double>{}), 0.0);
}

TEST(BufferStatsTest, NaNIfEmptyDependsOnlyOnEmptiness) {
  EXPECT_TRUE(std::isnan(BufferStats::ComputeNaNIfEmpty({})));
  // The NaN inside the data must not leak into the answer, which is 0 for any content.
  EXPECT_EQ(BufferStats::ComputeNaNIfEmpty({kNaN, 5}), 0.0);
}

TEST(BufferStatsTest, RangeMeansCountOnlyIndexesInsideTheBuffer) {
  struct Case {
    int startIdx;
    int endIdx;
    double expectedAvg;
    double expectedAvgAbs;
  };
  const WDL_TypedBuf<double> buf = MakeBuf({1, -2, 3});
  // Both ends are inclusive and the divisor counts existing samples only. The range -5 to 10
  // covers three, giving (1 - 2 + 3) / 3 and an absolute mean of 2, and 1 to 2 gives 0.5 and 2.5.
  // Reversed ranges and those wholly outside the buffer give 0.
  const std::vector<Case> cases = {
      {-5, 10, 2.0 / 3, 2.0}, {0, 0, 1.0, 1.0}, {1, 2, 0.5, 2.5},
      {2, 1, 0.0, 0.0},       {5, 9, 0.0, 0.0}, {-4, -1, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(BufferStats::ComputeAvg(buf, c.startIdx, c.endIdx), c.expectedAvg) << c.startIdx;
    EXPECT_DOUBLE_EQ(BufferStats::ComputeAvgAbs(buf, c.startIdx, c.endIdx), c.expectedAvgAbs) << c.startIdx;
  }
  EXPECT_EQ(BufferStats::ComputeAvg(MakeBuf({1, 2, 3}), -5, 10), 2.0);
}

TEST(BufferStatsTest, FindMaxIndexTakesTheFirstOfEqualMaxima) {
  struct Case {
    std::vector<double> data;
    int expected;
  };
  // A sample must be strictly greater than the best so far, which starts at -1e15. That keeps the
  // first of two sevens, skips NaN, and returns -1 when even -1e15 is the largest value.
  const std::vector<Case> cases = {
      {{1, 7, 7, 2}, 1}, {{-2e15, -3e15}, -1}, {{}, -1}, {{kNaN, 3}, 1}, {{-1e15}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(BufferStats::FindMaxIndex(MakeBuf(c.data)), c.expected);
}

TEST(BufferStatsTest, FindMaxIndexShiftRoundsHalvesAwayFromZero) {
  struct Case {
    int max0;
    int max1;
    int step;
    int expected;
  };
  // The distance between the peaks is rounded to a multiple of step. With step 2, 5 / 2 = 2.5
  // rounds to 3 and gives 6, and the reverse direction gives -6; step 4 gives 4. A step of 0
  // returns the distance unrounded.
  const std::vector<Case> cases = {
      {3, 8, 1, 5}, {3, 8, 2, 6}, {3, 8, 4, 4}, {8, 3, 2, -6}, {3, 8, 0, 5}, {3, 3, 4, 0},
  };
  for (const Case& c : cases) {
    std::vector<double> data0(10, 0.0), data1(10, 0.0);
    // A single 1 among zeros fixes where the maximum is found.
    data0[c.max0] = 1.0;
    data1[c.max1] = 1.0;
    EXPECT_EQ(BufferStats::FindMaxIndexShift(MakeBuf(data0), MakeBuf(data1), c.step), c.expected)
        << c.max0 << " -> " << c.max1 << " step " << c.step;
  }
  // An empty buffer counts with index -1.
  EXPECT_EQ(BufferStats::FindMaxIndexShift(WDL_TypedBuf<double>(), MakeBuf({0, 0, 5}), 1), 3);
}

TEST(BufferStatsTest, ElementWiseMaxResizesToTheNewBuffer) {
  struct Case {
    std::vector<double> maxBuf;
    std::vector<double> buf;
    std::vector<double> expected;
  };
  // Grown elements are copied, not compared with zero, which is why -3 survives in the third row.
  const std::vector<Case> cases = {
      {{1, 5, 3}, {2, 4, 3}, {2, 5, 3}},
      {{1, 5, 3}, {0, 9}, {1, 9}},    // shrinks, keeping its leading values
      {{1}, {0, -3, 2}, {1, -3, 2}},  // grown elements take the new samples
      {{1, 2}, {}, {}},
  };
  for (const Case& c : cases) {
    WDL_TypedBuf<double> maxBuf = MakeBuf(c.maxBuf);
    BufferStats::ComputeMax(&maxBuf, MakeBuf(c.buf));
    EXPECT_EQ(ToVector(maxBuf), c.expected);
  }
}

// A raw array carries no length, so maxBuf sets the count and the 100 stays unused. The caller
// must supply at least that many values.
TEST(BufferStatsTest, ElementWiseMaxWithARawArrayKeepsTheSize) {
  WDL_TypedBuf<double> maxBuf = MakeBuf({1, 5});
  const double raw[3] = {3, 2, 100};
  BufferStats::ComputeMax(&maxBuf, raw);
  EXPECT_EQ(ToVector(maxBuf), (std::vector<double>{3, 5}));
  WDL_TypedBuf<double> empty;
  BufferStats::ComputeMax(&empty, raw);
  EXPECT_EQ(empty.GetSize(), 0);
}

TEST(BufferStatsTest, ZeroTestsCountAValueAtTheThresholdAsZero) {
  struct Case {
    std::vector<double> data;
    bool expected;
  };
  const std::vector<Case> cases = {
      {{1e-16, -1e-16}, true},
      {{1.1e-16}, false},
      {{0, 0, -2e-16}, false},
      {{}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BufferStats::IsAllZero(MakeBuf(c.data)), c.expected);
    EXPECT_EQ(BufferStats::IsAllZero(c.data.data(), static_cast<int>(c.data.size())), c.expected);
  }
  // A null pointer counts as all zero, whatever the count says.
  EXPECT_TRUE(BufferStats::IsAllZero(nullptr, 5));
}

TEST(BufferStatsTest, ZeroTestWithToleranceUsesTheGivenEps) {
  EXPECT_TRUE(BufferStats::IsAllZero(MakeBuf({0.5, -0.5}), 0.5));
  EXPECT_FALSE(BufferStats::IsAllZero(MakeBuf({0.5, -0.51}), 0.5));
  EXPECT_TRUE(BufferStats::IsAllZero(WDL_TypedBuf<double>(), 0.0));
}

TEST(BufferStatsTest, ComplexZeroTestLooksAtBothParts) {
  struct Case {
    FftComplex value;
    bool expected;
  };
  const std::vector<Case> cases = {
      {{1e-16, -1e-16}, true},
      {{2e-16, 0}, false},
      {{0, -2e-16}, false},
  };
  for (const Case& c : cases) {
    WDL_TypedBuf<FftComplex> buf;
    // The leading zero makes the answer depend on the second element, so a test that stopped after
    // the first would fail.
    buf.Add(FftComplex{0, 0});
    buf.Add(c.value);
    EXPECT_EQ(BufferStats::IsAllZero(buf), c.expected);
  }
  EXPECT_TRUE(BufferStats::IsAllZero(WDL_TypedBuf<FftComplex>()));
}

// An empty list and an empty buffer within a list both count as zero. One sample of 1e-15 in the
// last buffer is enough to change the answer.
TEST(BufferStatsTest, ListZeroTestNeedsEveryBufferZero) {
  ChannelBufferList list;
  EXPECT_TRUE(BufferStats::IsAllZero(list));
  list.push_back(MakeBuf({0, 0}));
  list.push_back(WDL_TypedBuf<double>());
  EXPECT_TRUE(BufferStats::IsAllZero(list));
  list.push_back(MakeBuf({0, 1e-15}));
  EXPECT_FALSE(BufferStats::IsAllZero(list));
}

TEST(BufferStatsTest, EqualityNeedsEqualSizesAndValuesWithinTheTolerance) {
  struct Case {
    std::vector<double> buf0;
    std::vector<double> buf1;
    bool expected;
  };
  // The default tolerance is inclusive: a difference of 1e-15 is still equal, 2e-15 is not.
  const std::vector<Case> cases = {
      {{1, 2}, {1, 2, 3}, false},
      {{0, 2}, {1e-15, 2}, true},
      {{0, 2}, {2e-15, 2}, false},
      {{}, {}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(BufferStats::IsEqual(MakeBuf(c.buf0), MakeBuf(c.buf1)), c.expected);

  EXPECT_TRUE(BufferStats::IsEqual(MakeBuf({1, 2}), MakeBuf({1.5, 2}), 0.5));
  EXPECT_FALSE(BufferStats::IsEqual(MakeBuf({1, 2}), MakeBuf({1.6, 2}), 0.5));
  // Different sizes are unequal even when the tolerance would cover every value.
  EXPECT_FALSE(BufferStats::IsEqual(MakeBuf({1}), MakeBuf({1, 1}), 10.0));
}

TEST(BufferStatsTest, SimilarityIsOneMinusTheClampedFourthRootDistance) {
  struct Case {
    std::vector<double> buf0;
    std::vector<double> buf1;
    double expected;
  };
  // The distance is the fourth root of the mean fourth power of the differences. For {0, 0} and
  // {1, 0} the mean is 0.5, whose fourth root is about 0.841, so the similarity is about 0.159.
  // Empty input gives NaN, not 1.
  const std::vector<Case> cases = {
      {{1, 2, 3}, {1, 2, 3}, 1.0},
      {{0, 0}, {2, 2}, 0.0},      // distance 2 is clamped to 1
      {{0, 0}, {0.5, 0.5}, 0.5},  // fourth root of 0.0625
      {{0, 0}, {1, 0}, 1.0 - std::pow(0.5, 0.25)},
      {{}, {}, kNaN},
  };
  for (const Case& c : cases) {
    // One count serves both arrays, so the two lists in a row must have the same length.
    ExpectSame(BufferStats::ComputeSimilarity(c.buf0.data(), c.buf1.data(), static_cast<int>(c.buf0.size())),
               c.expected, "similarity");
  }
}
