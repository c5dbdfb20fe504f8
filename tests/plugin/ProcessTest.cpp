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

// The same buffers, frame count and pointers: only the channel count tells
// the second block from the first.
TEST_P(ProcessTest, AnInputBusThatGetsItsChannelsBackIsProcessedAgain) {
  auto block = MarkedBlock(16);
  ProcessData& data = block->Data();
  data.inputs[0].numChannels = 0;
  ASSERT_EQ(mPlug->Processor()->process(data), kResultOk);
  for (int c = 0; c < 2; ++c) EXPECT_EQ(block->Output(c, 15), 0.125);
  data.inputs[0].numChannels = 2;
  ASSERT_EQ(mPlug->Processor()->process(data), kResultOk);
  const double factor = GainFactor(6.0);
  for (int c = 0; c < 2; ++c) EXPECT_NEAR(block->Output(c, 15), factor, Tolerance(GetParam(), factor));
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

// Which channel pointers of a stereo block are null, inputs and outputs
// alike: the host passes the others.
enum class Present { kBoth, kOnly0, kOnly1, kNone };

std::string PresentName(Present present) {
  switch (present) {
    case Present::kBoth:
      return "Both";
    case Present::kOnly0:
      return "Only0";
    case Present::kOnly1:
      return "Only1";
    case Present::kNone:
      break;
  }
  return "None";
}

void PrintTo(Present present, std::ostream* os) { *os << PresentName(present); }

bool HasChannel(Present present, int channel) {
  return present == Present::kBoth || (present == Present::kOnly0 && channel == 0) ||
         (present == Present::kOnly1 && channel == 1);
}

// Sample size, present inputs, present outputs.
using NullPattern = std::tuple<SymbolicSampleSizes, Present, Present>;

class NullChannelTest : public PluginTest, public ::testing::WithParamInterface<NullPattern> {
 protected:
  SymbolicSampleSizes Size() const { return std::get<0>(GetParam()); }
  Present Inputs() const { return std::get<1>(GetParam()); }
  Present Outputs() const { return std::get<2>(GetParam()); }

  // The input whose samples output channel o carries, or -1 when the output
  // keeps the host's samples. The copies hold the present channels lowest
  // first, and copy k goes back to host output k: a missing output 0 leaves
  // both outputs alone, and output 1 is computed only from input 1 of a
  // block with both inputs and both outputs.
  int SourceOf(int o) const {
    std::vector<int> inputs;
    for (int c = 0; c < 2; ++c) {
      if (HasChannel(Inputs(), c)) inputs.push_back(c);
    }
    if (inputs.empty() || !HasChannel(Outputs(), 0) || !HasChannel(Outputs(), o)) return -1;
    if (o == 0) return inputs[0];
    return inputs.size() == 2 ? 1 : -1;
  }

  std::unique_ptr<ProcessBlock> Block(unsigned seed) const {
    auto block = std::make_unique<ProcessBlock>(Size(), 2, 2, kFrames);
    Refill(block.get(), seed);
    for (int c = 0; c < 2; ++c) {
      if (!HasChannel(Inputs(), c)) block->SetNullChannel(kInput, c);
      if (!HasChannel(Outputs(), c)) block->SetNullChannel(kOutput, c);
    }
    return block;
  }

  // Noise on the inputs and a mark of this seed on each output, so that a
  // block that kept an earlier block's outputs shows it.
  static void Refill(ProcessBlock* block, unsigned seed) {
    block->FillInputsWithNoise(0.5, seed);
    for (int o = 0; o < 2; ++o) block->FillOutput(o, Mark(o, seed));
  }
  static double Mark(int o, unsigned seed) { return (o + 1) * seed / 64.0; }

  // From frame `from` on, each output holds its source times the gain, or
  // its mark; a null output is not looked at.
  void ExpectCopyPathResult(const ProcessBlock& block, unsigned seed, int from, const char* which) const {
    const double gain = GainFactor(6.0);
    for (int o = 0; o < 2; ++o) {
      if (!HasChannel(Outputs(), o)) continue;
      const int source = SourceOf(o);
      for (int i = from; i < kFrames; ++i) {
        const double product = source < 0 ? Mark(o, seed) : block.Input(source, i) * gain;
        const double expected = Size() == kSample32 ? static_cast<float>(product) : product;
        ASSERT_EQ(block.Output(o, i), expected) << which << " block, output " << o << ", frame " << i;
      }
    }
  }

  void ExpectFadedBlock(const ProcessBlock& block, unsigned seed, const char* which) const {
    ExpectCopyPathResult(block, seed, kFrames / 2, which);
    for (int o = 0; o < 2; ++o) {
      if (HasChannel(Outputs(), o) && SourceOf(o) >= 0) {
        EXPECT_EQ(block.Output(o, 0), 0.0) << which << " block, output " << o;
      }
    }
  }

  static constexpr int kFrames = 64;
};

TEST_P(NullChannelTest, FadeBlockAndLaterBlockWriteTheSameOutputs) {
  auto plug = MakeStarted(2, Size(), 512);
  SendParam(*plug, Size(), 2, kGainId, GainNormalized(6.0));

  // The first block after set-up fades its first half in, and so does the
  // first after a transport start, here in the same buffers (hosts hand the
  // same ones block after block, or new ones); their second halves and a
  // later block carry the settled gain.
  auto faded = Block(11);
  ASSERT_EQ(plug->Process(*faded), kResultOk);
  ExpectFadedBlock(*faded, 11, "fade");
  Refill(faded.get(), 12);
  faded->UseContext(true);
  faded->Context().state = ProcessContext::kPlaying;
  ASSERT_EQ(plug->Process(*faded), kResultOk);
  ExpectFadedBlock(*faded, 12, "restart");
  Refill(faded.get(), 13);
  ASSERT_EQ(plug->Process(*faded), kResultOk);
  ExpectCopyPathResult(*faded, 13, 0, "next");
  auto later = Block(14);
  ASSERT_EQ(plug->Process(*later), kResultOk);
  ExpectCopyPathResult(*later, 14, 0, "later");
}

INSTANTIATE_TEST_SUITE_P(
    EveryPattern, NullChannelTest,
    ::testing::Combine(::testing::Values(kSample32, kSample64),
                       ::testing::Values(Present::kBoth, Present::kOnly0, Present::kOnly1, Present::kNone),
                       ::testing::Values(Present::kBoth, Present::kOnly0, Present::kOnly1, Present::kNone)),
    [](const ::testing::TestParamInfo<NullPattern>& info) {
      return std::string(std::get<0>(info.param) == kSample32 ? "F32" : "F64") + "Inputs" +
             PresentName(std::get<1>(info.param)) + "Outputs" + PresentName(std::get<2>(info.param));
    });

}  // namespace
}  // namespace cvmtest
