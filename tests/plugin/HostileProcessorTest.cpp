// The processor, the component and the factory as a hostile but legal host
// drives them: buffers routed in odd ways, set-ups at the edges of their
// ranges, arguments out of range.

#include <climits>
#include <cmath>
#include <limits>
#include <random>

#include "tests/plugin/PluginTest.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {
namespace {

std::string SizeName(SymbolicSampleSizes size) { return size == kSample32 ? "F32" : "F64"; }

class HostileProcessorTest : public PluginTest, public ::testing::WithParamInterface<SymbolicSampleSizes> {
 protected:
  static std::vector<double> InputChannel(const ProcessBlock& block, int channel) {
    std::vector<double> samples;
    for (int i = 0; i < block.Frames(); ++i) samples.push_back(block.Input(channel, i));
    return samples;
  }
};

// Hosts that process in place may cross the buffers; at 0 dB and bypassed
// alike, each output still carries its own input.
TEST_P(HostileProcessorTest, OutputsOnOtherInputsCarryTheirOwnInputsAtUnityAndBypassed) {
  struct Case {
    const char* name;
    int output0On, output1On;  // the input whose buffer the output is; -1: its own
  };
  const Case cases[] = {
      {"crossed", 1, 0},
      {"output 0 on input 1", 1, -1},
      {"output 1 on input 0", -1, 0},
  };
  auto plug = MakeStarted(2, GetParam(), 512);
  ConsumeFade(*plug, GetParam(), 2);
  for (bool bypass : {false, true}) {
    SendParam(*plug, GetParam(), 2, kBypassId, bypass ? 1.0 : 0.0);
    for (const Case& c : cases) {
      // Twice: a block that brings the last one's buffers is attached by restoring.
      for (int round = 0; round < 2; ++round) {
        ProcessBlock block(GetParam(), 2, 2, 64);
        if (c.output0On >= 0) block.RouteOutputToInput(0, c.output0On);
        if (c.output1On >= 0) block.RouteOutputToInput(1, c.output1On);
        block.FillInputsWithNoise(0.5, 3 + round);
        const std::vector<double> in[2] = {InputChannel(block, 0), InputChannel(block, 1)};
        ASSERT_EQ(plug->Process(block), kResultOk) << c.name;
        for (int o = 0; o < 2; ++o) {
          EXPECT_EQ(block.OutputChannel(o), in[o])
              << c.name << (bypass ? ", bypassed" : "") << ", round " << round << ", output " << o;
        }
      }
    }
  }
}

// A set-up the plug-in cannot prepare for is not reported as done, and
// neither it nor any other value of the set-up keeps the plug-in from
// processing the blocks that come.
TEST_P(HostileProcessorTest, SetUpAtTheEdgesAnswersWhetherItWasPreparedAndProcessingGoesOn) {
  struct Case {
    double sampleRate;
    int32 maxBlockSize;
    tresult answer;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {44100.0, 0, kResultOk},         {44100.0, -1, kResultOk},         {44100.0, INT_MIN, kResultOk},
      {44100.0, INT_MAX, kOutOfMemory}, {44100.0, 1 << 30, kOutOfMemory}, {0.0, 512, kResultOk},
      {-48000.0, 512, kResultOk},      {nan, 512, kResultOk},            {inf, 512, kResultOk},
      {1e300, 512, kResultOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "rate " << c.sampleRate << ", block " << c.maxBlockSize);
    auto plug = MakePlugin();
    ASSERT_EQ(plug->Initialize(), kResultOk);
    EXPECT_EQ(plug->SetupProcessing(c.sampleRate, c.maxBlockSize, GetParam()), c.answer);
    EXPECT_EQ(plug->Processor()->getLatencySamples(), 0u);
    ASSERT_EQ(plug->SetActive(true), kResultOk);
    ConsumeFade(*plug, GetParam(), 2);
    ProcessBlock block(GetParam(), 2, 2, 64);
    block.FillInputsWithNoise(0.5);
    ASSERT_EQ(plug->Process(block), kResultOk);
    for (int ch = 0; ch < 2; ++ch) EXPECT_EQ(block.OutputChannel(ch), InputChannel(block, ch));
    // A set-up that can be prepared after one that could not.
    EXPECT_EQ(plug->SetupProcessing(44100.0, 512, GetParam()), kResultOk);
  }
}

// Two plug-ins get the same samples, changes, transport and bypass in every
// block: one in buffers that a host reuses, routes in place or crossed and
// leaves channels out of, switching sample size as it goes; its twin in
// fresh, separate buffers of the same content. Every output buffer ends the
// same in both, bit for bit.
TEST_F(PluginTest, ReusedAliasedAndMissingBuffersGiveWhatSeparateFreshOnesGive) {
  struct Shape {
    SymbolicSampleSizes size;
    int frames;
    int ins, outs;
    int on[3];  // the input whose buffer the output is; -1: its own
    bool nullIn[3], nullOut[3];
  };
  std::mt19937 random(20261219);
  const auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const auto channels = [&]() { return chance(70) ? 2 : pick(4); };
  const auto randomShape = [&]() {
    Shape shape{chance(50) ? kSample32 : kSample64, 0, channels(), channels(), {-1, -1, -1}, {}, {}};
    const int frameChoices[] = {0, 1, 2, 3, 17, 64, 511, 512, 513, 1500};
    shape.frames = frameChoices[pick(10)];
    // In place, crossed, or one output on another channel's input; never
    // two outputs on one buffer, which separate outputs cannot mirror.
    for (int o = 0; o < shape.outs && shape.ins > 0; ++o) {
      const int input = pick(shape.ins);
      bool taken = false;
      for (int other = 0; other < o; ++other) taken = taken || shape.on[other] == input;
      if (chance(40) && !taken) shape.on[o] = input;
    }
    for (int c = 0; c < 3; ++c) {
      shape.nullIn[c] = c < shape.ins && chance(15);
      shape.nullOut[c] = c < shape.outs && shape.on[c] < 0 && chance(15);
    }
    return shape;
  };
  const auto makeBlock = [](const Shape& shape, bool aliased) {
    auto block = std::make_unique<ProcessBlock>(shape.size, shape.ins, shape.outs, shape.frames);
    for (int c = 0; c < 3; ++c) {
      if (shape.nullIn[c]) block->SetNullChannel(kInput, c);
      if (shape.nullOut[c]) block->SetNullChannel(kOutput, c);
      if (aliased && shape.on[c] >= 0) block->RouteOutputToInput(c, shape.on[c]);
    }
    return block;
  };

  auto hostile = MakeStarted(2, kSample32, 512);
  auto twin = MakeStarted(2, kSample32, 512);
  Shape shape = randomShape();
  std::unique_ptr<ProcessBlock> kept = makeBlock(shape, true);
  bool playing = false;
  bool bypassed = false;
  for (int b = 0; b < 3000; ++b) {
    // Mostly the same buffers again, as hosts hand them.
    if (chance(30)) {
      shape = randomShape();
      kept = makeBlock(shape, true);
    }
    ProcessBlock& block = *kept;
    auto fresh = makeBlock(shape, false);
    block.FillInputsWithNoise(0.5, static_cast<unsigned>(b + 1));
    for (int o = 0; o < shape.outs; ++o) {
      if (!shape.nullOut[o] && shape.on[o] < 0) block.FillOutput(o, 0.25 + b % 7 + o);
    }
    for (int i = 0; i < shape.frames; ++i) {
      for (int c = 0; c < shape.ins; ++c) fresh->SetInput(c, i, block.Input(c, i));
      for (int c = 0; c < shape.outs; ++c) fresh->SetOutput(c, i, block.Output(c, i));
    }
    if (chance(10)) {
      const double value = std::uniform_real_distribution<double>(0.0, 1.0)(random);
      block.InputChanges().Clear();
      block.InputChanges().Add(kGainId, 0, value);
      fresh->InputChanges().Add(kGainId, 0, value);
    } else {
      block.InputChanges().Clear();
    }
    if (chance(4)) {
      bypassed = !bypassed;
      block.InputChanges().Add(kBypassId, 0, bypassed ? 1.0 : 0.0);
      fresh->InputChanges().Add(kBypassId, 0, bypassed ? 1.0 : 0.0);
    }
    if (chance(5)) playing = !playing;
    for (ProcessBlock* each : {&block, fresh.get()}) {
      each->UseContext(true);
      each->Context().state = playing ? ProcessContext::kPlaying : 0;
    }
    if (chance(1)) {
      ASSERT_EQ(hostile->SetupProcessing(44100.0, 512, kSample32), kResultOk);
      ASSERT_EQ(twin->SetupProcessing(44100.0, 512, kSample32), kResultOk);
    }
    ASSERT_EQ(hostile->Process(block), kResultOk);
    ASSERT_EQ(twin->Process(*fresh), kResultOk);
    for (int o = 0; o < shape.outs; ++o) {
      for (int i = 0; i < shape.frames; ++i) {
        ASSERT_EQ(block.Output(o, i), fresh->Output(o, i))
            << "block " << b << ", output " << o << ", frame " << i << ", " << SizeName(shape.size) << ", "
            << shape.ins << " in, " << shape.outs << " out, outputs on inputs " << shape.on[0] << "/"
            << shape.on[1] << "/" << shape.on[2] << ", null in " << shape.nullIn[0] << shape.nullIn[1]
            << shape.nullIn[2] << ", null out " << shape.nullOut[0] << shape.nullOut[1] << shape.nullOut[2]
            << (bypassed ? ", bypassed" : "");
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SampleSizes, HostileProcessorTest, ::testing::Values(kSample32, kSample64),
                         [](const ::testing::TestParamInfo<SymbolicSampleSizes>& info) {
                           return SizeName(info.param);
                         });

TEST_F(PluginTest, FactoryRefusesIndicesOutsideItsClassesAndNullArguments) {
  IPluginFactory* factory = sModule->Factory();
  void* obj = nullptr;
  ASSERT_EQ(factory->queryInterface(IPluginFactory3::iid, &obj), kResultOk);
  auto* factory3 = static_cast<IPluginFactory3*>(obj);
  for (int32 index : {-1, 1, INT_MAX, INT_MIN}) {
    PClassInfo info;
    PClassInfo2 info2;
    PClassInfoW infoW;
    EXPECT_EQ(factory3->getClassInfo(index, &info), kInvalidArgument) << index;
    EXPECT_EQ(factory3->getClassInfo2(index, &info2), kInvalidArgument) << index;
    EXPECT_EQ(factory3->getClassInfoUnicode(index, &infoW), kInvalidArgument) << index;
  }
  EXPECT_EQ(factory3->getFactoryInfo(nullptr), kInvalidArgument);
  EXPECT_EQ(factory3->getClassInfo(0, nullptr), kInvalidArgument);
  EXPECT_EQ(factory3->getClassInfo2(0, nullptr), kInvalidArgument);
  EXPECT_EQ(factory3->getClassInfoUnicode(0, nullptr), kInvalidArgument);
  EXPECT_EQ(factory3->setHostContext(nullptr), kNotImplemented);
  TUID cid;
  ASSERT_TRUE(sModule->FindAudioEffectClass(cid));
  EXPECT_EQ(factory3->createInstance(cid, IComponent::iid, nullptr), kInvalidArgument);
  obj = &obj;
  EXPECT_EQ(factory3->createInstance(nullptr, IComponent::iid, &obj), kInvalidArgument);
  EXPECT_EQ(obj, nullptr);
  obj = &obj;
  EXPECT_EQ(factory3->createInstance(cid, nullptr, &obj), kInvalidArgument);
  EXPECT_EQ(obj, nullptr);
  factory3->release();
}

}  // namespace
}  // namespace cvmtest
