// The module and its plug-ins let go of at odd times: by a host whose own
// clean-up runs at exit, after the module's static objects are gone.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/host/PluginInstance.h"
#include "tests/host/PluginModule.h"

using namespace Steinberg;

namespace cvmtest {
namespace {

// What a host's clean-up (a static object, or an atexit handler set up
// before the bundle was loaded) finds still open at exit.
struct AtExitHost {
  PluginModule* module = nullptr;
  PluginInstance* plug = nullptr;
  bool started = false;
};
AtExitHost gAtExit;

void ReleaseAtExit() {
  delete gAtExit.plug;
  // ModuleExit and dlclose.
  const bool exited = gAtExit.module->Unload();
  delete gAtExit.module;
  // Past every call: a fault on the way ends the process otherwise.
  _exit(exited ? 7 : 8);
}

void ExitWithThePlugInOpen(bool started) {
  std::atexit(ReleaseAtExit);
  gAtExit.module = new PluginModule();
  gAtExit.plug = new PluginInstance(*gAtExit.module);
  if (!gAtExit.plug->IsCreated() || gAtExit.plug->Initialize() != kResultOk) _exit(1);
  if (started && !gAtExit.plug->Start(44100.0, 64, Vst::kSample32)) _exit(2);
  std::exit(0);
}

TEST(HostileLifetimesDeathTest, HostReleasingThePlugInAndTheModuleAtExitEndsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (bool started : {false, true}) {
    SCOPED_TRACE(started ? "processing" : "initialised");
    EXPECT_EXIT(ExitWithThePlugInOpen(started), ::testing::ExitedWithCode(7), "");
  }
}

}  // namespace
}  // namespace cvmtest
