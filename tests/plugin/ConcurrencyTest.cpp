// A host's audio thread processing while its main thread edits parameters
// and moves states: the plug-in lock keeps both sides consistent.

#include <atomic>
#include <thread>

#include "tests/plugin/PluginTest.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {
namespace {

// A second thread processes blocks in a loop while this one makes 300 rounds of gain edits, state
// saves and state loads on the same plug-in. The threads also share two atomics: stop ends the
// loop, and allFinite carries a failure back to be checked here.
TEST_F(PluginTest, ProcessingGoesOnWhileTheMainThreadEditsAndMovesStates) {
  auto plug = MakeStarted(2, kSample32, 256);
  std::atomic<bool> stop{false};
  std::atomic<bool> allFinite{true};
  std::thread audio([&] {
    ProcessBlock block(kSample32, 2, 2, 256);
    block.FillInputsWithNoise(0.5);
    int n = 0;
    while (!stop.load()) {
      // Every third block brings a gain value, so queue and controller write the same parameter: n
      // = 3 sends 3/7, n = 9 sends 2/7.
      if (++n % 3 == 0) block.InputChanges().Add(kGainId, 0, (n % 7) / 7.0);
      if (plug->Process(block) != kResultOk) allFinite = false;
      block.InputChanges().Clear();
      for (int i = 0; i < 256; i += 17) {
        if (!std::isfinite(block.Output(0, i))) allFinite = false;
      }
    }
  });
  for (int i = 0; i < 300; ++i) {
    plug->Controller()->setParamNormalized(kGainId, (i % 11) / 11.0);
    const PluginInstance::Bytes state = plug->GetComponentState();
    plug->SetComponentState(state);
    plug->SetControllerState(plug->GetControllerState());
    plug->Controller()->getParamNormalized(kGainId);
  }
  stop = true;
  // Joining first makes the result final and ends the use of plug and the atomics before they are
  // destroyed.
  audio.join();
  EXPECT_TRUE(allFinite.load());
}

}  // namespace
}  // namespace cvmtest
