#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "editor/VuMeterControl.h"
#include "signal/BufferStats.h"
#include "signal/MathUtils.h"
#include "tests/editor/ControlFixture.h"
#include "tests/editor/FrameStrip.h"

namespace {

constexpr int kFrames = 256;
constexpr double kPi = 3.141592653589793;

// Parameter 0 holds the level: -60 to 0 dB, so its normalised value is (level + 60) / 60.
class VuMeterControlTest : public ControlFixture {
 protected:
  VuMeterControlTest() { mPlug.GetParam(0)->InitDouble("Level", -60.0, -60.0, 0.0, 0.1, "dB"); }

  VuMeterControl* MakeMeter(bool decay, bool informHost) {
    IBitmap bitmap = mStrip.Bitmap();
    return Attach(new VuMeterControl(&mPlug, 0, 0, 0, &bitmap, IChannelBlend::kBlendNone, decay, informHost));
  }

  // One block of a constant amplitude (its RMS) on each channel.
  void Feed(VuMeterControl* meter, double left, double right = -1.0) {
    std::vector<double> l(kFrames, left), r(kFrames, right);
    double* channels[] = {l.data(), r.data()};
    meter->ProcessSamples(channels, right < 0.0 ? 1 : 2, kFrames, 0);
  }

  double Level() { return mPlug.GetParam(0)->Value(); }
  static double DB(double amplitude) { return std::log(amplitude) * 8.685889638065037; }
  // The level of one block of Feed, to the last bit: its RMS is not always the amplitude exactly.
  static double BlockLevel(double amplitude) {
    std::vector<double> block(kFrames, amplitude);
    return MathUtils::AmpToDB(BufferStats::ComputeRms(block.data(), kFrames), 1e-15, -60.0);
  }

