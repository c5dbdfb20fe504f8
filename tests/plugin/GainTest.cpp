// The gain as a host drives it: its factors, its ramp, the last value of a
// block's queue, and host values outside [0, 1].

#include <limits>

#include "tests/plugin/PluginTest.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {
namespace {

// Feeds 1.0 into both channels, so that the output is the gain itself, and compares it with
// GainFactor and SmootherStep. Values arrive through a block's queue or through the controller.
// The smoother takes its target at once until its first step and ramps from then on, so a test
// that wants a ramp calls SettleAtUnity before it changes the gain. SetUp has used up the opening
// fade by then.
class GainTest : public PluginTest, public ::testing::WithParamInterface<SymbolicSampleSizes> {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    mPlug = MakeStarted(2, Size(), 4096);
    ConsumeFade(*mPlug, Size(), 2);
  }

  SymbolicSampleSizes Size() const { return GetParam(); }

  // A stereo block of 1.0 on both inputs: its outputs are the gain of each frame.
  std::unique_ptr<ProcessBlock> UnitBlock(int frames) {
    auto block = std::make_unique<ProcessBlock>(Size(), 2, 2, frames);
    block->FillInput(0, 1.0);
    block->FillInput(1, 1.0);
    return block;
  }

  // Starts the smoother at 0 dB, so that what follows ramps.
  void SettleAtUnity() {
    auto block = UnitBlock(1);
    ASSERT_EQ(mPlug->Process(*block), kResultOk);
  }

  // Gives the factor itself while the smoother has not started, and otherwise the gain one step on
  // from where it stands.
  double GainAfterFirstFrame(double normalized) {
    auto block = UnitBlock(1);
    block->InputChanges().Add(kGainId, 0, normalized);
    EXPECT_EQ(mPlug->Process(*block), kResultOk);
    return block->Output(0, 0);
  }

  std::unique_ptr<PluginInstance> mPlug;
};

TEST_P(GainTest, TheFirstTargetIsTakenAtOnceWithTheExactFactor) {
  struct Case {
    double dB;
    double factor;
  };
  // These are the plug-in's own factors, not the ideal ones: -60 dB gives 0.001000000000000137,
  // and EXPECT_DOUBLE_EQ is narrow enough to tell that from 0.001.
  const Case cases[] = {
      {-60.0, 0.001000000000000137}, {60.0, 999.999999999863}, {0.0, 1.0}, {6.0, 1.9952623149688522}};
  for (const Case& c : cases) {
    auto plug = MakeStarted(2, Size(), 64);
    SendParam(*plug, Size(), 2, kGainId, GainNormalized(c.dB));
    ConsumeFade(*plug, Size(), 2);
    ProcessBlock block(Size(), 2, 2, 8);
    block.FillInput(0, 1.0);
    block.FillInput(1, 1.0);
    ASSERT_EQ(plug->Process(block), kResultOk);
    for (int ch = 0; ch < 2; ++ch) {
      // Frame 7 is the last of the block. A gain ramping from 1.0 towards 1000 would have reached
      // only about 9 after eight steps.
      if (Size() == kSample64) {
        EXPECT_DOUBLE_EQ(block.Output(ch, 7), c.factor) << c.dB;
      } else {
        EXPECT_FLOAT_EQ(static_cast<float>(block.Output(ch, 7)), static_cast<float>(c.factor)) << c.dB;
      }
    }
  }
}

TEST_P(GainTest, AChangeRampsByATenthOfAPercentPerSampleWithOneFactorForBothChannels) {
  SettleAtUnity();
  const int frames = 3000;
  auto block = UnitBlock(frames);
  block->InputChanges().Add(kGainId, 0, GainNormalized(6.0));
  ASSERT_EQ(mPlug->Process(*block), kResultOk);
  const double target = GainFactor(6.0);
  double gain = 1.0;
  for (int i = 0; i < frames; ++i) {
    // The expected gain runs on in double and is not taken from the output, so the rounding of
    // 32-bit samples does not add up.
    gain = SmootherStep(gain, target);
    ASSERT_NEAR(block->Output(0, i), gain, Tolerance(Size(), gain)) << i;
    // Exact equality shows that the smoother steps once per frame: a step per channel would put
    // the second channel ahead.
    ASSERT_EQ(block->Output(1, i), block->Output(0, i)) << i;
  }
  EXPECT_GT(block->Output(0, 0), 1.0);
  // After 3000 steps 0.999^3000, about 5 % of the way, is still left.
  EXPECT_LT(block->Output(0, frames - 1), target);
}

TEST_P(GainTest, TheRampSettlesExactlyOnTheTarget) {
  SettleAtUnity();
  auto block = UnitBlock(4096);
  block->InputChanges().Add(kGainId, 0, GainNormalized(6.0));
  ASSERT_EQ(mPlug->Process(*block), kResultOk);
  // From 1.0 the step falls below 10^-10, where the gain snaps to the target, after about 16100
  // frames. Seven blocks of 4096 make 28672, which leaves a margin.
  for (int i = 0; i < 6; ++i) {
    block = UnitBlock(4096);
    ASSERT_EQ(mPlug->Process(*block), kResultOk);
  }
  const double target = Size() == kSample64 ? GainFactor(6.0) : static_cast<float>(GainFactor(6.0));
  EXPECT_EQ(block->Output(0, 4095), target);
}

