// The component and controller states as a host saves and loads them.

#include <limits>

#include "pluginterfaces/base/ibstream.h"
#include "tests/plugin/PluginTest.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {
namespace {

using Bytes = PluginInstance::Bytes;

class StateTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    mPlug = MakeStarted(2, kSample64, 512);
  }

  std::unique_ptr<PluginInstance> mPlug;
};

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
    const Bytes component = mPlug->GetComponentState();
    const Bytes controller = mPlug->GetControllerState();
    auto other = MakeStarted(2, kSample64, 512);
    ASSERT_EQ(other->SetComponentState(component), kResultOk);
    EXPECT_EQ(other->GetComponentState(), component) << dB;
    auto third = MakeStarted(2, kSample64, 512);
    ASSERT_EQ(third->SetControllerState(controller), kResultOk);
    EXPECT_EQ(third->GetControllerState(), controller) << dB;
    auto fourth = MakeStarted(2, kSample64, 512);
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
  EXPECT_EQ(block.Output(0, 63), 0.5);
}

TEST_F(StateTest, ShortLongAndEmptyStreams) {
  const Bytes current = BytesOf(-6.0);
  const Bytes tenth = BytesOf(0.1);
  // Bytes that the stream does not deliver keep their current values.
  Bytes mixed(tenth.begin(), tenth.begin() + 4);
  mixed.insert(mixed.end(), current.begin() + 4, current.end());
  struct Case {
    const char* name;
    Bytes stream;
    Bytes after;
  };
  const Case cases[] = {
      {"empty", {}, current},
      {"short", Bytes(tenth.begin(), tenth.begin() + 4), mixed},
      {"long", Concat(tenth, BytesOf(30.0)), tenth},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(mPlug->SetComponentState(current), kResultOk);
    EXPECT_EQ(mPlug->SetComponentState(c.stream), kResultOk) << c.name;
    EXPECT_EQ(mPlug->GetComponentState(), c.after) << c.name;
  }
}

TEST_F(StateTest, ControllerStateWithoutItsBypassFlagAppliesTheGainButAnswersFalse) {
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
  const Case cases[] = {
      {{2, 0, 0, 0}, 1.0}, {{0, 0, 0, 0}, 0.0}, {{0, 0, 0, 0x80}, 1.0}, {{1, 0, 0, 0}, 1.0}};
  for (const Case& c : cases) {
    ASSERT_EQ(mPlug->SetControllerState(Concat(BytesOf(0.0), c.flag)), kResultOk);
    EXPECT_EQ(mPlug->Controller()->getParamNormalized(kBypassId), c.bypass);
  }
}

TEST_F(StateTest, NullStreamsAreRefused) {
  EXPECT_NE(mPlug->Component()->getState(nullptr), kResultOk);
  EXPECT_NE(mPlug->Component()->setState(nullptr), kResultOk);
  EXPECT_NE(mPlug->Controller()->getState(nullptr), kResultOk);
  EXPECT_NE(mPlug->Controller()->setState(nullptr), kResultOk);
  EXPECT_NE(mPlug->Controller()->setComponentState(nullptr), kResultOk);
}

TEST_F(StateTest, AStateLoadedDuringProcessingRampsTheGain) {
  ConsumeFade(*mPlug, kSample64, 2);
  ProcessBlock first(kSample64, 2, 2, 1);
  ASSERT_EQ(mPlug->Process(first), kResultOk);
  ASSERT_EQ(mPlug->SetComponentState(BytesOf(-6.0)), kResultOk);
  ProcessBlock block(kSample64, 2, 2, 1);
  block.FillInput(0, 1.0);
  ASSERT_EQ(mPlug->Process(block), kResultOk);
  EXPECT_DOUBLE_EQ(block.Output(0, 0), SmootherStep(1.0, GainFactor(-6.0)));
}

}  // namespace
}  // namespace cvmtest
