#pragma once
// Bitmap strips animated from the wall clock. The phase is the absolute time
// modulo the cycle, so the animation has no start and equal ones run in step.

#include <cstdint>

#include "platform/iplug/IKitControls.h"

// Redrawn on every editor tick.
class IBitmapControlAnim : public IBitmapControl {
 public:
  // frequency: cycles per second, in (0, 1000]; pingPong: forward then
  // backward; eased: cosine easing of the frames.
  IBitmapControlAnim(IPlugBase* plug, int x, int y, const IBitmap* bitmap, double frequency, bool pingPong,
                     bool eased);
  bool Draw(IGraphics* pGraphics) override;
  bool IsDirty() override { return true; }

  // The 0-based frame of a strip of nFrames at time nowMs; 0 for a frequency
  // outside (0, 1000], which would give no period of at least 1 ms.
  static int FrameIndex(uint64_t nowMs, double frequency, bool pingPong, bool eased, int nFrames);

 protected:
  double mFrequency;
  bool mPingPong;
  bool mEased;
};

// Asks for a redraw only when its frame changes.
class IBitmapControlAnim2 : public IBitmapControl {
 public:
  IBitmapControlAnim2(IPlugBase* plug, int x, int y, const IBitmap* bitmap, double frequency, bool pingPong,
                      bool eased);
  // Draws the frame of the last dirty test; the clock is not read here.
  bool Draw(IGraphics* pGraphics) override;
  // Advances the frame; dirty exactly when it differs from the one last drawn.
  bool IsDirty() override;
  void UpdateFrame();
  int GetFrame() const { return mFrame; }
  int GetLastDrawnFrame() const { return mLastDrawnFrame; }

 protected:
  double mFrequency;
  bool mPingPong;
  bool mEased;
  int mFrame = 0;
  int mLastDrawnFrame = 0;
};
