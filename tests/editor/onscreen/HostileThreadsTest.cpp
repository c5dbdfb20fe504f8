// The editor open and drawing on the main thread while a host's audio
// thread processes automation in every block: the user drags the knob, the
// view is closed and opened again, and no value is lost on the way.

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "tests/editor/onscreen/OpenEditorFixture.h"
#include "tests/host/ProcessBlock.h"

using namespace Steinberg;

class HostileThreadsTest : public OpenEditorFixture {
 protected:
  static constexpr int kFrames = 64;

  void StartProcessing() {
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, kFrames, 44100.0};
    ASSERT_EQ(mPlug->setupProcessing(setup), kResultOk);
    mPlug->setActive(true);
    mPlug->setProcessing(true);
  }

  void StopProcessing() {
    mPlug->setProcessing(false);
    mPlug->setActive(false);
  }

  // A vertical drag on the knob, by pixels (negative: downwards).
  void DragKnob(int pixels) {
    const int x = CentreX(mKnob), y = CentreY(mKnob);
    mHost->MoveMouse(x, y);
    mHost->Press(1);
    Pump(30);
    const int step = pixels > 0 ? 10 : -10;
    for (int moved = step; std::abs(moved) <= std::abs(pixels); moved += step) {
      mHost->MoveMouse(x, y - moved);
      Pump(20);
    }
    mHost->Release(1);
    Pump(40);
  }
};

TEST_F(HostileThreadsTest, AutomationDragsAndReopeningGoOnTogether) {
  StartProcessing();
  std::atomic<bool> stop{false};
  std::atomic<bool> allFinite{true};
  std::atomic<int> blocks{0};
  // The gain the automation sets last, normalised.
  constexpr double kLastAutomation = 0.25;
  std::thread audio([&] {
    cvmtest::ProcessBlock block(Vst::kSample32, 2, 2, kFrames);
    block.FillInputsWithNoise(0.5);
    for (int n = 0; !stop.load(); ++n) {
      block.InputChanges().Clear();
      block.InputChanges().Add(0, n % kFrames, (n % 13) / 13.0);
      if (mPlug->process(block.Data()) != kResultOk) allFinite = false;
      for (int s = 0; s < kFrames; s += 9) {
        if (!std::isfinite(block.Output(0, s))) allFinite = false;
      }
      ++blocks;
    }
    block.InputChanges().Clear();
    block.InputChanges().Add(0, 0, kLastAutomation);
    mPlug->process(block.Data());
  });
  for (int round = 0; round < 4; ++round) {
    DragKnob(60);
    DragKnob(-40);
    mPlug->setParamNormalized(0, 0.5);
    Pump(60);
    CloseView();
    Pump(20);
    ASSERT_TRUE(OpenView());
    mKnobControl = FindControl<IKnobMultiControl>();
    ASSERT_NE(mKnobControl, nullptr);
  }
  stop = true;
  audio.join();
  StopProcessing();
  EXPECT_TRUE(allFinite.load());
  EXPECT_GT(blocks.load(), 0);
  EXPECT_GT(CountOf(Call::kPerformEdit), 0);
  // The audio thread's last value reaches the knob at the next draw.
  Pump(120);
  EXPECT_DOUBLE_EQ(mPlug->GetParam(0)->GetNormalized(), kLastAutomation);
  EXPECT_DOUBLE_EQ(mKnobControl->GetValue(), kLastAutomation);
}

namespace {

// A host whose engine lock is held around every process() call and is also
// taken by its performEdit, to record the automation the user writes.
class EngineLockingHandler : public cvmtest::RecordingComponentHandler {
 public:
  std::mutex mEngine;
  std::atomic<bool> mInsideEngine{false};
  std::atomic<int> mStuckEdits{0};

  tresult PLUGIN_API performEdit(Vst::ParamID id, Vst::ParamValue value) override {
    // Waits for the audio thread to be inside, then for the engine; a real
    // host would wait for good where this gives up after a second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (!mInsideEngine.load() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    if (!EngineFreeWithin(std::chrono::seconds(1))) ++mStuckEdits;
    return RecordingComponentHandler::performEdit(id, value);
  }

 private:
  // Polling, because ThreadSanitizer does not follow the timed locks of the C library.
  template <class Duration>
  bool EngineFreeWithin(Duration timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
      if (mEngine.try_lock()) {
        mEngine.unlock();
        return true;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }
};

}  // namespace

TEST_F(HostileThreadsTest, ADragsEditsMayWaitForTheAudioThread) {
  auto* handler = new EngineLockingHandler();
  mPlug->setComponentHandler(handler);
  mHandler->release();
  mHandler = handler;
  StartProcessing();
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    cvmtest::ProcessBlock block(Vst::kSample32, 2, 2, kFrames);
    block.FillInputsWithNoise(0.5);
    while (!stop.load()) {
      {
        std::lock_guard<std::mutex> engine(handler->mEngine);
        handler->mInsideEngine = true;
        mPlug->process(block.Data());
        handler->mInsideEngine = false;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  DragKnob(40);
  stop = true;
  audio.join();
  StopProcessing();
  EXPECT_GT(CountOf(Call::kPerformEdit), 0);
  EXPECT_EQ(handler->mStuckEdits.load(), 0) << "the audio thread waited for the host's performEdit";
  EXPECT_GT(GainDb(), 0.0);
}
