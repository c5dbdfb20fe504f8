#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "signal/ParamSmoother.h"

namespace {

// Until the first step after construction or a reset, a target is taken at once.
struct FreshCase {
  const char* name;
  std::function<void(ParamSmoother&)> prepare;
};

// By name: the bytes of a record would show its padding.
void PrintTo(const FreshCase& c, std::ostream* os) { *os << c.name; }

class ParamSmootherFreshTest : public ::testing::TestWithParam<FreshCase> {};

TEST_P(ParamSmootherFreshTest, TargetBeforeFirstStepIsTakenAtOnceAndFirstStepIsStable) {
  ParamSmoother smoother(10, 0.0, 0.999);
  GetParam().prepare(smoother);

  smoother.SetTargetValue(1.0);
  EXPECT_EQ(smoother.GetCurrentValue(), 1.0);

  smoother.Update();
  EXPECT_EQ(smoother.GetCurrentValue(), 1.0);
  EXPECT_TRUE(smoother.IsStable());
}

INSTANTIATE_TEST_SUITE_P(
    AfterEachRestart, ParamSmootherFreshTest,
    ::testing::Values(FreshCase{"ValuedConstructor", [](ParamSmoother&) {}},
                      FreshCase{"DefaultConstructor", [](ParamSmoother& s) { s = ParamSmoother(); }},
                      FreshCase{"ResetAfterUse",
                                [](ParamSmoother& s) {
                                  s.Update();
                                  s.SetTargetValue(3.0);
                                  s.Update();
                                  s.Reset();
                                }},
                      FreshCase{"ResetToValueAfterUse",
                                [](ParamSmoother& s) {
                                  s.Update();
                                  s.SetTargetValue(3.0);
                                  s.Update();
                                  s.ResetToValue(-60.0);
                                }}),
    [](const ::testing::TestParamInfo<FreshCase>& info) { return std::string(info.param.name); });

// One step from a settled start value towards a new target.
struct StepCase {
  const char* name;
  int precision;
  double coeff;
  double start;
  double target;
  double expected;  // NaN: the value is expected to be NaN
  double tolerance;
  bool stable;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class ParamSmootherStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(ParamSmootherStepTest, StepBlendsAndSnapsOnlyWhenTheStepIsBelowThreshold) {
  const StepCase& c = GetParam();
  ParamSmoother smoother(c.precision, c.start, c.coeff);
  smoother.Update();  // ends the jump phase
  smoother.SetTargetValue(c.target);
  smoother.Update();

  if (std::isnan(c.expected)) {
    EXPECT_TRUE(std::isnan(smoother.GetCurrentValue()));
  } else {
    EXPECT_NEAR(smoother.GetCurrentValue(), c.expected, c.tolerance);
  }
  EXPECT_EQ(smoother.IsStable(), c.stable);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, ParamSmootherStepTest,
    ::testing::Values(
        // 0.001 * 2 + 1 * 0.999
        StepCase{"BlendsTowardsTarget", 10, 0.999, 1.0, 2.0, 1.001, 1e-12, false},
        // Step 5e-11 < 1e-10 although 5e-8 remain: snaps exactly.
        StepCase{"SmallStepSnapsToTarget", 10, 0.999, 1.0, 1.0 + 5e-8, 1.0 + 5e-8, 0.0, true},
        // The step is almost 1 though only 1e-12 remains: not stable, no snap.
        StepCase{"LargeStepCloseToTargetIsNotStable", 10, 1e-12, 0.0, 1.0, 1.0 - 1e-12, 1e-15, false},
        StepCase{"CoefficientOneSnapsAtOnce", 10, 1.0, 1.0, 2.0, 2.0, 0.0, true},
        StepCase{"CoefficientZeroReachesTargetButIsNotStable", 10, 0.0, 1.0, 2.0, 2.0, 0.0, false},
        StepCase{"NaNStepIsNotStable", 10, 0.999, 1.0, kNaN, kNaN, 0.0, false},
        // 10^-400 underflows to 0: even a zero step is not below it.
        StepCase{"UnderflowingThresholdNeverStable", 400, 0.5, 1.0, 1.0, 1.0, 0.0, false},
        // Meter smoother: 0.1 * -20 + -60 * 0.9
        StepCase{"MeterCoefficient", 10, 0.9, -60.0, -20.0, -56.0, 1e-12, false}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(ParamSmootherTest, SettlesExactlyOnTargetAndStaysStable) {
  ParamSmoother smoother(10, 1.0, 0.999);
  smoother.Update();
  smoother.SetTargetValue(2.0);

  int steps = 0;
  do {
    smoother.Update();
    steps++;
  } while (!smoother.IsStable() && steps < 100000);

  // 0.999^k falls below 1e-7 after about 16110 steps.
  EXPECT_GT(steps, 16000);
  EXPECT_LT(steps, 16200);
  EXPECT_EQ(smoother.GetCurrentValue(), 2.0);
  smoother.Update();
  EXPECT_TRUE(smoother.IsStable());
  EXPECT_EQ(smoother.GetCurrentValue(), 2.0);
}

TEST(ParamSmootherTest, NewTargetAfterAStepOnlyMovesTheTarget) {
  ParamSmoother smoother(10, 0.0, 0.999);
  smoother.Update();
  smoother.SetTargetValue(1.0);
  EXPECT_EQ(smoother.GetCurrentValue(), 0.0);
  EXPECT_TRUE(smoother.IsStable());  // kept from the last step until the next one
}

TEST(ParamSmootherTest, ResetGoesBackToZero) {
  ParamSmoother smoother(10, 4.0, 0.999);
  smoother.Update();
  smoother.SetTargetValue(8.0);
  smoother.Update();
  smoother.Reset();
  EXPECT_EQ(smoother.GetCurrentValue(), 0.0);
  EXPECT_FALSE(smoother.IsStable());
  smoother.Update();
  EXPECT_EQ(smoother.GetCurrentValue(), 0.0);
}

TEST(ParamSmootherTest, SetSmoothCoeffChangesTheBlendWeight) {
  ParamSmoother smoother(10, 0.0, 0.999);
  smoother.Update();
  smoother.SetSmoothCoeff(0.5);
  smoother.SetTargetValue(1.0);
  smoother.Update();
  EXPECT_EQ(smoother.GetCurrentValue(), 0.5);
}

TEST(ParamSmootherTest, DefaultConstructorStartsAtZero) {
  ParamSmoother smoother;
  EXPECT_EQ(smoother.GetCurrentValue(), 0.0);
  EXPECT_FALSE(smoother.IsStable());
  // Default coefficient 0.9: 0.1 * 10 + 0 * 0.9 after the first step.
  smoother.Update();
  smoother.SetTargetValue(10.0);
  smoother.Update();
  EXPECT_NEAR(smoother.GetCurrentValue(), 1.0, 1e-12);
}

// A block of steps gives what as many single steps give: every value, the
// stable flag and the state that the next block starts from. Over random
// targets, including those whose own step is not stable (huge values, NaN,
// a threshold that underflows), where no value may be held.
struct BlockCase {
  const char* name;
  int precision;
  double coeff;
  std::vector<double> targets;  // drawn from at random, one per block or none
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class ParamSmootherBlockTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ParamSmootherBlockTest, BlockOfStepsEqualsSingleStepsBitForBit) {
  const BlockCase& c = GetParam();
  ParamSmoother single(c.precision, 0.0, c.coeff);
  ParamSmoother block(c.precision, 0.0, c.coeff);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> frames(0, 3000);
  std::uniform_int_distribution<size_t> pick(0, c.targets.size() * 2);
  const auto sameBits = [](double a, double b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
  for (int b = 0; b < 400; ++b) {
    const size_t which = pick(random);
    if (which < c.targets.size()) {
      single.SetTargetValue(c.targets[which]);
      block.SetTargetValue(c.targets[which]);
    }
    if (b % 97 == 0) {
      single.ResetToValue(1.0);
      block.ResetToValue(1.0);
    }
    const int n = frames(random);
    std::vector<double> expected(n), got(n, -7.0);
    for (int i = 0; i < n; ++i) {
      single.Update();
      expected[i] = single.GetCurrentValue();
    }
    block.Process(
        n, [&](int i, double value) { got[i] = value; },
        [&](int from, int to, double value) { std::fill(got.begin() + from, got.begin() + to, value); });
    for (int i = 0; i < n; ++i) ASSERT_TRUE(sameBits(got[i], expected[i])) << "block " << b << " step " << i;
    ASSERT_TRUE(sameBits(block.GetCurrentValue(), single.GetCurrentValue())) << b;
    ASSERT_EQ(block.IsStable(), single.IsStable()) << b;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParamSmootherBlockTest,
    ::testing::Values(
        BlockCase{"GainRange", 10, 0.999, {0.001, 1.0, 1.9952623149688522, 999.999999999863, 0.0, -0.0}},
        BlockCase{"HugeTargetsNeverHold", 10, 0.999, {1e12, -3e15, 1.0}},
        BlockCase{"NaNTarget", 10, 0.999, {kNaN, 2.0}},
        BlockCase{"UnderflowingThreshold", 400, 0.9, {1.0, -60.0}},
        BlockCase{"CoefficientOne", 10, 1.0, {1.0, 5.0}}, BlockCase{"CoefficientZero", 10, 0.0, {1.0, 5.0}},
        BlockCase{"Meter", 10, 0.9, {-60.0, -3.01, -12.04, 0.0}}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

}  // namespace
