/*
 * Checks how film-strip animations choose their frame, first as a pure function of time, then in
 * two animated controls. FrameIndex takes the time as an argument, so those tests can expect exact
 * results. The control tests run on the real clock and therefore compare the current frame, the
 * last drawn frame and the dirty flag with each other. IsDirty picks the frame there, and Draw
 * marks it as drawn.
 */
#include <gtest/gtest.h>

#include <vector>

#include "editor/IBitmapControlAnim.h"
#include "signal/TimeUtils.h"
#include "tests/platform/iplug/KitTestDoubles.h"

namespace {

// The frame indexes in the order they occur over [from, to) ms, with how long each lasts.
struct Run {
  int frame;
  // Offsets from the start of the scan. The end is inclusive, so a frame seen for one millisecond
  // has start == end.
  uint64_t start, end;
};
std::vector<Run> Runs(uint64_t from, uint64_t to, double frequency, bool pingPong, bool eased, int n) {
  std::vector<Run> runs;
  for (uint64_t t = from; t < to; ++t) {
    const int f = IBitmapControlAnim::FrameIndex(t, frequency, pingPong, eased, n);
    if (runs.empty() || runs.back().frame != f) runs.push_back({f, t - from, t - from});
    runs.back().end = t - from;
  }
  return runs;
}
std::vector<int> Frames(const std::vector<Run>& runs) {
  std::vector<int> frames;
  for (const Run& run : runs) frames.push_back(run.frame);
  return frames;
}

TEST(IBitmapControlAnimTest, TheLogoSweepsItsEasedPingPongOverFourSeconds) {
  // The ull suffix keeps the product, 1.6e12, from overflowing a 32-bit int.
  const uint64_t cycleStart = 400000 * 4000ull;  // any multiple of the 4 s cycle
  // At 0.5 sweeps a second one sweep takes 2000 ms; with the way back the cycle is 4000 ms.
  const auto runs = Runs(cycleStart, cycleStart + 4000, 0.5, true, true, 31);
  EXPECT_EQ(Frames(runs), (std::vector<int>{0,  1,  2,  3,  4,  6,  7,  8,  10, 11, 13, 14, 16, 18, 19, 21,
                                            22, 23, 25, 26, 27, 28, 29, 30, 29, 28, 27, 26, 25, 23, 22, 21,
                                            19, 18, 16, 15, 13, 11, 10, 8,  7,  6,  4,  3,  2,  1,  0}));
  EXPECT_EQ(runs.front().end, 258u);
  EXPECT_EQ(runs.back().start, 3678u);
  EXPECT_EQ(runs.back().end, 3999u);
  // The top frame closes the upward sweep: it lasts until 1999 and frame 29 follows at 2000.
  EXPECT_EQ(runs[23].frame, 30);
  EXPECT_EQ(runs[23].start, 1936u);
  EXPECT_EQ(runs[23].end, 1999u);
}

TEST(IBitmapControlAnimTest, FrameRuleWithoutEasingOrPingPong) {
  const struct {
    bool pingPong, eased;
    std::vector<int> frames;
  } cases[] = {
      {true, false, {0, 1, 2, 3, 3, 2, 1, 0}},
      {false, false, {0, 1, 2, 3, 0, 1, 2, 3}},
      {false, true, {0, 0, 2, 3, 0, 0, 2, 3}},
  };
  for (const auto& c : cases) {
    std::vector<int> frames;
    // Without easing each of the 4 frames lasts 250 ms, so samples at 125, 375 and so on fall
    // mid-frame, clear of the boundaries.
    for (uint64_t t = 125; t < 2000; t += 250)
      frames.push_back(IBitmapControlAnim::FrameIndex(t, 1.0, c.pingPong, c.eased, 4));
    EXPECT_EQ(frames, c.frames) << c.pingPong << c.eased;
  }
}

TEST(IBitmapControlAnimTest, OneFrameOrNoUsableFrequencyShowsTheFirstFrame) {
  EXPECT_EQ(IBitmapControlAnim::FrameIndex(1234, 0.5, true, true, 1), 0);
  EXPECT_EQ(IBitmapControlAnim::FrameIndex(1234, 0.0, true, true, 31), 0);
  // 2000 sweeps a second would make each one 0.5 ms long, less than the one-millisecond step of
  // the time argument.
  EXPECT_EQ(IBitmapControlAnim::FrameIndex(1234, 2000.0, false, false, 31), 0);
}

TEST(IBitmapControlAnimTest, TheFirstAnimationIsAlwaysDirty) {
  RecordingPlug plug;
  const IBitmap strip(nullptr, 10, 310, 31);
  IBitmapControlAnim anim(&plug, 0, 0, &strip, 0.5, true, true);
  EXPECT_TRUE(anim.IsDirty());
  anim.SetClean();
  EXPECT_TRUE(anim.IsDirty());
}

TEST(IBitmapControlAnimTest, TheSecondAnimationIsDirtyOnlyWhenItsFrameChanged) {
  RecordingPlug plug;
  TestGraphics graphics(&plug);
  const IBitmap strip(nullptr, 10, 310, 31);
  IBitmapControlAnim2 anim(&plug, 0, 0, &strip, 5.0, true, false);  // a frame every 6 ms
  int changes = 0;
  const uint64_t until = TimeUtils::GetTimeMillis() + 200;
  while (TimeUtils::GetTimeMillis() < until) {
    const bool dirty = anim.IsDirty();
    ASSERT_EQ(dirty, anim.GetFrame() != anim.GetLastDrawnFrame());
    if (!dirty) continue;
    ++changes;
    EXPECT_TRUE(anim.IsDirty());  // stays dirty until drawn
    anim.Draw(&graphics);
    EXPECT_EQ(anim.GetLastDrawnFrame(), anim.GetFrame());
  }
  // A sweep of 31 frames in 200 ms allows about 31 changes; the lower bound leaves room for a slow
  // machine that skips frames.
  EXPECT_GT(changes, 10);
}

TEST(IBitmapControlAnimTest, DrawShowsTheFrameOfTheLastDirtyTestWithoutReadingTheClock) {
  RecordingPlug plug;
  TestGraphics graphics(&plug);
  const IBitmap strip(nullptr, 10, 310, 31);
  IBitmapControlAnim2 anim(&plug, 0, 0, &strip, 0.5, true, true);
  anim.Draw(&graphics);
  EXPECT_EQ(anim.GetLastDrawnFrame(), 0);  // no dirty test yet: frame 0
}

}  // namespace
