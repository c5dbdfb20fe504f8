// The fade-in of the first block after a set-up of processing or a start of
// the host's transport.

#include "tests/plugin/PluginTest.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The rising half of a Hann window spanning the block.
double FadeAt(int i, int frames) { return 0.5 * (1.0 - std::cos(2.0 * kPi * i / (frames - 1))); }

// Each test starts from a freshly started instance whose set-up fade is still pending, so a test
// about any later fade first spends that one with ProcessFaded().
class RestartFadeTest : public PluginTest, public ::testing::WithParamInterface<SymbolicSampleSizes> {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    mPlug = MakeStarted(2, GetParam(), 512);
  }

  // Processes a block of 1.0 and answers whether its first half was faded.
  bool ProcessFaded(int frames = 64, bool playing = false, bool useContext = false) {
    ProcessBlock block(GetParam(), 2, 2, frames);
    block.FillInput(0, 1.0);
    block.FillInput(1, 1.0);
    block.UseContext(useContext);
    block.Context().state = playing ? ProcessContext::kPlaying : 0;
    EXPECT_EQ(mPlug->Process(block), kResultOk);
    mLast = {block.OutputChannel(0), block.OutputChannel(1)};
    // A faded block opens at FadeAt(0) = 0, while an unfaded one passes the 1.0 input through
    // exactly as long as the gain is one, so the first sample settles it.
    return mLast[0][0] != 1.0;
  }

  std::unique_ptr<PluginInstance> mPlug;
  std::vector<std::vector<double>> mLast;
};

TEST_P(RestartFadeTest, FirstBlockAfterSetUpRisesFromZeroOverItsFirstHalf) {
  const int frames = 64;
  ASSERT_TRUE(ProcessFaded(frames));
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(mLast[c][0], 0.0);
    for (int i = 0; i < frames / 2; ++i) {
      // The curve ends just short of one: frame 31 of 64 gets about 0.9994, and from frame 32 on
      // the samples must be exactly 1.0.
      EXPECT_NEAR(mLast[c][i], FadeAt(i, frames), Tolerance(GetParam(), 1.0)) << i;
    }
    for (int i = frames / 2; i < frames; ++i) EXPECT_EQ(mLast[c][i], 1.0) << i;
  }
  EXPECT_FALSE(ProcessFaded(frames));
}

TEST_P(RestartFadeTest, EverySetUpArmsTheFadeAgain) {
  ASSERT_TRUE(ProcessFaded());
  // Without this unfaded block, the fade checked at the end could be one left over from the first
  // set-up.
  ASSERT_FALSE(ProcessFaded());
  ASSERT_TRUE(mPlug->Stop());
  ASSERT_TRUE(mPlug->Start(48000.0, 256, GetParam()));
  EXPECT_TRUE(ProcessFaded(128));
}

TEST_P(RestartFadeTest, ABlockWithoutInputKeepsTheFadeForTheNextBlock) {
  ProcessBlock empty(GetParam(), 2, 2, 64);
  // With both input pointers null there is nothing to fade, so this call must succeed without
  // using the fade up.
  empty.SetNullChannel(kInput, 0);
  empty.SetNullChannel(kInput, 1);
  ASSERT_EQ(mPlug->Process(empty), kResultOk);
  EXPECT_TRUE(ProcessFaded());
}

TEST_P(RestartFadeTest, TransportStartsFadeInOncePerStart) {
  ASSERT_TRUE(ProcessFaded());  // the set-up's fade
  struct Step {
    bool playing;
    bool faded;
  };
  // Only a change from stopped to playing fades: blocks 1 and 6 do, while blocks 2, 3 and 7 merely
  // go on playing.
  const Step steps[] = {{false, false}, {true, true},   {true, false}, {true, false},
                        {false, false}, {false, false}, {true, true},  {true, false}};
  int n = 0;
  for (const Step& step : steps) {
    EXPECT_EQ(ProcessFaded(64, step.playing, true), step.faded) << "block " << n;
    ++n;
  }
}

TEST_P(RestartFadeTest, ABlockWithoutContextKeepsTheLastTransportState) {
  ASSERT_TRUE(ProcessFaded());
  ASSERT_TRUE(ProcessFaded(64, true, true));
  // If a missing context counted as stopped, the playing block after this one would look like a
  // new start and fade.
  EXPECT_FALSE(ProcessFaded(64, false, false));
  EXPECT_FALSE(ProcessFaded(64, true, true));
}

TEST_P(RestartFadeTest, PlaybackStartedWhileBypassedFadesInWhenBypassEnds) {
  ASSERT_TRUE(ProcessFaded());
  SendParam(*mPlug, GetParam(), 2, kBypassId, 1.0);
  EXPECT_FALSE(ProcessFaded(64, true, true));  // passed through untouched
  SendParam(*mPlug, GetParam(), 2, kBypassId, 0.0);
  // The transport was already playing in the bypassed block, so this fade stems from that earlier
  // start.
  EXPECT_TRUE(ProcessFaded(64, true, true));
}

INSTANTIATE_TEST_SUITE_P(SampleSizes, RestartFadeTest, ::testing::Values(kSample32, kSample64),
                         [](const ::testing::TestParamInfo<SymbolicSampleSizes>& info) {
                           return std::string(info.param == kSample32 ? "F32" : "F64");
                         });

}  // namespace
}  // namespace cvmtest
