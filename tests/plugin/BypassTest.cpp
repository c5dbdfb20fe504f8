// Bypass as a host switches it: through the parameter queue, through the
// controller, and kept in the controller's state.

#include "tests/plugin/PluginTest.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {
namespace {

// Each test starts from a running stereo plug-in with its gain at the minimum and its opening fade
// used up, so the output equals the input only while bypass is on. A test switches bypass by one
// route, then lets PassesThrough send noise and compare the samples exactly. The bypass setting
// stays in the plug-in between these calls, so the steps of a test depend on their order. The
// parameter is the sample size.
class BypassTest : public PluginTest, public ::testing::WithParamInterface<SymbolicSampleSizes> {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    mPlug = MakeStarted(2, GetParam(), 512);
    SendParam(*mPlug, GetParam(), 2, kGainId, 0.0);  // -60 dB, so that a pass-through shows
    ConsumeFade(*mPlug, GetParam(), 2);
  }

  // True when a noise block came out exactly as it went in.
  bool PassesThrough(PluginInstance& plug, int channels = 2) {
    ProcessBlock block(GetParam(), channels, channels, 128);
    block.FillInputsWithNoise(0.5, 11);
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
    // returning bool does not allow.
    EXPECT_EQ(plug.Process(block), kResultOk);
    for (int c = 0; c < channels; ++c) {
      for (int i = 0; i < 128; ++i) {
        if (block.Output(c, i) != block.Input(c, i)) return false;
      }
    }
    return true;
  }

  std::unique_ptr<PluginInstance> mPlug;
};

TEST_P(BypassTest, BypassPassesTheInputThroughAndReleasingItRestoresTheGain) {
  EXPECT_FALSE(PassesThrough(*mPlug));
  SendParam(*mPlug, GetParam(), 2, kBypassId, 1.0);
  EXPECT_EQ(mPlug->Controller()->getParamNormalized(kBypassId), 1.0);
  EXPECT_TRUE(PassesThrough(*mPlug));
  SendParam(*mPlug, GetParam(), 2, kBypassId, 0.0);
  EXPECT_FALSE(PassesThrough(*mPlug));
}

TEST_P(BypassTest, HostValuesForBypassAreBoundedAndNaNIsIgnored) {
  struct Case {
    double sent;
    double bypass;
  };
  // A NaN comes once after 1.0 and once after 0.0 and must leave that value standing. With only
  // one of them, a NaN read as a fixed on or off could pass unnoticed.
  const Case cases[] = {{1.0, 1.0}, {std::nan(""), 1.0}, {-3.0, 0.0}, {std::nan(""), 0.0}, {7.0, 1.0}};
  for (const Case& c : cases) {
    SendParam(*mPlug, GetParam(), 2, kBypassId, c.sent);
    EXPECT_EQ(mPlug->Controller()->getParamNormalized(kBypassId), c.bypass) << c.sent;
  }
}

TEST_P(BypassTest, MonoBypassPassesThroughToo) {
  auto plug = MakeStarted(1, GetParam(), 512);
  SendParam(*plug, GetParam(), 1, kGainId, 0.0);
  SendParam(*plug, GetParam(), 1, kBypassId, 1.0);
  EXPECT_TRUE(PassesThrough(*plug, 1));
}

TEST_P(BypassTest, ControllerSwitchesBypassAsWell) {
  // No parameter queue is involved here: the next processed block must pick the value up from the
  // controller.
  ASSERT_EQ(mPlug->Controller()->setParamNormalized(kBypassId, 1.0), kResultOk);
  EXPECT_TRUE(PassesThrough(*mPlug));
}

TEST_P(BypassTest, SetUpOfProcessingClearsBypass) {
  SendParam(*mPlug, GetParam(), 2, kBypassId, 1.0);
  ASSERT_TRUE(mPlug->Stop());
  ASSERT_TRUE(mPlug->Start(44100.0, 512, GetParam()));
  EXPECT_EQ(mPlug->Controller()->getParamNormalized(kBypassId), 0.0);
}

TEST_P(BypassTest, BypassIsKeptThroughAControllerStateSaveAndLoad) {
  SendParam(*mPlug, GetParam(), 2, kBypassId, 1.0);
  tresult result = kResultFalse;
  const PluginInstance::Bytes saved = mPlug->GetControllerState(&result);
  ASSERT_EQ(result, kResultOk);
  ASSERT_EQ(saved.size(), 12u);
  // The last four bytes hold bypass as the number 1, lowest byte first. The eight before them are
  // checked through the gain below.
  EXPECT_EQ(PluginInstance::Bytes(saved.begin() + 8, saved.end()), (PluginInstance::Bytes{1, 0, 0, 0}));

  auto other = MakeStarted(2, GetParam(), 512);
  ASSERT_EQ(other->SetControllerState(saved), kResultOk);
  EXPECT_EQ(other->Controller()->getParamNormalized(kBypassId), 1.0);
  // A new plug-in starts at 0.5, so 0.0 can only have come from the loaded state.
  EXPECT_EQ(other->Controller()->getParamNormalized(kGainId), 0.0);
  EXPECT_TRUE(PassesThrough(*other));
  EXPECT_EQ(other->GetControllerState(), saved);
}

INSTANTIATE_TEST_SUITE_P(SampleSizes, BypassTest, ::testing::Values(kSample32, kSample64),
                         [](const ::testing::TestParamInfo<SymbolicSampleSizes>& info) {
                           return std::string(info.param == kSample32 ? "F32" : "F64");
                         });

}  // namespace
}  // namespace cvmtest
