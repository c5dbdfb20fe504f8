// The component and controller states as a host saves and loads them.

#include <limits>

#include "pluginterfaces/base/ibstream.h"
#include "tests/plugin/PluginTest.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {
namespace {

using Bytes = PluginInstance::Bytes;

// Each test starts from its own running stereo 64-bit instance, so a gain or bypass set by one
// test cannot reach the next. Gain and bypass are set through the controller interface and read
// back from either state, which works only because both interfaces act on the same values.
class StateTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    mPlug = MakeStarted(2, kSample64, 512);
  }

  std::unique_ptr<PluginInstance> mPlug;
};

// The sizes fix the layout: 8 bytes of gain for the component, and the same 8 followed by a 4-byte
// bypass flag for the controller. All bits zero is the double 0.0, so a fresh state is nothing but
// zeros.
TEST_F(StateTest, FreshPluginSavesZeroDecibelsAndNoBypass) {
  tresult result = kResultFalse;
  EXPECT_EQ(mPlug->GetComponentState(&result), Bytes(8, 0));
  EXPECT_EQ(result, kResultOk);
  EXPECT_EQ(mPlug->GetControllerState(&result), Bytes(12, 0));
  EXPECT_EQ(result, kResultOk);
}

TEST_F(StateTest, ComponentStateIsTheGainInDecibelsAsANativeDouble) {
  struct Case {
    double dB;
    Bytes bytes;
  };
  // The bytes are little-endian, lowest first: -6.0 is 0xC018000000000000, so 0x18 and 0xC0 come
  // last, and 60.0 is 0x404E000000000000.
  const Case cases[] = {
      {-6.0, {0, 0, 0, 0, 0, 0, 0x18, 0xC0}}, {60.0, {0, 0, 0, 0, 0, 0, 0x4E, 0x40}}, {0.0, Bytes(8, 0)}};
  for (const Case& c : cases) {
    ASSERT_EQ(mPlug->Controller()->setParamNormalized(kGainId, GainNormalized(c.dB)), kResultOk);
    EXPECT_EQ(mPlug->GetComponentState(), c.bytes) << c.dB;
  }
}

TEST_F(StateTest, StatesRoundTripByteForByte) {
  for (double dB : {-60.0, -12.3, 0.1, 59.9}) {
    ASSERT_EQ(mPlug->Controller()->setParamNormalized(kGainId, GainNormalized(dB)), kResultOk);
    // The saved bytes are compared with each other and not with the bytes of dB, since the trip
    // through the normalized value may round: -12.3 need not come back as the very same double.
    const Bytes component = mPlug->GetComponentState();
    const Bytes controller = mPlug->GetControllerState();
    // Each of the three loads gets a fresh instance, still at 0 dB, so a load that did nothing
    // could not pass by finding the gain already in place.
    auto other = MakeStarted(2, kSample64, 512);
    ASSERT_EQ(other->SetComponentState(component), kResultOk);
    EXPECT_EQ(other->GetComponentState(), component) << dB;
    auto third = MakeStarted(2, kSample64, 512);
    ASSERT_EQ(third->SetControllerState(controller), kResultOk);
    EXPECT_EQ(third->GetControllerState(), controller) << dB;
    auto fourth = MakeStarted(2, kSample64, 512);
    // The controller takes the component's 8 bytes here, and the result is read from the
    // component: this load must set the real gain, not a copy kept for display.
    ASSERT_EQ(fourth->SetControllerComponentState(component), kResultOk);
    EXPECT_EQ(fourth->GetComponentState(), component) << dB;
  }
}

