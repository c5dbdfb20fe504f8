// The audio thread pushes parameter values into the controls under the
// plug-in lock only, while the editor's thread collects dirty controls and
// draws them (and changes its control list): run both at once (meant for
// ThreadSanitizer as much as for the plain build) and check that the last
// value pushed is the one on screen.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/iplug/IKitControls.h"
#include "platform/lice/lice.h"
#include "tests/platform/iplug/KitTestDoubles.h"

namespace {

constexpr int kFrames = 16;
constexpr int kFrameSize = 8;

LICE_pixel FrameColour(int frame) { return LICE_RGBA(static_cast<unsigned>(frame * 16), 0, 0, 255); }

TEST(ParamHandoverTest, PushesFromAnotherThreadNeverLeaveAStaleFrameOnScreen) {
  LICE_MemBitmap strip(kFrameSize, kFrameSize * kFrames);
  for (int f = 0; f < kFrames; ++f) {
    LICE_FillRect(&strip, 0, f * kFrameSize, kFrameSize, kFrameSize, FrameColour(f), 1.0f, kLiceCopy);
  }
  const IBitmap bitmap(&strip, kFrameSize, kFrameSize * kFrames, kFrames);

  RecordingPlug plug;
  auto* graphics = new TestGraphics(&plug, 100, 40);
  auto* knob = new IKnobMultiControl(&plug, 0, 0, 0, &bitmap);
  graphics->AttachControl(knob);
  const IText style;
  const IRECT captionRect(20, 0, 80, 14);
  auto* caption = new ICaptionControl(&plug, &captionRect, 0, &style);
  graphics->AttachControl(caption);
  plug.AttachGraphics(graphics);

  constexpr int kPushes = 20000;
  std::atomic<bool> done{false};
  std::thread audio([&] {
    for (int i = 0; i < kPushes; ++i) {
      WDL_MutexLock lock(&plug.mMutex);
      const double dB = -60.0 + 120.0 * ((i * 7) % kFrames) / (kFrames - 1);
      plug.GetParam(0)->Set(i == kPushes - 1 ? 60.0 : dB);
      graphics->SetParameterFromPlug(0, plug.GetParam(0)->Value(), false);
    }
    done.store(true);
  });
  auto drawDirty = [&] {
    IRECT r;
    if (!graphics->IsDirty(&r)) return false;
    graphics->Draw(&r);
    return true;
  };
  while (!done.load()) {
    drawDirty();
    // The list itself may change while values are pushed (a resize button's detach, say).
    graphics->DetachControl(caption);
    graphics->AttachControl(caption);
  }
  audio.join();
  while (drawDirty()) {
  }
  EXPECT_DOUBLE_EQ(knob->GetValue(), 1.0);
  EXPECT_EQ(graphics->GetDrawBitmap()->getBits()[0], FrameColour(kFrames - 1));
}

}  // namespace