  FrameStrip mStrip{61};
};

TEST_F(VuMeterControlTest, FirstBlockOfAFullScaleSineIsTakenAtOnce) {
  VuMeterControl* meter = MakeMeter(false, false);
  std::vector<double> sine(4410);
  for (size_t i = 0; i < sine.size(); ++i) sine[i] = std::sin(2.0 * kPi * 100.0 * i / 44100.0);
  double* channels[] = {sine.data()};
  meter->ProcessSamples(channels, 1, static_cast<int>(sine.size()), 0);
  EXPECT_NEAR(Level(), -3.0103, 1e-4);
  EXPECT_NEAR(meter->GetValue(), (Level() + 60.0) / 60.0, 1e-12);
  EXPECT_NEAR(meter->GetValue(), 0.9498, 1e-4);
  EXPECT_TRUE(mPlug.mEvents.empty());  // written directly: no host, no plug-in handler
}

TEST_F(VuMeterControlTest, TwoChannelsAreTheMeanOfTheirRms) {
  VuMeterControl* meter = MakeMeter(false, false);
  Feed(meter, 0.5, 0.0);
  EXPECT_NEAR(Level(), -12.0412, 1e-4);
}

TEST_F(VuMeterControlTest, BlocksWithoutSoundReadAsTheFloorAndBlocksWithoutAChannelAreIgnored) {
  VuMeterControl* meter = MakeMeter(false, false);
  Feed(meter, 0.5);
  std::vector<double> samples(8, 0.5);
  double* channels[] = {samples.data(), nullptr};
  const double before = Level();
  meter->ProcessSamples(nullptr, 1, 8, 0);
  meter->ProcessSamples(channels, 0, 8, 0);
  meter->ProcessSamples(channels, 2, 8, 0);
  meter->ProcessSamples(channels, 1, 8, 7);  // no such parameter
  EXPECT_DOUBLE_EQ(Level(), before);
  // An empty block's RMS is no number, which reads as the floor like silence does.
  const struct {
    int nFrames;
    double amplitude;
  } floors[] = {{0, 0.5}, {8, 0.0}, {8, 1e-16}};
  for (const auto& c : floors) {
    VuMeterControl* fresh = MakeMeter(false, false);
    std::vector<double> block(8, c.amplitude);
    double* one[] = {block.data()};
    fresh->ProcessSamples(one, 1, c.nFrames, 0);
    EXPECT_DOUBLE_EQ(Level(), -60.0) << c.nFrames << " frames of " << c.amplitude;
  }
}

TEST_F(VuMeterControlTest, AConstantLevelIsApproachedByNineTenthsPerBlockThenReachedExactly) {
  VuMeterControl* meter = MakeMeter(false, false);
  const double a0 = 0.5, a = 0.01;
  Feed(meter, a0);
  const double l0 = BlockLevel(a0), l = BlockLevel(a);
  ASSERT_NEAR(Level(), l0, 1e-12);
  int k = 1;
  for (; k <= 400 && Level() != l; ++k) {
    Feed(meter, a);
    const double expected = l + (l0 - l) * std::pow(0.9, k);
    if (Level() != l) {
      EXPECT_NEAR(Level(), expected, 1e-9) << k << " blocks";
    }
  }
  EXPECT_EQ(Level(), l);
  // The step falls below 1e-10 after about log(1e-10 / (0.1 x |l - l0|)) / log(0.9) blocks.
  EXPECT_GT(k, 200);
  EXPECT_LT(k, 260);
}

TEST_F(VuMeterControlTest, DecayFallsByOnePointTwoPerIdleCallDownToTheFloor) {
  VuMeterControl* meter = MakeMeter(true, false);
  Feed(meter, 0.5);
  const double start = Level();
  int calls = 0;
  for (double expected = start - 1.2; expected >= -60.0; expected -= 1.2) {
    meter->OnGUIIdle();
    ++calls;
    ASSERT_NEAR(Level(), expected, 1e-9) << calls << " calls";
  }
  for (int i = 0; i < 3; ++i) {
    meter->OnGUIIdle();
    EXPECT_DOUBLE_EQ(Level(), -60.0);
    EXPECT_DOUBLE_EQ(meter->GetValue(), 0.0);
  }
  // The smoother went back to the floor: the next block is taken at once, not
  // approached from the level before the decay.
  Feed(meter, 0.25);
  EXPECT_NEAR(Level(), DB(0.25), 1e-12);
}

TEST_F(VuMeterControlTest, DecayLowersOnlyTheParameterSoTheNextBlockBringsTheSmoothedLevelBack) {
  VuMeterControl* meter = MakeMeter(true, false);
  Feed(meter, 0.5);
  for (int i = 0; i < 5; ++i) meter->OnGUIIdle();
  Feed(meter, 0.5);
  EXPECT_NEAR(Level(), DB(0.5), 1e-12);
}

TEST_F(VuMeterControlTest, DecayStopsAtAHigherParameterMinimum) {
  mPlug.GetParam(0)->InitDouble("Level", -50.0, -50.0, 0.0, 0.1, "dB");
  VuMeterControl* meter = MakeMeter(true, false);
  Feed(meter, 0.5);
  for (int i = 0; i < 60; ++i) meter->OnGUIIdle();
  EXPECT_DOUBLE_EQ(Level(), -50.0);
  // Above -60 dB the smoother is not reset: the next block is smoothed from where it was.
  Feed(meter, 0.01);
  EXPECT_NEAR(Level(), DB(0.01) + (DB(0.5) - DB(0.01)) * 0.9, 1e-9);
}

TEST_F(VuMeterControlTest, LockFreezesWhatTheMeterShowsWhileTheParameterMoves) {
  VuMeterControl* meter = MakeMeter(true, false);
  Feed(meter, 0.5);
  const double shown = meter->GetValue();
  meter->SetLocked(true);
  EXPECT_TRUE(meter->IsLocked());
  Feed(meter, 0.01);
  meter->OnGUIIdle();
  EXPECT_DOUBLE_EQ(meter->GetValue(), shown);
  EXPECT_LT(Level(), DB(0.5) - 1.0);
  meter->SetLocked(false);
  Feed(meter, 0.01);
  EXPECT_NEAR(meter->GetValue(), (Level() + 60.0) / 60.0, 1e-12);
}

TEST_F(VuMeterControlTest, EveryIdleCallReportsTheLevelBeforeItsDecayInOneHostEdit) {
  VuMeterControl* meter = MakeMeter(false, true);
  Feed(meter, 0.5);
  meter->OnGUIIdle();
  meter->OnGUIIdle();  // unchanged, reported all the same
  EXPECT_EQ(mPlug.mEvents,
            (std::vector<std::string>{"begin 0", "inform 0", "end 0", "begin 0", "inform 0", "end 0"}));
}

TEST_F(VuMeterControlTest, TheEditorsIdleWorkDrivesTheMeter) {
  VuMeterControl* meter = MakeMeter(true, true);
  Feed(meter, 1.0);
  ASSERT_DOUBLE_EQ(Level(), 0.0);
  IRECT dirty;
  for (int tick = 0; tick < 4; ++tick) mGraphics->IsDirty(&dirty);  // idle on every second tick
  EXPECT_NEAR(Level(), -2.4, 1e-12);
  EXPECT_EQ(mPlug.mEvents.size(), 6u);
  DrawAll();
  // 61 frames for -60 to 0 dB: -2.4 dB is frame 59 (state 59 from 1 + 0.5 + 0.96 x 60).
  EXPECT_EQ(FrameStrip::StateAt(mGraphics, 5, 5), 1 + static_cast<int>(0.5 + meter->GetValue() * 60));
  EXPECT_EQ(FrameStrip::StateAt(mGraphics, 5, 5), 59);
}

// An audio thread feeds blocks while the editor idles and draws, as a host
// runs them; the sanitizer builds check that nothing is shared unsafely.
TEST_F(VuMeterControlTest, AudioThreadAndEditorShareTheMeterSafely) {
  VuMeterControl* meter = MakeMeter(true, true);
  std::atomic<bool> done{false};
  std::thread audio([&] {
    std::vector<double> left(kFrames), right(kFrames);
    double* channels[] = {left.data(), right.data()};
    for (int block = 0; block < 3000; ++block) {
      const double amplitude = 0.1 + 0.8 * ((block / 100) % 2);
      for (int i = 0; i < kFrames; ++i)
        left[i] = right[i] = amplitude * std::sin(0.05 * (block * kFrames + i));
      meter->ProcessSamples(channels, 2, kFrames, 0);
    }
    done.store(true);
  });
  int ticks = 0;
  while (!done.load()) {
    IRECT dirty;
    if (mGraphics->IsDirty(&dirty)) mGraphics->Draw(&dirty);
    meter->SetLocked((++ticks / 50) % 2 == 1);
    std::this_thread::yield();
  }
  audio.join();
  meter->SetLocked(false);
  EXPECT_GT(ticks, 0);
  Feed(meter, 0.0);
  for (int i = 0; i < 50; ++i) meter->OnGUIIdle();
  EXPECT_DOUBLE_EQ(Level(), -60.0);
  EXPECT_DOUBLE_EQ(meter->GetValue(), 0.0);
}

}  // namespace
