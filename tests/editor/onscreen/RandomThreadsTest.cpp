// The open editor in a host whose threads make random but legal calls at
// once: per seed the user drags and wheels the knob while the main thread
// also runs the host's loop, edits, moves states and closes and opens the
// view, an audio thread processes automation in every block and a worker
// saves and loads sessions. Nothing may wait for good, and once all is
// quiet the knob, the parameter and the saved state show one gain.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "tests/editor/onscreen/OpenEditorFixture.h"
#include "tests/host/LimitedStream.h"
#include "tests/host/ProcessBlock.h"
#include "tests/host/Watchdog.h"
#include "tests/support/PluginNumbers.h"
#include "tests/support/RandomRuns.h"

using namespace Steinberg;

namespace {

using Clock = std::chrono::steady_clock;
// Far longer than any call takes, even under ThreadSanitizer.
constexpr auto kPatience = std::chrono::seconds(20);
constexpr int kFrames = 64;
using cvmtest::kBypassId;

class EditorDice : public cvmtest::Dice {
 public:
  using Dice::Dice;
  double Normalized() { return Pick(241) / 240.0; }
  void Pause() {
    if (Pick(2)) std::this_thread::sleep_for(std::chrono::microseconds(Pick(400)));
  }
};

// A state's 8 bytes of gain in dB; NaN when the state is not 8 or 12 bytes.
double StateDB(const cvmtest::LimitedStream::Bytes& bytes) {
  double dB = std::nan("");
  if (bytes.size() == 8 || bytes.size() == 12) std::memcpy(&dB, bytes.data(), sizeof(dB));
  return dB;
}

}  // namespace

class RandomEditorThreadsTest : public OpenEditorFixture {
 protected:
  Vst::IComponent* Component() { return static_cast<Vst::IComponent*>(mPlug); }
  Vst::IEditController* Controller() { return static_cast<Vst::IEditController*>(mPlug); }

  // A saved state is a gain in the range.
  bool SaveIsSound(bool controller) {
    cvmtest::LimitedStream stream;
    const tresult result = controller ? Controller()->getState(&stream) : Component()->getState(&stream);
    const double dB = StateDB(stream.Contents());
    return result == kResultOk && stream.Contents().size() == (controller ? 12u : 8u) && dB >= -60.0 &&
           dB <= 60.0;
  }

  bool Load(bool controller, double dB) {
    cvmtest::LimitedStream::Bytes bytes(controller ? 12 : 8, 0);
    std::memcpy(bytes.data(), &dB, sizeof(dB));
    cvmtest::LimitedStream stream(bytes);
    return (controller ? Controller()->setState(&stream) : Component()->setState(&stream)) == kResultOk;
  }

  void DragKnob(int pixels) {
    const int x = CentreX(mKnob), y = CentreY(mKnob);
    mHost->MoveMouse(x, y);
    mHost->Press(1);
    Pump(10);
    mHost->MoveMouse(x, y - pixels / 2);
    Pump(5);
    mHost->MoveMouse(x, y - pixels);
    Pump(5);
    mHost->Release(1);
    Pump(10);
  }

  void Wheel(bool up) {
    mHost->MoveMouse(CentreX(mKnob), CentreY(mKnob));
    mHost->Press(up ? 4 : 5);
    mHost->Release(up ? 4 : 5);
    Pump(10);
  }

  // The user's and the main thread's calls; false when one failed.
  bool MainStep(EditorDice& dice, std::string& call) {
    switch (dice.Pick(12)) {
      case 0:
      case 1:
        call = "drag";
        DragKnob(dice.Pick(81) - 40);
        return true;
      case 2:
        call = "wheel";
        Wheel(dice.Chance(50));
        return true;
      case 3:
        call = "run loop";
        Pump(5 + dice.Pick(20));
        return true;
      case 4:
        call = "setParamNormalized";
        return Controller()->setParamNormalized(0, dice.Normalized()) == kResultOk;
      case 5: {
        call = "getParamNormalized";
        const double value = Controller()->getParamNormalized(0);
        return value >= 0.0 && value <= 1.0;
      }
      case 6:
        call = "save states";
        return SaveIsSound(false) && SaveIsSound(true);
      case 7:
        call = "load a state";
        return Load(dice.Chance(50), -60.0 + 0.5 * dice.Pick(241));
      case 8: {
        call = "close and open the view";
        CloseView();
        if (dice.Chance(50)) Pump(5);
        if (!OpenView()) return false;
        mKnobControl = FindControl<IKnobMultiControl>();
        return mKnobControl != nullptr;
      }
      case 9: {
        call = "view size and focus";
        ViewRect size = ViewSize();
        if (mView->canResize() == kResultTrue) mView->checkSizeConstraint(&size);
        mView->onFocus(dice.Chance(50));
        mView->onSize(&size);
        Pump(5);
        return true;
      }
      case 10: {
        call = "bypass";
        return Controller()->setParamNormalized(kBypassId, dice.Chance(20) ? 1.0 : 0.0) == kResultOk;
      }
      default:
        call = "parameter text";
        {
          Vst::String128 text = {};
          return Controller()->getParamStringByValue(0, Controller()->getParamNormalized(0), text) ==
                 kResultOk;
        }
    }
  }