TEST_F(StateTest, LoadedValuesAreBoundedToTheRangeAndNaNBecomesTheDefault) {
  struct Case {
    double stored;
    double loaded;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {{100.0, 60.0},
                        {-100.0, -60.0},
                        {inf, 60.0},
                        {-inf, -60.0},
                        {12.5, 12.5},
                        {std::numeric_limits<double>::quiet_NaN(), 0.0},
                        {-std::numeric_limits<double>::quiet_NaN(), 0.0}};
  for (const Case& c : cases) {
    // The gain starts away from 0 dB, so the 0.0 expected for NaN has to come from the load and
    // not from a value left as it was.
    ASSERT_EQ(mPlug->Controller()->setParamNormalized(kGainId, 1.0), kResultOk);
    ASSERT_EQ(mPlug->SetComponentState(BytesOf(c.stored)), kResultOk);
    EXPECT_EQ(DoubleAt(mPlug->GetComponentState()), c.loaded) << c.stored;
    ASSERT_EQ(mPlug->SetControllerState(Concat(BytesOf(c.stored), Bytes(4, 0))), kResultOk);
    EXPECT_EQ(DoubleAt(mPlug->GetComponentState()), c.loaded) << c.stored;
  }
}

TEST_F(StateTest, NaNInAStateLeavesTheGainWorking) {
  ASSERT_EQ(mPlug->SetComponentState(BytesOf(std::numeric_limits<double>::quiet_NaN())), kResultOk);
  ProcessBlock block(kSample64, 2, 2, 64);
  block.FillInput(0, 0.5);
  block.FillInput(1, 0.5);
  ASSERT_EQ(mPlug->Process(block), kResultOk);
  // At 0 dB the input passes unchanged. A NaN that had reached the gain would make this sample
  // NaN, which equals nothing, so the check would fail.
  EXPECT_EQ(block.Output(0, 63), 0.5);
}

TEST_F(StateTest, LongerStreamsLeaveTheirExtraBytesUnread) {
  const Bytes tenth = BytesOf(0.1);
  ASSERT_EQ(mPlug->SetComponentState(Concat(tenth, BytesOf(30.0))), kResultOk);
  EXPECT_EQ(mPlug->GetComponentState(), tenth);
  // The stream holds 20 bytes: 8 of gain, 4 of flag and 8 more. Had the trailing 30.0 been taken
  // for the gain, the next check would show it.
  ASSERT_EQ(mPlug->SetControllerState(Concat(Concat(BytesOf(-0.5), {1, 0, 0, 0}), BytesOf(30.0))), kResultOk);
  EXPECT_EQ(mPlug->GetComponentState(), BytesOf(-0.5));
  EXPECT_EQ(mPlug->Controller()->getParamNormalized(kBypassId), 1.0);
}

// Every prefix of a saved state, as a stream that ends early delivers it, in
// each of the three host calls that load one. A prefix shorter than the
// gain's 8 bytes must change nothing at all: a plug-in run beside it that
// never sees the load gives the same state and the same samples.
TEST_F(StateTest, AStateCutShortOfItsGainChangesNothing) {
  using Setter = tresult (PluginInstance::*)(const Bytes&);
  struct Case {
    const char* call;
    Setter set;
    bool carriesBypass;
  };
  const Case cases[] = {
      {"component set-state", &PluginInstance::SetComponentState, false},
      {"controller set-component-state", &PluginInstance::SetControllerComponentState, false},
      {"controller set-state", &PluginInstance::SetControllerState, true},
  };
  const Bytes gainChunk = BytesOf(-0.5);
  auto reference = MakeStarted(2, kSample64, 512);
  for (const Case& c : cases) {
    for (double bypassBefore : {0.0, 1.0}) {
      // The stored flag is the opposite of the bypass set beforehand, so applying it always shows.
      const Bytes saved = c.carriesBypass
                              ? Concat(gainChunk, {bypassBefore == 0.0 ? uint8_t(1) : uint8_t(0), 0, 0, 0})
                              : gainChunk;
      // Both ends count: length 0 is an empty stream and the last length the whole state, which
      // makes 9 loads for the 8-byte states and 13 for the 12-byte one.
      for (size_t length = 0; length <= saved.size(); ++length) {
        SCOPED_TRACE(testing::Message() << c.call << ", bypass " << bypassBefore << ", " << length << " of "
                                        << saved.size() << " bytes");
        // Both instances live through all the cases and carry their processing history along, so
        // each must get the same edits and blocks in the same order, or their samples would drift
        // apart for reasons other than the load.
        for (PluginInstance* plug : {mPlug.get(), reference.get()}) {
          ASSERT_EQ(plug->Controller()->setParamNormalized(kGainId, GainNormalized(6.0)), kResultOk);
          ASSERT_EQ(plug->Controller()->setParamNormalized(kBypassId, bypassBefore), kResultOk);
        }
        const Bytes before = mPlug->GetComponentState();
        const bool whole = length == saved.size();
        // With the controller state, lengths 8 to 11 fall between the two conditions: the gain is
        // applied, the bypass stays and the call still answers kResultFalse.
        const bool gainWhole = length >= gainChunk.size();

        const tresult result = (mPlug.get()->*c.set)(Bytes(saved.begin(), saved.begin() + length));
        // The reference takes only what the load may apply: a whole gain, a whole bypass flag.
        if (gainWhole) {
          ASSERT_EQ(reference->SetComponentState(gainChunk), kResultOk);
        }
        if (whole && c.carriesBypass) {
          ASSERT_EQ(reference->Controller()->setParamNormalized(kBypassId, 1.0 - bypassBefore), kResultOk);
        }

        EXPECT_EQ(result, whole ? kResultOk : kResultFalse);
        EXPECT_EQ(mPlug->GetComponentState(), gainWhole ? gainChunk : before);
        EXPECT_EQ(mPlug->Controller()->getParamNormalized(kBypassId),
                  whole && c.carriesBypass ? 1.0 - bypassBefore : bypassBefore);
        ProcessBlock block(kSample64, 2, 2, 64);
        ProcessBlock referenceBlock(kSample64, 2, 2, 64);
        block.FillInputsWithNoise(0.1);
        referenceBlock.FillInputsWithNoise(0.1);
        ASSERT_EQ(mPlug->Process(block), kResultOk);
        ASSERT_EQ(reference->Process(referenceBlock), kResultOk);
        for (int ch = 0; ch < 2; ++ch)
          EXPECT_EQ(block.OutputChannel(ch), referenceBlock.OutputChannel(ch)) << ch;
      }
    }
  }
}

TEST_F(StateTest, SevenBytesOfAQuietStateCannotMakeTheGainLoud) {
  ConsumeFade(*mPlug, kSample64, 2);
  ASSERT_EQ(mPlug->SetComponentState(BytesOf(6.0)), kResultOk);
  // The bytes of -0.5 end in 0xE0, 0xBF. Seven of them laid over a stored 6.0 would keep its top
  // byte 0x40 and give 0x40E0000000000000, which is 32768 dB and would be bounded to +60 dB.
  const Bytes quiet = BytesOf(-0.5);
  EXPECT_EQ(mPlug->SetComponentState(Bytes(quiet.begin(), quiet.begin() + 7)), kResultFalse);
  EXPECT_EQ(mPlug->GetComponentState(), BytesOf(6.0));
  ProcessBlock block(kSample64, 2, 2, 64);
  block.FillInput(0, 0.1);
  block.FillInput(1, 0.1);
  ASSERT_EQ(mPlug->Process(block), kResultOk);
  // The gain ramps from 0 dB towards +6 dB, never beyond.
  for (int i = 0; i < 64; ++i) EXPECT_LE(block.Output(0, i), 0.1 * GainFactor(6.0)) << i;
}

TEST_F(StateTest, ControllerStateWithoutItsBypassFlagAppliesTheGainButAnswersFalse) {
  // Bypass is on beforehand, so a missing flag taken as zero would show by turning it off.
  ASSERT_EQ(mPlug->Controller()->setParamNormalized(kBypassId, 1.0), kResultOk);
  EXPECT_EQ(mPlug->SetControllerState(BytesOf(-6.0)), kResultFalse);
  EXPECT_EQ(mPlug->GetComponentState(), BytesOf(-6.0));
  EXPECT_EQ(mPlug->Controller()->getParamNormalized(kBypassId), 1.0);
}

TEST_F(StateTest, AnyNonZeroBypassFlagTurnsBypassOn) {
  struct Case {
    Bytes flag;
    double bypass;
  };
  // The order matters: the zero flag comes after one that turned bypass on, and the next has to
  // turn it on again. That one sets only the top bit, so a test of the lowest byte alone, or for a
  // value above zero, would miss it.
  const Case cases[] = {
      {{2, 0, 0, 0}, 1.0}, {{0, 0, 0, 0}, 0.0}, {{0, 0, 0, 0x80}, 1.0}, {{1, 0, 0, 0}, 1.0}};
  for (const Case& c : cases) {
    ASSERT_EQ(mPlug->SetControllerState(Concat(BytesOf(0.0), c.flag)), kResultOk);
    EXPECT_EQ(mPlug->Controller()->getParamNormalized(kBypassId), c.bypass);
  }
}

// Only success is ruled out; which error code comes back is left open.
TEST_F(StateTest, NullStreamsAreRefused) {
  EXPECT_NE(mPlug->Component()->getState(nullptr), kResultOk);
  EXPECT_NE(mPlug->Component()->setState(nullptr), kResultOk);
  EXPECT_NE(mPlug->Controller()->getState(nullptr), kResultOk);
  EXPECT_NE(mPlug->Controller()->setState(nullptr), kResultOk);
  EXPECT_NE(mPlug->Controller()->setComponentState(nullptr), kResultOk);
}

TEST_F(StateTest, AStateLoadedDuringProcessingRampsTheGain) {
  ConsumeFade(*mPlug, kSample64, 2);
  // One frame runs at 0 dB before the load, so the new gain arrives in the middle of processing.
  ProcessBlock first(kSample64, 2, 2, 1);
  ASSERT_EQ(mPlug->Process(first), kResultOk);
  ASSERT_EQ(mPlug->SetComponentState(BytesOf(-6.0)), kResultOk);
  ProcessBlock block(kSample64, 2, 2, 1);
  block.FillInput(0, 1.0);
  ASSERT_EQ(mPlug->Process(block), kResultOk);
  // With an input of 1.0 the sample is the gain itself: one smoothing step from 1.0 towards the
  // factor for -6 dB. A gain that jumped would give that factor at once.
  EXPECT_DOUBLE_EQ(block.Output(0, 0), SmootherStep(1.0, GainFactor(-6.0)));
}

}  // namespace
}  // namespace cvmtest
