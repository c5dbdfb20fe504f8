/*
 * Turns clock time into a frame number and draws that frame. Both controls use FrameIndex: the
 * first calls it inside Draw, the second in its dirty test, which stores the frame for a later
 * Draw.
 */
#include "editor/IBitmapControlAnim.h"

#include <cmath>

#include "platform/iplug/IGraphics.h"
#include "signal/TimeUtils.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kMaxFrequency = 1000.0;

}  // namespace

int IBitmapControlAnim::FrameIndex(uint64_t nowMs, double frequency, bool pingPong, bool eased, int nFrames) {
  // The negated range also rejects NaN, and a strip of one frame would make the easing divide by
  // zero.
  if (!(frequency > 0.0 && frequency <= kMaxFrequency) || nFrames < 2) return 0;
  const int64_t period = static_cast<int64_t>((1.0 / frequency) * 1000.0);
  const uint64_t cycle = static_cast<uint64_t>(pingPong ? 2 * period : period);
  const uint64_t t = nowMs % cycle;
  // Reaches nFrames - 1 in a one-way cycle and 2 * nFrames - 1 in a ping-pong one.
  const int k = static_cast<int>(nFrames * (static_cast<double>(t) / static_cast<double>(period)));
  int f = k;
  if (eased) {
    const double last = nFrames - 1;
    // The cosine rises and falls by itself, so a ping-pong k past the last frame already comes
    // back down here.
    f = static_cast<int>(((std::cos(k / last * kPi + kPi) + 1.0) * 0.5) * last);
  }
  // Mirrors the way back: with 4 frames at 1 Hz, t = 1250 gives k = 5 and frame 2.
  if (f >= nFrames) f = 2 * nFrames - 1 - f;
  if (f < 0) return 0;
  return f > nFrames - 1 ? nFrames - 1 : f;
}

IBitmapControlAnim::IBitmapControlAnim(IPlugBase* plug, int x, int y, const IBitmap* bitmap, double frequency,
                                       bool pingPong, bool eased)
    : IBitmapControl(plug, x, y, -1, bitmap), mFrequency(frequency), mPingPong(pingPong), mEased(eased) {}

bool IBitmapControlAnim::Draw(IGraphics* pGraphics) {
  const int frame = FrameIndex(TimeUtils::GetTimeMillis(), mFrequency, mPingPong, mEased, mBitmap.N);
  const bool drawn = pGraphics->DrawBitmap(&mBitmap, &mRECT, frame + 1, &mBlend);
  SetDirty(true);
  return drawn;
}

IBitmapControlAnim2::IBitmapControlAnim2(IPlugBase* plug, int x, int y, const IBitmap* bitmap,
                                         double frequency, bool pingPong, bool eased)
    : IBitmapControl(plug, x, y, -1, bitmap), mFrequency(frequency), mPingPong(pingPong), mEased(eased) {}

void IBitmapControlAnim2::UpdateFrame() {
  mFrame =
      IBitmapControlAnim::FrameIndex(TimeUtils::GetTimeMillis(), mFrequency, mPingPong, mEased, mBitmap.N);
}

bool IBitmapControlAnim2::IsDirty() {
  UpdateFrame();
  // Overwrites the flag, so a mark set elsewhere does not survive this test.
  mDirty = mFrame != mLastDrawnFrame;
  return mDirty;
}

bool IBitmapControlAnim2::Draw(IGraphics* pGraphics) {
  const bool drawn = pGraphics->DrawBitmap(&mBitmap, &mRECT, mFrame + 1, &mBlend);
  mLastDrawnFrame = mFrame;
  return drawn;
}
