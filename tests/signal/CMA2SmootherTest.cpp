/*
 * Checks that CMA2Smoother runs the same moving average twice, the second pass reading the output
 * of the first. The static ProcessOne forms treat one block on its own with centred windows, while
 * Process on an object averages trailing samples and keeps state between calls. The tests of that
 * state compare a used smoother with a fresh one given the same input.
 */
#include <gtest/gtest.h>

#include <vector>

#include "signal/CMA2Smoother.h"
#include "tests/signal/BufferTestHelpers.h"

TEST(CMA2SmootherTest, ProcessOneRunsTwoCentredAveragesInCascade) {
  const std::vector<double> data = {1, 2, 3, 4, 5, 6};
  // First stage: 1.5 2.5 3.5 4.5 5.5 6.0; second: means of neighbours, the
  // end mirrored with the last value repeated.
  const std::vector<double> expected = {2.0, 3.0, 4.0, 5.0, 5.75, 6.0};
  std::vector<double> out(6, -99.0);
  ASSERT_TRUE(CMA2Smoother::ProcessOne(data.data(), out.data(), 6, 2));
  for (int j = 0; j < 6; j++) EXPECT_NEAR(out[j], expected[j], 1e-12) << "index " << j;

  // The buffer form has to match the pointer form bit for bit, hence the exact comparison here
  // after the tolerant one above.
  WDL_TypedBuf<double> smoothed;
  ASSERT_TRUE(CMA2Smoother::ProcessOne(MakeBuf(data), &smoothed, 2));
  ASSERT_EQ(smoothed.GetSize(), 6);
  for (int j = 0; j < 6; j++) EXPECT_EQ(smoothed.Get()[j], out[j]);
}

TEST(CMA2SmootherTest, ProcessOneRefusesWindowsBelowTwoAndShortBlocks) {
  const std::vector<double> data = {1, 2, 3};
  struct Case {
    int nFrames;
    int windowSize;
  };
  for (const Case& c : std::vector<Case>{{3, 1}, {3, 0}, {3, 4}, {0, 2}}) {
    // The filler -7 shows that a refused call writes nothing: {3, 4} has a window wider than the
    // block, {0, 2} has no samples.
    std::vector<double> out(3, -7.0);
    EXPECT_FALSE(CMA2Smoother::ProcessOne(data.data(), out.data(), c.nFrames, c.windowSize)) << c.windowSize;
    EXPECT_EQ(out, std::vector<double>(3, -7.0));
  }
}

TEST(CMA2SmootherTest, BufferFormSizesTheOutputToTheDataEvenWhenItFails) {
  struct Case {
    std::vector<double> data;
    int windowSize;
    bool expectedResult;
  };
  const std::vector<Case> cases = {
      {{1}, 2, false},
      {{1, 2, 3}, 1, false},
      {{}, 2, false},
      {{1, 2, 3, 4}, 2, true},
  };
  for (const Case& c : cases) {
    // Five old entries match none of the data sizes 1, 3, 0 and 4, so an output that was not
    // resized is noticed in the failing cases too.
    WDL_TypedBuf<double> smoothed = MakeBuf({9, 9, 9, 9, 9});
    EXPECT_EQ(CMA2Smoother::ProcessOne(MakeBuf(c.data), &smoothed, c.windowSize), c.expectedResult);
    EXPECT_EQ(smoothed.GetSize(), static_cast<int>(c.data.size()));
  }
}

TEST(CMA2SmootherTest, ProcessStreamsTwoStagesInCascade) {
  const std::vector<double> data = {2, 4, 6, 8};
  // First stage: trailing means 1 3 5 7; second stage: 0.5 2 4 6.
  const std::vector<double> expected = {0.5, 2, 4, 6};
  // Zeros stand before the stream in both stages, so the first output is ((0 + 2) / 2 + 0) / 2 =
  // 0.5.
  CMA2Smoother smoother(4, 2);
  std::vector<double> out(4, -99.0);
  ASSERT_TRUE(smoother.Process(data.data(), out.data(), 4));
  for (int j = 0; j < 4; j++) EXPECT_NEAR(out[j], expected[j], 1e-12) << "index " << j;
}

TEST(CMA2SmootherTest, ProcessWithNullDataFailsAndLeavesTheStreamUntouched) {
  const std::vector<double> data = {2, 4, 6, 8};
  CMA2Smoother fresh(4, 2);
  std::vector<double> expected(4);
  ASSERT_TRUE(fresh.Process(data.data(), expected.data(), 4));

  CMA2Smoother smoother(4, 2);
  std::vector<double> out(4, -7.0);
  EXPECT_FALSE(smoother.Process(nullptr, out.data(), 4));
  EXPECT_EQ(out, std::vector<double>(4, -7.0));
  // Had the failed call advanced either stage, these outputs would differ from those of the fresh
  // smoother.
  ASSERT_TRUE(smoother.Process(data.data(), out.data(), 4));
  EXPECT_EQ(out, expected);
}

TEST(CMA2SmootherTest, ResetStartsBothStagesAfresh) {
  const std::vector<double> first = {5, -3, 2, 7, 1};
  const std::vector<double> data = {2, 4, 6, 8, 3};
  CMA2Smoother fresh(5, 3);
  std::vector<double> expected(5);
  ASSERT_TRUE(fresh.Process(data.data(), expected.data(), 5));

  CMA2Smoother smoother(5, 3);
  std::vector<double> out(5);
  ASSERT_TRUE(smoother.Process(first.data(), out.data(), 5));
  smoother.Reset();
  ASSERT_TRUE(smoother.Process(data.data(), out.data(), 5));
  EXPECT_EQ(out, expected);
}
