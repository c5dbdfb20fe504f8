#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "signal/CMASmoother.h"

namespace {

struct OneShotCase {
  std::vector<double> data;
  int windowSize;
  std::vector<double> expected;
};

// Reads the running mean without changing it: a pass over three zeros with
// window 2 appends exactly the starting mean.
double RunningMeanOf(CMASmoother* smoother) {
  WDL_TypedBuf<double> zeros;
  zeros.Add(nullptr, 3);
  WDL_TypedBuf<double> out;
  EXPECT_TRUE(smoother->ComputeRunningMean(zeros, &out, 2));
  EXPECT_EQ(out.GetSize(), 1);
  return out.GetSize() == 1 ? out.Get()[0] : std::numeric_limits<double>::quiet_NaN();
}

std::vector<double> TestSignal(int size) {
  std::vector<double> signal(size);
  for (int i = 0; i < size; i++) signal[i] = std::sin(i * 0.7) + 0.01 * i;
  return signal;
}

// Feeds signal in blocks of the given sizes (repeated, the last block cut to
// what is left); answers the concatenated outputs and whether every call
// delivered.
std::vector<double> StreamInBlocks(CMASmoother* smoother, const std::vector<double>& signal,
                                   const std::vector<int>& blockSizes, bool* allDelivered) {
  std::vector<double> out(signal.size(), -99.0);
  *allDelivered = true;
  int pos = 0;
  for (size_t k = 0; pos < static_cast<int>(signal.size()); k++) {
    int n = blockSizes[k % blockSizes.size()];
    if (n > static_cast<int>(signal.size()) - pos) n = static_cast<int>(signal.size()) - pos;
    if (!smoother->Process(signal.data() + pos, out.data() + pos, n)) *allDelivered = false;
    pos += n;
  }
  return out;
}

}  // namespace

TEST(CMASmootherTest, ProcessOneGivesTheCentredMirroredAverage) {
  const std::vector<OneShotCase> cases = {
      {{1, 2, 3, 4, 5, 6}, 2, {1.5, 2.5, 3.5, 4.5, 5.5, 6.0}},
      {{1, 2, 3, 4, 5, 6}, 4, {2.0, 2.5, 3.5, 4.5, 5.25, 5.5}},
      {{1, 2, 3, 4, 5, 6}, 3, {1, 1, 5.0 / 3, 7.0 / 3, 3, 11.0 / 3}},
      {{1, 1, 1, 1, 1, 1}, 3, {2.0 / 3, 2.0 / 3, 2.0 / 3, 2.0 / 3, 2.0 / 3, 2.0 / 3}},
      {{1, 1, 1, 1, 1, 1}, 2, {1, 1, 1, 1, 1, 1}},
      // Blocks of exactly the window size: the mirror still reflects at both ends.
      {{1, 2, 3, 4}, 4, {2.0, 2.5, 3.25, 3.5}},
      {{1, 2, 3}, 3, {1, 1, 5.0 / 3}},
  };
  for (const OneShotCase& c : cases) {
    std::vector<double> out(c.data.size(), -99.0);
    ASSERT_TRUE(
        CMASmoother::ProcessOne(c.data.data(), out.data(), static_cast<int>(c.data.size()), c.windowSize));
    for (size_t j = 0; j < out.size(); j++) {
      EXPECT_NEAR(out[j], c.expected[j], 1e-12) << "w " << c.windowSize << " index " << j;
    }
  }
}

TEST(CMASmootherTest, ProcessOneOfFewerSamplesThanTheWindowFailsAndWritesNothing) {
  const double data[3] = {1, 2, 3};
  double out[3] = {-7, -7, -7};
  EXPECT_FALSE(CMASmoother::ProcessOne(data, out, 3, 4));
  EXPECT_FALSE(CMASmoother::ProcessOne(data, out, 0, 2));
  for (double v : out) EXPECT_EQ(v, -7);
}

TEST(CMASmootherTest, ConstantBlockRulePullsTheRunningMeanHalfwayToTheBlock) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<double> block;
    double expectedMean;  // from a running mean of 0
  };
  const std::vector<Case> cases = {
      {{3.0}, 1.5},                      // a one-sample block always counts as constant
      {{2, 2, 2}, 1.0},  {{2, 3}, 0.0},  // not constant: unchanged
      {{nan, nan}, 0.0},                 // a NaN never matches
      {{}, 0.0},
  };
  for (const Case& c : cases) {
    CMASmoother smoother(8, 4);
    smoother.UpdatePrevValue(c.block.data(), static_cast<int>(c.block.size()));
    EXPECT_EQ(RunningMeanOf(&smoother), c.expectedMean) << "block of " << c.block.size();
  }
}

TEST(CMASmootherTest, ConstantBlockRuleAppliesBeforeTheStreamingPass) {
  CMASmoother smoother(8, 5);
  // Running mean 1.6, then four ones pending: the rule brings it to 1.3 and the
  // four samples are too few for the window.
  const double start = 3.2;
  smoother.UpdatePrevValue(&start, 1);
  const std::vector<double> four(4, 1.0);
  double unused[4];
  ASSERT_FALSE(smoother.ProcessInternal(four.data(), unused, 4));

  const std::vector<double> eight(8, 1.0);
  std::vector<double> out(8, -99.0);
  ASSERT_TRUE(smoother.ProcessInternal(eight.data(), out.data(), 8));
  for (double v : out) EXPECT_DOUBLE_EQ(v, 1.15);
}

