// The gain path against the plain step rule: over long random automation
// and transport restarts, with blocks of every size, in place, crossed or
// not, the plug-in's samples are the ones a per-sample smoother step and one
// multiplication per channel in double give, bit for bit (a 32-bit host's
// rounded once to float).

#include <random>

#include "tests/plugin/PluginTest.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {
namespace {

// The smoother's step rule, written out: blend, then snap once a step is
// below 10^-10.
class StepRule {
 public:
  void SetTarget(double target) {
    mTarget = target;
    if (mJump) mCurrent = target;
  }
  double Step() {
    const double prev = mCurrent;
    const double next = (1.0 - 0.999) * mTarget + prev * 0.999;
    mCurrent = std::pow(10.0, -10.0) > std::fabs(next - prev) ? mTarget : next;
    mJump = false;
    return mCurrent;
  }

 private:
  double mCurrent = 0.0;
  double mTarget = 0.0;
  bool mJump = true;
};

enum class Routing { kOwnBuffers, kInPlace, kCrossed };

struct PathCase {
  const char* name;
  SymbolicSampleSizes size;
  int channels;
  Routing routing;
};

// By name: the bytes of a record would show its padding.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class GainPathTest : public PluginTest, public ::testing::WithParamInterface<PathCase> {
 protected:
  // The factor the plug-in takes for a host value: its plain value in dB,
  // through the plug-in's own constant.
  double FactorOf(PluginInstance& plug, double normalized) {
    return GainFactor(plug.Controller()->normalizedParamToPlain(kGainId, normalized));
  }

  static void Route(ProcessBlock* block, int channels, Routing routing) {
    for (int c = 0; c < channels; ++c) {
      if (routing == Routing::kInPlace) block->RouteOutputToInput(c, c);
      if (routing == Routing::kCrossed) block->RouteOutputToInput(c, channels - 1 - c);
    }
  }
};

TEST_P(GainPathTest, RandomAutomationAndRestartsGiveThePlainStepRuleBitForBit) {
  const PathCase& p = GetParam();
  const int maxBlock = 4096;
  auto plug = MakeStarted(p.channels, p.size, maxBlock);
  StepRule rule;
  rule.SetTarget(1.0);  // preset 0, taken at once at initialisation

  std::mt19937 random(20261219);
  std::uniform_int_distribution<int> blockSize(0, maxBlock);
  std::uniform_real_distribution<double> hostValue(0.0, 1.0);
  std::uniform_int_distribution<int> event(0, 9);
  std::uniform_int_distribution<int> percent(0, 99);
  bool playing = false;
  // The gain settles within about 25000 frames of a change; holding it that
  // long now and then gives the settled stretches their share.
  int framesToHold = 0;
  int checked = 0;
  for (int b = 0; b < 400; ++b) {
    // Short blocks more often than long ones, so that ramps cross many block edges.
    const int frames = event(random) < 6 ? blockSize(random) / 16 : blockSize(random);
    ProcessBlock block(p.size, p.channels, p.channels, frames);
    block.FillInputsWithNoise(0.8, static_cast<unsigned>(b + 1));
    Route(&block, p.channels, p.routing);
    std::vector<std::vector<double>> inputs(p.channels);
    for (int c = 0; c < p.channels; ++c) {
      for (int i = 0; i < frames; ++i) inputs[c].push_back(block.Input(c, i));
    }
    // Held stretches, changes, repeats of the same value and the range's ends.
    const int kind = framesToHold > 0 ? 9 : event(random);
    double value = -1.0;
    if (kind < 3) value = hostValue(random);
    if (kind == 3) value = b % 2 ? 0.0 : 1.0;
    if (kind == 4) value = plug->Controller()->getParamNormalized(kGainId);
    if (value >= 0.0) block.InputChanges().Add(kGainId, 0, value);
    framesToHold -= frames;
    if (value >= 0.0 && percent(random) < 30) framesToHold = 30000;
    // Playback stops and starts now and then; each start fades a block in.
    const bool wasPlaying = playing;
    if (percent(random) < 8) playing = !playing;
    block.UseContext(true);
    block.Context().state = playing ? ProcessContext::kPlaying : 0;
    ASSERT_EQ(plug->Process(block), kResultOk);
    if (value >= 0.0) rule.SetTarget(FactorOf(*plug, value));

    // The first block after set-up or a start fades its first half in; the
    // rule holds for the rest.
    const bool restarted = b == 0 || (playing && !wasPlaying);
    const int fadedFrames = restarted && frames >= 2 ? frames / 2 : 0;
    for (int i = 0; i < frames; ++i) {
      const double gain = rule.Step();
      if (i < fadedFrames) continue;
      for (int c = 0; c < p.channels; ++c) {
        const double expected = inputs[c][i] * gain;
        const double exact = p.size == kSample32 ? static_cast<float>(expected) : expected;
        ASSERT_EQ(block.Output(c, i), exact) << "block " << b << " frame " << i << " channel " << c;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 100000);
}

INSTANTIATE_TEST_SUITE_P(LayoutsAndBuffers, GainPathTest,
                         ::testing::Values(PathCase{"F64Stereo", kSample64, 2, Routing::kOwnBuffers},
                                           PathCase{"F64Mono", kSample64, 1, Routing::kOwnBuffers},
                                           PathCase{"F32Stereo", kSample32, 2, Routing::kOwnBuffers},
                                           PathCase{"F32Mono", kSample32, 1, Routing::kOwnBuffers},
                                           PathCase{"F64StereoInPlace", kSample64, 2, Routing::kInPlace},
                                           PathCase{"F64MonoInPlace", kSample64, 1, Routing::kInPlace},
                                           PathCase{"F32StereoInPlace", kSample32, 2, Routing::kInPlace},
                                           PathCase{"F32MonoInPlace", kSample32, 1, Routing::kInPlace},
                                           PathCase{"F64StereoCrossed", kSample64, 2, Routing::kCrossed},
                                           PathCase{"F32StereoCrossed", kSample32, 2, Routing::kCrossed}),
                         [](const ::testing::TestParamInfo<PathCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace cvmtest
