// Initialise, set up, activate, process and terminate in the orders hosts
// use, each order twice over on one object.

#include "tests/plugin/PluginTest.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {
namespace {

// Drives a plug-in through named lists of host calls and checks that each call succeeds and that
// audio still passes. The parameterised test walks its list and hands each step to Run, which
// turns it into calls on the PluginInstance. Every list begins with kInit and ends with
// kTerminate, so the second round can initialise the same object again. Two more tests start
// plug-ins of their own: one sends a block after terminate, the other keeps two instances alive
// and changes the gain of just one.
enum class Step {
  kInit,
  kBuses,
  kSetup,
  kActivate,
  kProcessing,
  kProcess,
  kStopProcessing,
  kDeactivate,
  kTerminate
};

// The name becomes the last part of the test's name, so it must be unique in the list and hold
// only characters that GoogleTest accepts there. The steps run strictly in the order given.
struct Order {
  const char* name;
  std::vector<Step> steps;
};

// By name: the bytes of a record would show its padding.
void PrintTo(const Order& c, std::ostream* os) { *os << c.name; }

class LifecycleTest : public PluginTest, public ::testing::WithParamInterface<Order> {
 protected:
  // Every step must succeed; a process step checks that audio passes at 0 dB.
  void Run(PluginInstance& plug, Step step) {
    switch (step) {
      case Step::kInit:
        ASSERT_EQ(plug.Initialize(), kResultOk);
        break;
      case Step::kBuses:
        ASSERT_EQ(plug.SetBusArrangements(2, 2), kResultTrue);
        break;
      case Step::kSetup:
        ASSERT_EQ(plug.SetupProcessing(48000.0, 512, kSample32), kResultOk);
        break;
      case Step::kActivate:
        // The buses are switched on before the component. kDeactivate takes back only the second
        // of these calls, so a later kActivate asks for buses that this test never switched off.
        ASSERT_EQ(plug.ActivateMainBuses(true), kResultOk);
        ASSERT_EQ(plug.SetActive(true), kResultOk);
        break;
      case Step::kProcessing:
        ASSERT_EQ(plug.SetProcessing(true), kResultOk);
        break;
      case Step::kProcess: {
        // A fade still running would scale the samples and break the comparison with the input, so
        // it is used up before the block that is measured.
        ConsumeFade(plug, kSample32, 2);
        ProcessBlock block(kSample32, 2, 2, 256);
        block.FillInputsWithNoise(0.5);
        ASSERT_EQ(plug.Process(block), kResultOk);
        for (int c = 0; c < 2; ++c) {
          // A stride of 51 over 256 frames looks at 0, 51, 102, 153, 204 and 255, so both ends of
          // the block are covered. These checks are not fatal: a wrong sample is reported and the
          // order goes on.
          for (int i = 0; i < 256; i += 51) EXPECT_FLOAT_EQ(block.Output(c, i), block.Input(c, i));
        }
        break;
      }
      case Step::kStopProcessing:
        ASSERT_EQ(plug.SetProcessing(false), kResultOk);
        break;
      case Step::kDeactivate:
        ASSERT_EQ(plug.SetActive(false), kResultOk);
        break;
      case Step::kTerminate:
        ASSERT_EQ(plug.Terminate(), kResultOk);
        break;
    }
  }
};

TEST_P(LifecycleTest, EveryCallSucceedsAndAudioPassesEachTime) {
  // Made once, outside both loops: the second round has to work on whatever the first one left in
  // the object.
  auto plug = MakePlugin();
  for (int round = 0; round < 2; ++round) {
    for (Step step : GetParam().steps) {
      Run(*plug, step);
      // A failed ASSERT in Run returns from Run only. Without this check the remaining steps would
      // run on a plug-in in an unknown state and bury the first failure under later ones.
      if (HasFatalFailure()) return;
    }
  }
}

using S = Step;
INSTANTIATE_TEST_SUITE_P(
    HostOrders, LifecycleTest,
    ::testing::Values(
        Order{"Full",
              {S::kInit, S::kBuses, S::kSetup, S::kActivate, S::kProcessing, S::kProcess, S::kStopProcessing,
               S::kDeactivate, S::kTerminate}},
        Order{"BusesAfterSetup",
              {S::kInit, S::kSetup, S::kBuses, S::kActivate, S::kProcess, S::kDeactivate, S::kTerminate}},
        Order{"NoBusRequest",
              {S::kInit, S::kSetup, S::kActivate, S::kProcess, S::kDeactivate, S::kTerminate}},
        // Suspend and resume: the host deactivates, sets up anew and goes on.
        Order{"SuspendResume",
              {S::kInit, S::kSetup, S::kActivate, S::kProcess, S::kDeactivate, S::kSetup, S::kActivate,
               S::kProcess, S::kDeactivate, S::kTerminate}},
        Order{"ProcessingToggled",
              {S::kInit, S::kSetup, S::kActivate, S::kProcessing, S::kProcess, S::kStopProcessing,
               S::kProcessing, S::kProcess, S::kStopProcessing, S::kDeactivate, S::kTerminate}},
        // Orders a careless host uses: each call still does its part.
        Order{"ProcessWithoutActivate", {S::kInit, S::kSetup, S::kProcess, S::kTerminate}},
        Order{"ProcessAfterStopAndDeactivate",
              {S::kInit, S::kSetup, S::kActivate, S::kProcessing, S::kProcess, S::kStopProcessing, S::kProcess,
               S::kDeactivate, S::kProcess, S::kTerminate}},
        Order{"EverythingTwice",
              {S::kInit, S::kBuses, S::kBuses, S::kSetup, S::kSetup, S::kActivate, S::kActivate, S::kProcessing,
               S::kProcessing, S::kProcess, S::kStopProcessing, S::kStopProcessing, S::kDeactivate,
               S::kDeactivate, S::kTerminate}},
        Order{"SetupWhileProcessing",
              {S::kInit, S::kSetup, S::kActivate, S::kProcessing, S::kProcess, S::kSetup, S::kBuses, S::kProcess,
               S::kStopProcessing, S::kDeactivate, S::kTerminate}},
        Order{"TerminateWhileProcessing",
              {S::kInit, S::kSetup, S::kActivate, S::kProcessing, S::kProcess, S::kTerminate}}),
    [](const ::testing::TestParamInfo<Order>& info) { return std::string(info.param.name); });

// A host must not process after terminate; one that does meets a plug-in
// without buses, whatever the last block before it brought.
TEST_F(PluginTest, ABlockAfterTerminateLeavesTheHostsBuffersAlone) {
  // Both sample sizes are tried, each with a fresh plug-in, since terminate ends the use of the
  // one before.
  for (SymbolicSampleSizes size : {kSample32, kSample64}) {
    SCOPED_TRACE(size == kSample32 ? "32-bit" : "64-bit");
    auto plug = MakeStarted(2, size);
    ConsumeFade(*plug, size, 2);
    ProcessBlock block(size, 2, 2, 64);
    block.FillInputsWithNoise(0.5);
    ASSERT_EQ(plug->Process(block), kResultOk);
    ASSERT_EQ(plug->Process(block), kResultOk);
    ASSERT_EQ(plug->Terminate(), kResultOk);
    // The blocks before terminate left noise in the outputs. The constant 0.25 replaces it after
    // terminate, so any write by the late call, even of zeros, shows up.
    block.FillOutput(0, 0.25);
    block.FillOutput(1, 0.25);
    // The result is left unchecked on purpose of the test: what counts is that all 64 frames of
    // both channels keep their 0.25.
    plug->Process(block);
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < 64; ++i) ASSERT_EQ(block.Output(c, i), 0.25) << "channel " << c << ", frame " << i;
    }
  }
}

TEST_F(PluginTest, TwoPluginsAreIndependent) {
  auto first = MakeStarted(2, kSample64);
  auto second = MakeStarted(2, kSample64);
  // -60 dB is the lower end of the range, normalised 0.0, and so as far below the default of 0.5
  // as the gain can go. If the two instances shared the value, the second one's output would drop
  // far below 1.0.
  SendParam(*first, kSample64, 2, kGainId, GainNormalized(-60.0));
  ConsumeFade(*second, kSample64, 2);
  ProcessBlock block(kSample64, 2, 2, 16);
  block.FillInput(0, 1.0);
  block.FillInput(1, 1.0);
  ASSERT_EQ(second->Process(block), kResultOk);
  // Frame 15 is the last of the block. At 0 dB an input of 1.0 must come out as exactly 1.0, hence
  // no tolerance.
  EXPECT_EQ(block.Output(0, 15), 1.0);
  EXPECT_DOUBLE_EQ(second->Controller()->getParamNormalized(kGainId), 0.5);
  EXPECT_DOUBLE_EQ(first->Controller()->getParamNormalized(kGainId), 0.0);
}

}  // namespace
}  // namespace cvmtest