TEST(CMASmootherTest, FirstStreamingCallDeliversTrailingMeans) {
  struct Case {
    int windowSize;
    std::vector<double> expected;
  };
  const std::vector<double> data = {2, 4, 6, 8};
  // The window covers 2h samples divided by w, ending at the current sample;
  // the priming supplies zeros before the first.
  const std::vector<Case> cases = {
      {2, {1, 3, 5, 7}},                      // (x[i-1] + x[i]) / 2
      {3, {2.0 / 3, 2, 10.0 / 3, 14.0 / 3}},  // (x[i-1] + x[i]) / 3
      {4, {0.5, 1.5, 3, 5}},                  // (x[i-3] + ... + x[i]) / 4
  };
  for (const Case& c : cases) {
    CMASmoother smoother(4, c.windowSize);
    std::vector<double> out(4, -99.0);
    ASSERT_TRUE(smoother.Process(data.data(), out.data(), 4)) << "w " << c.windowSize;
    for (size_t j = 0; j < out.size(); j++) EXPECT_NEAR(out[j], c.expected[j], 1e-12) << "w " << c.windowSize;
  }
}

TEST(CMASmootherTest, StreamInBlocksEqualsOneCallOverTheWholeSignal) {
  const std::vector<double> signal = TestSignal(53);
  const std::vector<std::vector<int>> blockPlans = {{8}, {6}, {5}, {9, 6, 11, 7, 20}, {53}};
  for (int w : {4, 5}) {
    CMASmoother whole(53, w);
    std::vector<double> expected(53);
    ASSERT_TRUE(whole.Process(signal.data(), expected.data(), 53));
    for (const std::vector<int>& plan : blockPlans) {
      CMASmoother smoother(plan[0], w);
      bool allDelivered = false;
      const std::vector<double> out = StreamInBlocks(&smoother, signal, plan, &allDelivered);
      EXPECT_TRUE(allDelivered) << "w " << w << " first block " << plan[0];
      EXPECT_EQ(out, expected) << "w " << w << " first block " << plan[0];
    }
  }
}

TEST(CMASmootherTest, FirstBlocksShorterThanTheWindowWaitThenStayAligned) {
  const std::vector<double> signal = TestSignal(40);
  CMASmoother whole(40, 5);
  std::vector<double> expected(40);
  ASSERT_TRUE(whole.Process(signal.data(), expected.data(), 40));

  CMASmoother smoother(3, 5);
  std::vector<double> out(40, -99.0);
  EXPECT_FALSE(smoother.Process(signal.data(), out.data(), 3));
  EXPECT_EQ(out[0], -99.0);
  // From the next block on, output j belongs to input j of its block.
  for (int pos = 3; pos < 40; pos += 8) {
    const int n = pos + 8 <= 40 ? 8 : 40 - pos;
    ASSERT_TRUE(smoother.Process(signal.data() + pos, out.data() + pos, n));
  }
  for (int j = 3; j < 40; j++) EXPECT_NEAR(out[j], expected[j], 1e-12) << "index " << j;
}

TEST(CMASmootherTest, ResetStartsTheStreamAfresh) {
  const std::vector<double> signal = TestSignal(20);
  CMASmoother fresh(10, 4);
  std::vector<double> expected(10);
  ASSERT_TRUE(fresh.Process(signal.data(), expected.data(), 10));

  CMASmoother used(10, 4);
  std::vector<double> out(10);
  ASSERT_TRUE(used.Process(signal.data() + 10, out.data(), 10));
  used.Reset();
  ASSERT_TRUE(used.Process(signal.data(), out.data(), 10));
  EXPECT_EQ(out, expected);
}

TEST(CMASmootherTest, ComputeRunningMeanAppendsAndCarriesTheMean) {
  WDL_TypedBuf<double> data;
  const double values[5] = {1, 2, 3, 4, 5};
  data.Add(values, 5);
  WDL_TypedBuf<double> smoothed;
  smoothed.Add(9.0);

  CMASmoother smoother(5, 2);
  ASSERT_TRUE(smoother.ComputeRunningMean(data, &smoothed, 2));
  ASSERT_TRUE(smoother.ComputeRunningMean(data, &smoothed, 2));
  const std::vector<double> expected = {9, 1, 2, 3, 4, 5, 6};
  ASSERT_EQ(smoothed.GetSize(), 7);
  for (int i = 0; i < 7; i++) EXPECT_DOUBLE_EQ(smoothed.Get()[i], expected[i]);
}

TEST(CMASmootherTest, ComputeRunningMeanOfShortDataFailsOrAddsNothing) {
  WDL_TypedBuf<double> data;
  data.Add(nullptr, 4);
  WDL_TypedBuf<double> smoothed;
  CMASmoother smoother(4, 4);
  EXPECT_FALSE(smoother.ComputeRunningMean(data, &smoothed, 5));  // fewer samples than w
  EXPECT_TRUE(smoother.ComputeRunningMean(data, &smoothed, 4));   // h >= L - h: nothing to add
  EXPECT_EQ(smoothed.GetSize(), 0);
}