TEST_P(GainTest, OnlyTheLastPointOfAQueueCountsAndItActsFromTheBlocksStart) {
  using Points = std::vector<std::pair<int32, double>>;
  // The earlier points hold extreme values, so using one of them would change the output clearly.
  // The point at 511 lies on the last frame and must still act from frame 0.
  const Points cases[] = {
      {{0, GainNormalized(6.0)}},
      {{0, 0.0}, {100, 1.0}, {300, GainNormalized(6.0)}},
      {{511, GainNormalized(6.0)}},
      {{7, 1.0}, {8, GainNormalized(6.0)}},
  };
  std::vector<double> reference;
  for (const Points& points : cases) {
    // A new plug-in for each case lets each ramp start from the same 0 dB, so the outputs can be
    // compared exactly.
    auto plug = MakeStarted(2, Size(), 512);
    ConsumeFade(*plug, Size(), 2);
    ProcessBlock settle(Size(), 2, 2, 1);
    ASSERT_EQ(plug->Process(settle), kResultOk);
    ProcessBlock block(Size(), 2, 2, 512);
    block.FillInput(0, 1.0);
    block.FillInput(1, 1.0);
    for (const auto& point : points) block.InputChanges().Add(kGainId, point.first, point.second);
    ASSERT_EQ(plug->Process(block), kResultOk);
    if (reference.empty()) {
      reference = block.OutputChannel(0);
      // Ties the reference to a known value, one step from 1.0 or about 1.000995. Otherwise the
      // cases could agree on a wrong ramp.
      EXPECT_NEAR(reference[0], SmootherStep(1.0, GainFactor(6.0)), Tolerance(Size(), 1.0));
    } else {
      EXPECT_EQ(block.OutputChannel(0), reference) << points.size() << " points";
    }
  }
}

TEST_P(GainTest, HostValuesOutsideTheRangeAreBoundedAndNaNIsIgnored) {
  struct Case {
    double sent;
    double normalized;  // what the parameter holds afterwards
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // NaN follows 0.25, which is neither an end of the range nor the default 0.5, so a reset or a
  // bound would be noticed.
  const Case cases[] = {{1.5, 1.0}, {-0.5, 0.0}, {inf, 1.0}, {-inf, 0.0}, {0.25, 0.25}, {nan, 0.25}};
  for (const Case& c : cases) {
    SendParam(*mPlug, Size(), 2, kGainId, c.sent);
    EXPECT_EQ(mPlug->Controller()->getParamNormalized(kGainId), c.normalized) << c.sent;
  }
  // The ignored NaN left the smoother's target alone: its first frame is a plain number.
  const double out = GainAfterFirstFrame(nan);
  EXPECT_FALSE(std::isnan(out));
  // 0.25 of the 120 dB range is -60 + 30 = -30 dB. The first frame is already there because
  // SettleAtUnity was not called and the smoother has yet to start.
  EXPECT_NEAR(out, GainFactor(-30.0), Tolerance(Size(), 1.0));
}

TEST_P(GainTest, ControllerValuesAreBoundedNaNRefusedAndTheGainFollows) {
  SettleAtUnity();
  IEditController* controller = mPlug->Controller();
  EXPECT_EQ(controller->setParamNormalized(kGainId, 2.0), kResultOk);
  EXPECT_EQ(controller->getParamNormalized(kGainId), 1.0);
  EXPECT_NE(controller->setParamNormalized(kGainId, std::numeric_limits<double>::quiet_NaN()), kResultOk);
  EXPECT_EQ(controller->getParamNormalized(kGainId), 1.0);
  // No block has run since the value 2.0, so the ramp below starts at 1.0 and heads for 6 dB only.
  EXPECT_EQ(controller->setParamNormalized(kGainId, GainNormalized(6.0)), kResultOk);
  auto block = UnitBlock(1);
  ASSERT_EQ(mPlug->Process(*block), kResultOk);
  const double expected = SmootherStep(1.0, GainFactor(6.0));
  EXPECT_NEAR(block->Output(0, 0), expected, Tolerance(Size(), expected));
}

TEST_P(GainTest, PresetChangeRestoresTheDefaultGain) {
  SendParam(*mPlug, Size(), 2, kGainId, 1.0);
  SendParam(*mPlug, Size(), 2, kPresetId, 0.0);
  // The default 0.5 is the middle of the range: -60 + 0.5 * 120 = 0 dB.
  EXPECT_DOUBLE_EQ(mPlug->Controller()->getParamNormalized(kGainId), 0.5);
  // A value past the last preset selects none and changes nothing.
  SendParam(*mPlug, Size(), 2, kGainId, 1.0);
  SendParam(*mPlug, Size(), 2, kPresetId, 1.0);
  EXPECT_EQ(mPlug->Controller()->getParamNormalized(kGainId), 1.0);
}

INSTANTIATE_TEST_SUITE_P(SampleSizes, GainTest, ::testing::Values(kSample32, kSample64),
                         [](const ::testing::TestParamInfo<SymbolicSampleSizes>& info) {
                           return std::string(info.param == kSample32 ? "F32" : "F64");
                         });

}  // namespace
}  // namespace cvmtest
