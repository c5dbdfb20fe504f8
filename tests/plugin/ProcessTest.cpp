// Audio through IAudioProcessor::process: sample sizes, channel layouts,
// block sizes, and the blocks hosts send without audio or with holes in it.

#include <tuple>

#include "tests/plugin/PluginTest.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {
namespace {

// Sample size, channels (mono or stereo), block size.
using Layout = std::tuple<SymbolicSampleSizes, int, int>;

class ProcessLayoutTest : public PluginTest, public ::testing::WithParamInterface<Layout> {
 protected:
  SymbolicSampleSizes Size() const { return std::get<0>(GetParam()); }
  int Channels() const { return std::get<1>(GetParam()); }
  int Frames() const { return std::get<2>(GetParam()); }
};

TEST_P(ProcessLayoutTest, UnityGainPassesNoiseUnchanged) {
  auto plug = MakeStarted(Channels(), Size());
  ConsumeFade(*plug, Size(), Channels());
  ProcessBlock block(Size(), Channels(), Channels(), Frames());
  block.FillInputsWithNoise(0.9, 7);
  ASSERT_EQ(plug->Process(block), kResultOk);
  for (int c = 0; c < Channels(); ++c) {
    for (int i = 0; i < Frames(); ++i) ASSERT_EQ(block.Output(c, i), block.Input(c, i)) << c << ":" << i;
  }
}

TEST_P(ProcessLayoutTest, SilenceStaysSilentAtAnyGain) {
  auto plug = MakeStarted(Channels(), Size());
  SendParam(*plug, Size(), Channels(), kGainId, 1.0);
  ProcessBlock block(Size(), Channels(), Channels(), Frames());
  block.FillOutput(0, 0.25);
  ASSERT_EQ(plug->Process(block), kResultOk);
  for (int c = 0; c < Channels(); ++c) {
    for (int i = 0; i < Frames(); ++i) ASSERT_EQ(block.Output(c, i), 0.0);
  }
}

TEST_P(ProcessLayoutTest, SettledGainScalesEverySample) {
  auto plug = MakeStarted(Channels(), Size());
  // Before the first processed frame the smoother takes a target at once.
  SendParam(*plug, Size(), Channels(), kGainId, GainNormalized(-6.0));
  ConsumeFade(*plug, Size(), Channels());
  ProcessBlock block(Size(), Channels(), Channels(), Frames());
  block.FillInputsWithNoise(0.5, 3);
  ASSERT_EQ(plug->Process(block), kResultOk);
  const double factor = GainFactor(-6.0);
  for (int c = 0; c < Channels(); ++c) {
    for (int i = 0; i < Frames(); ++i) {
      const double expected = block.Input(c, i) * factor;
      ASSERT_NEAR(block.Output(c, i), expected, Tolerance(Size(), expected)) << c << ":" << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SizesChannelsBlocks, ProcessLayoutTest,
                         ::testing::Combine(::testing::Values(kSample32, kSample64), ::testing::Values(1, 2),
                                            ::testing::Values(1, 7, 64, 512, 4096)),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                           return std::string(std::get<0>(info.param) == kSample32 ? "F32" : "F64") +
                                  (std::get<1>(info.param) == 1 ? "Mono" : "Stereo") +
                                  std::to_string(std::get<2>(info.param));
                         });

class ProcessTest : public PluginTest, public ::testing::WithParamInterface<SymbolicSampleSizes> {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    mPlug = MakeStarted(2, GetParam(), 512);
    SendParam(*mPlug, GetParam(), 2, kGainId, GainNormalized(6.0));
    ConsumeFade(*mPlug, GetParam(), 2);
    // The first frame ends the smoother's jump to its first target; later changes ramp.
    auto first = MarkedBlock(1);
    EXPECT_EQ(mPlug->Process(*first), kResultOk);
  }

  // A stereo block of 1.0 on both inputs and a marker on both outputs.
  std::unique_ptr<ProcessBlock> MarkedBlock(int frames) {
    auto block = std::make_unique<ProcessBlock>(GetParam(), 2, 2, frames);
    for (int c = 0; c < 2; ++c) {
      block->FillInput(c, 1.0);
      block->FillOutput(c, 0.125);
    }
    return block;
  }

  std::unique_ptr<PluginInstance> mPlug;
};

TEST_P(ProcessTest, BlocksWithoutAudioOnlyApplyTheirParameters) {
  struct Case {
    const char* name;
    void (*prepare)(ProcessBlock&);
  };
  const Case cases[] = {
      {"no buses", [](ProcessBlock& b) { b.SetNoBuses(); }},
      {"null channel arrays", [](ProcessBlock& b) { b.SetNullChannelArrays(true, true); }},
      {"null input array", [](ProcessBlock& b) { b.SetNullChannelArrays(true, false); }},
      {"null output array", [](ProcessBlock& b) { b.SetNullChannelArrays(false, true); }},
  };
  for (const Case& c : cases) {
    auto block = MarkedBlock(64);
    c.prepare(*block);
    block->InputChanges().Add(kGainId, 0, GainNormalized(-6.0));
    EXPECT_EQ(mPlug->Process(*block), kResultOk) << c.name;
    EXPECT_EQ(block->Output(0, 0), 0.125) << c.name;
  }
  // The change arrived, and no block above made a smoother step.
  auto probe = MarkedBlock(1);
  ASSERT_EQ(mPlug->Process(*probe), kResultOk);
  const double expected = SmootherStep(GainFactor(6.0), GainFactor(-6.0));
  EXPECT_NEAR(probe->Output(0, 0), expected, Tolerance(GetParam(), expected));
}

TEST_P(ProcessTest, AParameterFlushBlockChangesTheGainWithoutProcessing) {
  SendParam(*mPlug, GetParam(), 2, kGainId, GainNormalized(0.0));
  // The flush made no step: the ramp towards 0 dB starts with the next frame.
  auto block = MarkedBlock(1);
  ASSERT_EQ(mPlug->Process(*block), kResultOk);
  const double expected = SmootherStep(GainFactor(6.0), 1.0);
  EXPECT_NEAR(block->Output(0, 0), expected, Tolerance(GetParam(), expected));
}

TEST_P(ProcessTest, ZeroFrameBlockWithBuffersWritesNothingAndMakesNoStep) {
  auto empty = MarkedBlock(0);
  empty->InputChanges().Add(kGainId, 0, GainNormalized(-6.0));
  ASSERT_EQ(mPlug->Process(*empty), kResultOk);
  auto block = MarkedBlock(1);
  ASSERT_EQ(mPlug->Process(*block), kResultOk);
  const double expected = SmootherStep(GainFactor(6.0), GainFactor(-6.0));
  EXPECT_NEAR(block->Output(0, 0), expected, Tolerance(GetParam(), expected));
}

TEST_P(ProcessTest, MissingInputChannelZeroLeavesTheOutputsAsTheyWereOrUsesChannelOne) {
  // With input 0 missing, the copy of input 1 is the first main input: it
  // feeds output 0, and output 1 is not computed.
  auto block = MarkedBlock(8);
  block->SetNullChannel(kInput, 0);
  block->FillInput(1, 0.5);
  ASSERT_EQ(mPlug->Process(*block), kResultOk);
  const double factor = GainFactor(6.0);
  EXPECT_NEAR(block->Output(0, 7), 0.5 * factor, Tolerance(GetParam(), 0.5 * factor));
  EXPECT_EQ(block->Output(1, 7), 0.125);
}

TEST_P(ProcessTest, MissingOutputChannelOneLeavesOnlyOutputZeroComputed) {
  auto block = MarkedBlock(8);
  block->SetNullChannel(kOutput, 1);
  ASSERT_EQ(mPlug->Process(*block), kResultOk);
  const double factor = GainFactor(6.0);
  EXPECT_NEAR(block->Output(0, 7), factor, Tolerance(GetParam(), factor));
}

TEST_P(ProcessTest, NoInputChannelLeavesTheOutputsAndTheSmootherAlone) {
  SendParam(*mPlug, GetParam(), 2, kGainId, GainNormalized(0.0));
  auto block = MarkedBlock(32);
  block->SetNullChannel(kInput, 0);
  block->SetNullChannel(kInput, 1);
  ASSERT_EQ(mPlug->Process(*block), kResultOk);
  for (int c = 0; c < 2; ++c) EXPECT_EQ(block->Output(c, 31), 0.125);
  auto next = MarkedBlock(1);
  ASSERT_EQ(mPlug->Process(*next), kResultOk);
  const double expected = SmootherStep(GainFactor(6.0), 1.0);
  EXPECT_NEAR(next->Output(0, 0), expected, Tolerance(GetParam(), expected));
}

TEST_P(ProcessTest, MonoBlockOnStereoBusesComputesChannelZeroOnly) {
  ProcessBlock block(GetParam(), 1, 1, 16);
  block.FillInput(0, 1.0);
  ASSERT_EQ(mPlug->Process(block), kResultOk);
  EXPECT_NEAR(block.Output(0, 15), GainFactor(6.0), Tolerance(GetParam(), GainFactor(6.0)));
}

TEST_P(ProcessTest, ChannelsBeyondTheDeclaredOnesAreLeftAlone) {
  ProcessBlock block(GetParam(), 4, 4, 16);
  for (int c = 0; c < 4; ++c) {
    block.FillInput(c, 1.0);
    block.FillOutput(c, 0.125);
  }
  ASSERT_EQ(mPlug->Process(block), kResultOk);
  const double factor = GainFactor(6.0);
  for (int c = 0; c < 2; ++c) EXPECT_NEAR(block.Output(c, 15), factor, Tolerance(GetParam(), factor));
  for (int c = 2; c < 4; ++c) EXPECT_EQ(block.Output(c, 15), 0.125);
}

TEST_P(ProcessTest, BlockLargerThanTheSetUpMaximumIsProcessedWhole) {
  auto block = MarkedBlock(2048);
  ASSERT_EQ(mPlug->Process(*block), kResultOk);
  const double factor = GainFactor(6.0);
  for (int i : {0, 511, 512, 2047}) EXPECT_NEAR(block->Output(1, i), factor, Tolerance(GetParam(), factor));
}

TEST_P(ProcessTest, InPlaceBuffersAreProcessedLikeSeparateOnes) {
  // Hosts may hand the same buffers as input and output.
  auto block = MarkedBlock(16);
  ProcessData& data = block->Data();
  data.outputs[0].channelBuffers32 = data.inputs[0].channelBuffers32;
  ASSERT_EQ(mPlug->Processor()->process(data), kResultOk);
  const double factor = GainFactor(6.0);
  EXPECT_NEAR(block->Input(0, 15), factor, Tolerance(GetParam(), factor));
  EXPECT_NEAR(block->Input(1, 15), factor, Tolerance(GetParam(), factor));
}

TEST_P(ProcessTest, NegativeFrameCountIsRefusedWithoutTouchingTheBuffers) {
  auto block = MarkedBlock(8);
  ProcessData& data = block->Data();
  data.numSamples = -8;
  EXPECT_EQ(mPlug->Processor()->process(data), kInvalidArgument);
  EXPECT_EQ(block->Output(0, 0), 0.125);
}

INSTANTIATE_TEST_SUITE_P(SampleSizes, ProcessTest, ::testing::Values(kSample32, kSample64),
                         [](const ::testing::TestParamInfo<SymbolicSampleSizes>& info) {
                           return std::string(info.param == kSample32 ? "F32" : "F64");
                         });

}  // namespace
}  // namespace cvmtest