  void RunSeed(uint32_t seed, int steps) {
    // A call that never comes back, on any thread.
    std::atomic<int> stepNow{-1};
    cvmtest::Watchdog watchdog(3 * kPatience, [seed, &stepNow] {
      return "seed " + std::to_string(seed) + ", at the main thread's step " + std::to_string(stepNow.load());
    });
    EditorDice dice(seed);
    const Vst::SymbolicSampleSizes size = dice.Chance(50) ? Vst::kSample32 : Vst::kSample64;
    Vst::ProcessSetup setup{Vst::kRealtime, size, kFrames, 44100.0};
    ASSERT_EQ(mPlug->setupProcessing(setup), kResultOk);
    ASSERT_EQ(mPlug->setActive(true), kResultOk);
    ASSERT_EQ(mPlug->setProcessing(true), kResultOk);
    std::atomic<bool> stop{false}, audioDone{false}, workerDone{false};
    std::atomic<bool> outputsSound{true}, workerSound{true};
    std::thread audio([&] {
      EditorDice audioDice(seed * 31u + 7u);
      cvmtest::ProcessBlock block(size, 2, 2, kFrames);
      block.FillInputsWithNoise(0.5, seed);
      while (!stop.load()) {
        block.InputChanges().Clear();
        if (audioDice.Chance(50))
          block.InputChanges().Add(0, audioDice.Pick(kFrames), audioDice.Normalized());
        if (mPlug->process(block.Data()) != kResultOk) outputsSound = false;
        for (int c = 0; c < 2; ++c)
          for (int i = 0; i < kFrames; ++i) {
            const double y = block.Output(c, i);
            if (!std::isfinite(y) || std::fabs(y) > 0.5 * 1000.0 * (1 + 1e-6)) outputsSound = false;
          }
        audioDice.Pause();
      }
      audioDone = true;
    });
    std::thread worker([&] {
      EditorDice workerDice(seed * 131u + 3u);
      while (!stop.load()) {
        const bool controller = workerDice.Chance(50);
        const bool sound = workerDice.Chance(70) ? SaveIsSound(controller)
                                                 : Load(controller, -60.0 + 0.5 * workerDice.Pick(241));
        if (!sound) workerSound = false;
        workerDice.Pause();
        workerDice.Pause();
      }
      workerDone = true;
    });
    std::string call, history;
    bool mainSound = true;
    for (int step = 0; step < steps && mainSound; ++step) {
      stepNow = step;
      mainSound = MainStep(dice, call);
      history += " " + call;
    }
    stop = true;
    const auto deadline = Clock::now() + kPatience;
    while (!(audioDone.load() && workerDone.load())) {
      // A thread that does not come back cannot be joined: the test ends here.
      if (Clock::now() > deadline) {
        std::fprintf(stderr, "seed %u: the audio thread or the worker hangs after:%s\n", seed,
                     history.c_str());
        std::abort();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    audio.join();
    worker.join();
    EXPECT_TRUE(mainSound) << "seed " << seed << ": " << call << " failed, after:" << history;
    EXPECT_TRUE(outputsSound.load()) << "seed " << seed
                                     << ": a block was not finite or past the loudest gain";
    EXPECT_TRUE(workerSound.load()) << "seed " << seed << ": the worker's state calls failed";
    mPlug->setProcessing(false);
    mPlug->setActive(false);

    // Once quiet: the knob, the parameter, the controller and the state agree.
    Pump(150);
    cvmtest::LimitedStream saved;
    ASSERT_EQ(Component()->getState(&saved), kResultOk);
    const double normalized = mPlug->GetParam(0)->GetNormalized();
    EXPECT_NEAR(StateDB(saved.Contents()), GainDb(), 1e-9) << "seed " << seed;
    EXPECT_EQ(Controller()->getParamNormalized(0), normalized) << "seed " << seed;
    EXPECT_DOUBLE_EQ(mKnobControl->GetValue(), normalized) << "seed " << seed << ", after:" << history;
  }
};

TEST_F(RandomEditorThreadsTest, UserMainAudioAndWorkerThreadsAtOnceKeepOneGain) {
  const cvmtest::SeedRange seeds = cvmtest::SeedsToRun({1, 3});
  const int steps = cvmtest::StepsPerSeed(40);
  for (uint32_t seed = seeds.first; seed <= seeds.last && !HasFailure(); ++seed) RunSeed(seed, steps);
  // The user's drags reached the host.
  EXPECT_GT(CountOf(Call::kPerformEdit), 0);
}
