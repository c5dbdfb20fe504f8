// The built bundle's editor used and then unloaded, as hosts that scan,
// sandbox or unload unused plug-ins do it, with the host's process going on:
// nothing of the module is left behind to be called, and a reload draws
// what the first load drew.

#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "editor/IHelpButtonControl.h"
#include "platform/iplug/IKitControls.h"
#include "tests/editor/EditorFixture.h"
#include "tests/host/ComponentHandler.h"
#include "tests/host/HostApplication.h"
#include "tests/host/PluginInstance.h"
#include "tests/host/PluginModule.h"
#include "tests/host/X11TestHost.h"
#include "tests/support/ProcessCounts.h"
#include "tests/support/RandomRuns.h"
#include "tests/support/StandInProgram.h"
#include "tests/support/TempFolder.h"

// Last: its macros (None, Bool) clash with the test framework's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace Steinberg;

namespace {

// True while the process maps the file at path.
bool IsMapped(const std::string& path) {
  const std::string real = std::filesystem::canonical(path).string();
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(real) != std::string::npos) return true;
  return false;
}

int gHostErrors = 0;
int CountHostError(Display*, XErrorEvent*) {
  ++gHostErrors;
  return 0;
}

// Every window of the server, below the root.
int CountWindows(Display* display, Window window) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &n)) return 0;
  int count = static_cast<int>(n);
  for (unsigned i = 0; i < n; ++i) count += CountWindows(display, children[i]);
  if (children) XFree(children);
  return count;
}

// A press on the rect's centre, dragged up and let go.
void DragUp(X11TestHost& host, const IRECT& r) {
  const int x = (r.L + r.R) / 2, y = (r.T + r.B) / 2;
  host.MoveMouse(x, y);
  host.Press(1);
  host.Pump(30);
  host.MoveMouse(x, y - 20);
  host.Pump(30);
  host.Release(1);
}

// The in-process editor tells where its controls are.
class HostileLifetimesTest : public EditorFixture {
 protected:
  template <class T>
  IRECT RectOf() const {
    for (int i = 0; i < mGraphics->NControls(); ++i)
      if (T* control = dynamic_cast<T*>(mGraphics->GetControl(i))) return control->GetRECT();
    return IRECT();
  }
  static int CentreX(const IRECT& r) { return (r.L + r.R) / 2; }
  static int CentreY(const IRECT& r) { return (r.T + r.B) / 2; }

  // What a user does in the editor: a drag of the knob, a value typed into
  // the prompt, and the manual opened by an opener that
  // is still running when the host unloads the bundle.
  void UseEditor(X11TestHost& host) {
    const IRECT knob = RectOf<IKnobMultiControl>(), caption = RectOf<ICaptionControl>(),
                help = RectOf<IHelpButtonControl>();
    DragUp(host, knob);
    host.Pump(30);
    host.Click(CentreX(caption), CentreY(caption));
    host.Pump(80);
    host.TypeText("3");
    host.KeyTap(XK_Return);
    host.Pump(30);
    host.Click(CentreX(help), CentreY(help));
    host.Pump(50);
  }
};

TEST_F(HostileLifetimesTest, EditorUsedThenUnloadedLeavesNothingAndReloadsTheSame) {
  StandInPrograms programs;
  programs.Add("xdg-open", ": > '" + programs.Folder().Path("opened") + "'\nexec /usr/bin/sleep 1\n");
  X11TestHost host(600, 300);
  ASSERT_TRUE(host.IsOpen()) << "no X display (run under xvfb-run)";
  Display* display = host.GetDisplay();
  int (*const before)(Display*, XErrorEvent*) = XSetErrorHandler(CountHostError);
  int (*const ioBefore)(Display*) = XSetIOErrorHandler(nullptr);
  XSetIOErrorHandler(ioBefore);
  const int fds = cvmtest::OpenFileDescriptors();
  // A thread of the test's own first: a runtime that starts a helper thread
  // with the process's first (ThreadSanitizer does) has it counted here.
  std::thread([] {}).join();
  const int threads = cvmtest::ThreadCount();
  const int windows = CountWindows(display, DefaultRootWindow(display));
  std::vector<unsigned> pictures[2];
  std::string path;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    {
      cvmtest::PluginModule module;
      ASSERT_TRUE(module.IsLoaded()) << module.Error();
      path = module.Path();
      {
        cvmtest::PluginInstance plug(module);
        ASSERT_TRUE(plug.IsCreated());
        ASSERT_EQ(plug.Initialize(), kResultOk);
        IPlugView* view = host.AttachEditor(plug.Controller());
        ASSERT_NE(view, nullptr);
        host.Pump(200);
        pictures[round] = host.ReadPixels(0, 0, 454, 140);
        UseEditor(host);
        EXPECT_NEAR(plug.Controller()->getParamNormalized(0), (3.0 + 60.0) / 120.0, 1e-9);
        for (int i = 0; i < 100 && !programs.Folder().Exists("opened"); ++i) host.Pump(10);
        EXPECT_TRUE(programs.Folder().Exists("opened"));
        std::remove(programs.Folder().Path("opened").c_str());
        EXPECT_EQ(view->removed(), kResultOk);
        view->release();
        host.Pump(20);
      }
      EXPECT_TRUE(module.Unload());
    }
    EXPECT_FALSE(IsMapped(path));
    EXPECT_EQ(XSetErrorHandler(CountHostError), CountHostError);
    int (*const io)(Display*) = XSetIOErrorHandler(nullptr);
    XSetIOErrorHandler(io);
    EXPECT_EQ(io, ioBefore);
    // An error on the host's own connection reaches the host's handler.
    gHostErrors = 0;
    XMapWindow(display, 0x7FFFFFF);
    XSync(display, False);
    EXPECT_EQ(gHostErrors, 1);
    EXPECT_EQ(cvmtest::OpenFileDescriptors(), fds);
    EXPECT_EQ(cvmtest::ThreadCount(), threads);
    EXPECT_EQ(CountWindows(display, DefaultRootWindow(display)), windows);
  }
  EXPECT_EQ(pictures[0], pictures[1]);
  XSetErrorHandler(before);
}

// A host that closes the plug-in from inside a call the editor makes to it
// (an edit that its automation or a script answers by removing the
// plug-in): the view removed and released, the plug-in terminated and its
// last reference released, while the editor's call is still running.
TEST_F(HostileLifetimesTest, HostReleasingThePlugInInsideACallOfTheEditorsEndsItCleanly) {
  using In = cvmtest::ActingComponentHandler::In;
  const IRECT knob = RectOf<IKnobMultiControl>();
  for (In in : {In::kBeginEdit, In::kPerformEdit, In::kEndEdit, In::kMenuCreate, In::kMenuPopup}) {
    SCOPED_TRACE(static_cast<int>(in));
    X11TestHost host(600, 300);
    ASSERT_TRUE(host.IsOpen()) << "no X display (run under xvfb-run)";
    cvmtest::PluginModule module;
    ASSERT_TRUE(module.IsLoaded()) << module.Error();
    TUID cid;
    ASSERT_TRUE(module.FindAudioEffectClass(cid));
    void* obj = nullptr;
    ASSERT_EQ(module.Factory()->createInstance(cid, Vst::IComponent::iid, &obj), kResultOk);
    auto* component = static_cast<Vst::IComponent*>(obj);
    Vst::IEditController* controller = nullptr;
    ASSERT_EQ(component->queryInterface(Vst::IEditController::iid, reinterpret_cast<void**>(&controller)),
              kResultOk);
    auto* app = new cvmtest::TestHostApplication("CV Murrel Test Host");
    ASSERT_EQ(component->initialize(static_cast<Vst::IHostApplication*>(app)), kResultOk);
    IPlugView* view = controller->createView(Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    auto* handler = new cvmtest::ActingComponentHandler(in, [&] {
      view->removed();
      view->release();
      controller->setComponentHandler(nullptr);
      component->terminate();
      controller->release();
      component->release();
    });
    controller->setComponentHandler(handler);
    view->setFrame(&host.Frame());
    ASSERT_EQ(view->attached(host.ParentHandle(), kPlatformTypeX11EmbedWindowID), kResultTrue);
    host.Pump(150);
    if (in == In::kMenuCreate || in == In::kMenuPopup) {
      host.Click(CentreX(knob), CentreY(knob), 3);  // the host's menu for the gain
    } else {
      DragUp(host, knob);
    }
    host.Pump(100);
    EXPECT_TRUE(handler->Acted());
    EXPECT_EQ(host.FirstChild(), 0u);
    EXPECT_EQ(host.RunLoop().TimerCount(), 0);
    EXPECT_EQ(host.RunLoop().EventHandlerCount(), 0);
    handler->release();
    app->release();
    EXPECT_TRUE(module.Unload());
  }
}

// The objects a host holds, let go of in the orders hosts let go of them.
struct Order {
  const char* name;
  // Steps, each a letter: 'f' drops the module's factory, 'e' calls
  // ModuleExit, 'r' removes the view, 'v' releases the view, 'p' terminates
  // and releases the plug-in; a leading '!' lets the host's loop run not
  // once in between.
  const char* steps;
};

const Order kOrders[] = {
    {"ViewReleasedAfterThePlugIn", "rpv"},
    {"ViewRemovedAfterThePlugInsLastRelease", "prv"},
    {"ViewReleasedUnremovedAfterThePlugIn", "pv"},
    {"FactoryFirst", "frvp"},
    {"FactoryBetween", "pfrv"},
    {"ExitWithEverythingOpen", "erpvf"},
    {"ExitThenPlugInThenView", "fepv"},
    {"ExitBetweenViewAndPlugIn", "rvep"},
    // Closed and unloaded at once, while its images may still be decoding.
    {"ClosedAtOnce", "!rvp"},
};

class HostileLifetimesOrderTest : public ::testing::TestWithParam<Order> {};

TEST_P(HostileLifetimesOrderTest, ObjectsLetGoOfInAnyOrderLeaveNothingBehind) {
  X11TestHost host(600, 300);
  ASSERT_TRUE(host.IsOpen()) << "no X display (run under xvfb-run)";
  Display* display = host.GetDisplay();
  int (*const before)(Display*, XErrorEvent*) = XSetErrorHandler(CountHostError);
  const int fds = cvmtest::OpenFileDescriptors();
  const int windows = CountWindows(display, DefaultRootWindow(display));
  std::string path;
  {
    cvmtest::PluginModule module;
    ASSERT_TRUE(module.IsLoaded()) << module.Error();
    path = module.Path();
    auto plug = std::make_unique<cvmtest::PluginInstance>(module);
    ASSERT_TRUE(plug->IsCreated());
    ASSERT_EQ(plug->Initialize(), kResultOk);
    IPlugView* view = host.AttachEditor(plug->Controller());
    ASSERT_NE(view, nullptr);
    const char* step = GetParam().steps;
    const bool atOnce = *step == '!';
    if (atOnce) ++step;
    if (!atOnce) host.Pump(150);
    bool exited = false;
    for (; *step; ++step) {
      switch (*step) {
        case 'f': module.DropFactory(); break;
        case 'e': EXPECT_TRUE(module.Exit()()); exited = true; break;
        case 'r': EXPECT_EQ(view->removed(), kResultOk); break;
        case 'v': view->release(); view = nullptr; break;
        case 'p': plug.reset(); break;
      }
      if (!atOnce) host.Pump(50);
    }
    EXPECT_EQ(host.RunLoop().TimerCount(), 0);
    EXPECT_EQ(host.RunLoop().EventHandlerCount(), 0);
    EXPECT_EQ(host.FirstChild(), 0u);
    // Balanced already: the module's own exit answers false.
    EXPECT_EQ(module.Unload(), !exited);
  }
  EXPECT_FALSE(IsMapped(path));
  EXPECT_EQ(XSetErrorHandler(before), CountHostError);
  EXPECT_EQ(cvmtest::OpenFileDescriptors(), fds);
  EXPECT_EQ(CountWindows(display, DefaultRootWindow(display)), windows);
}

// A host whose own clean-up (a static object, an atexit handler, set up
// before the bundle was loaded) lets go of the plug-in at exit, after the
// module's static objects are gone: what it still finds open must close.
struct AtExitHost {
  X11TestHost* host = nullptr;
  cvmtest::PluginModule* module = nullptr;
  cvmtest::PluginInstance* plug = nullptr;
  IPlugView* view = nullptr;
  bool runLoop = false;
};
AtExitHost gAtExit;

void ReleaseAtExit() {
  // Its loop runs on while it closes its windows: the editor draws again.
  if (gAtExit.runLoop) gAtExit.host->Pump(200);
  if (gAtExit.view) {
    gAtExit.view->removed();
    gAtExit.view->release();
  }
  delete gAtExit.plug;
  delete gAtExit.module;
  delete gAtExit.host;
  // Past every check: a fault on the way ends the process otherwise.
  _exit(7);
}

// With the value prompt open at exit when the caption is given.
void ExitWithTheEditorOpen(const IRECT* caption, bool runLoop) {
  gAtExit.runLoop = runLoop;
  std::atexit(ReleaseAtExit);
  gAtExit.host = new X11TestHost(600, 300);
  gAtExit.module = new cvmtest::PluginModule();
  gAtExit.plug = new cvmtest::PluginInstance(*gAtExit.module);
  if (!gAtExit.host->IsOpen() || !gAtExit.plug->IsCreated() || gAtExit.plug->Initialize() != kResultOk) _exit(1);
  gAtExit.view = gAtExit.host->AttachEditor(gAtExit.plug->Controller());
  if (!gAtExit.view) _exit(2);
  gAtExit.host->Pump(150);
  if (caption) {
    gAtExit.host->Click((caption->L + caption->R) / 2, (caption->T + caption->B) / 2);
    gAtExit.host->Pump(80);
  }
  std::exit(0);
}

using HostileLifetimesDeathTest = HostileLifetimesTest;

TEST_F(HostileLifetimesDeathTest, HostReleasingTheOpenEditorAtExitEndsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const IRECT caption = RectOf<ICaptionControl>();
  EXPECT_EXIT(ExitWithTheEditorOpen(nullptr, false), ::testing::ExitedWithCode(7), "");
  EXPECT_EXIT(ExitWithTheEditorOpen(&caption, false), ::testing::ExitedWithCode(7), "") << "with the prompt open";
  EXPECT_EXIT(ExitWithTheEditorOpen(nullptr, true), ::testing::ExitedWithCode(7), "") << "with the loop run";
}

// A host making random but legal lifetime calls on two loads of the bundle
// (the build's and a copy, each its own library to the loader) and two
// plug-ins with their views, each in a window of its own.
class RandomLifetimes : cvmtest::Dice {
 public:
  RandomLifetimes(uint32_t seed, const std::string& copy) : Dice(seed), mPaths{CVM_BUNDLE_PATH, copy} {}

  void Run(int steps) {
    for (int step = 0; step < steps && !::testing::Test::HasFatalFailure(); ++step) {
      SCOPED_TRACE(::testing::Message() << "step " << step);
      Step();
    }
    // The host lets go of what is left, in a random order too.
    for (int p = Pick(2), n = 0; n < 2; ++n, p = 1 - p) {
      Plug& plug = mPlugs[p];
      if (plug.view && Chance(50)) plug.instance.reset();
      if (plug.attached && Chance(50)) {
        EXPECT_EQ(plug.view->removed(), kResultOk);
      }
      if (plug.view) plug.view->release();
      plug.view = nullptr;
      plug.instance.reset();
      mHosts[p].Pump(10);
    }
    for (int m = Pick(2), n = 0; n < 2; ++n, m = 1 - m) {
      Module& module = mModules[m];
      if (!module.module) continue;
      for (; module.nested > 0; --module.nested) EXPECT_TRUE(module.module->Exit()());
      EXPECT_EQ(module.module->Unload(), !module.exited);
      module.module.reset();
    }
  }

 private:
  struct Module {
    std::unique_ptr<cvmtest::PluginModule> module;
    int nested = 0;  // extra ModuleEntry calls not yet balanced
    // ModuleExit called while objects live, as some hosts do at shutdown:
    // only letting go of them (or entering again) may follow.
    bool exited = false;
  };
  struct Plug {
    std::unique_ptr<cvmtest::PluginInstance> instance;
    int module = 0;
    bool initialized = false;
    IPlugView* view = nullptr;
    bool attached = false;
    bool Alive() const { return instance || view; }
  };

  bool InUse(int m) const {
    for (const Plug& plug : mPlugs)
      if (plug.Alive() && plug.module == m) return true;
    return false;
  }

  void Step() {
    const int m = Pick(2), p = Pick(2);
    Module& module = mModules[m];
    Plug& plug = mPlugs[p];
    switch (Pick(10)) {
      case 0:
        if (!module.module) {
          module.module = std::make_unique<cvmtest::PluginModule>(mPaths[m]);
          ASSERT_TRUE(module.module->IsLoaded()) << module.module->Error();
        } else if (!InUse(m)) {
          for (; module.nested > 0; --module.nested) EXPECT_TRUE(module.module->Exit()());
          const std::string path = module.module->Path();
          EXPECT_EQ(module.module->Unload(), !module.exited);
          module.module.reset();
          module.exited = false;
          EXPECT_FALSE(IsMapped(path));
        }
        break;
      case 1:
        if (!module.module) break;
        if (module.exited) {
          EXPECT_TRUE(module.module->Entry()(module.module->Handle()));
          module.exited = false;
        } else if (module.nested == 0 && InUse(m) && Chance(30)) {
          EXPECT_TRUE(module.module->Exit()());
          module.exited = true;
        } else if (module.nested > 0 && Chance(50)) {
          EXPECT_TRUE(module.module->Exit()());
          --module.nested;
        } else {
          // The handle is the host's business: another one, or none.
          EXPECT_TRUE(module.module->Entry()(Chance(50) ? nullptr : &module));
          ++module.nested;
        }
        break;
      case 2:
        if (plug.Alive() || !module.module || module.exited) break;
        plug.instance = std::make_unique<cvmtest::PluginInstance>(*module.module);
        plug.module = m;
        ASSERT_TRUE(plug.instance->IsCreated());
        plug.initialized = false;
        break;
      case 3:
        if (!plug.instance || (!plug.initialized && mModules[plug.module].exited)) break;
        if (!plug.initialized) {
          EXPECT_EQ(plug.instance->Initialize(), kResultOk);
        } else {
          EXPECT_EQ(plug.instance->Terminate(), kResultOk);
        }
        plug.initialized = !plug.initialized;
        break;
      case 4:
        if (!plug.instance || plug.view || mModules[plug.module].exited) break;
        plug.view = plug.instance->Controller()->createView(Vst::ViewType::kEditor);
        plug.attached = false;
        break;
      case 5:
        if (!plug.view) break;
        if (!plug.attached) {
          if (mModules[plug.module].exited) break;
          plug.view->setFrame(&mHosts[p].Frame());
          // A plug-in that another view's window already shows keeps this one closed.
          plug.attached =
              plug.view->attached(mHosts[p].ParentHandle(), kPlatformTypeX11EmbedWindowID) == kResultTrue;
        } else {
          EXPECT_EQ(plug.view->removed(), kResultOk);
          plug.attached = false;
        }
        break;
      case 6:
        if (!plug.view) break;
        plug.view->release();
        plug.view = nullptr;
        plug.attached = false;
        break;
      case 7:
        plug.instance.reset();
        plug.initialized = false;
        break;
      default:
        for (X11TestHost& host : mHosts) host.Pump(Pick(3) * 10);
        break;
    }
    for (int i = 0; i < 2; ++i) {
      if (!mPlugs[i].attached) {
        EXPECT_EQ(mHosts[i].FirstChild(), 0u);
      } else {
        EXPECT_NE(mHosts[i].FirstChild(), 0u);
      }
    }
  }

  std::string mPaths[2];
  Module mModules[2];
  Plug mPlugs[2];
  X11TestHost mHosts[2] = {X11TestHost(500, 250), X11TestHost(500, 250)};
};

TEST(HostileLifetimesRandomTest, RandomLifetimeCallsLeaveNothingBehind) {
  TempFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  const std::string copy = folder.Path("CV-Murrel.vst3");
  std::filesystem::copy(CVM_BUNDLE_PATH, copy, std::filesystem::copy_options::recursive);
  X11TestHost host(100, 100);
  ASSERT_TRUE(host.IsOpen()) << "no X display (run under xvfb-run)";
  Display* display = host.GetDisplay();
  int (*const before)(Display*, XErrorEvent*) = XSetErrorHandler(CountHostError);
  const int fds = cvmtest::OpenFileDescriptors();
  const int windows = CountWindows(display, DefaultRootWindow(display));
  const cvmtest::SeedRange seeds = cvmtest::SeedsToRun({1, 6});
  for (uint32_t seed = seeds.first; seed <= seeds.last; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    {
      RandomLifetimes lifetimes(seed, copy);
      lifetimes.Run(cvmtest::StepsPerSeed(150));
    }
    if (HasFatalFailure()) return;
    EXPECT_EQ(XSetErrorHandler(CountHostError), CountHostError);
    EXPECT_EQ(cvmtest::OpenFileDescriptors(), fds);
    EXPECT_EQ(CountWindows(display, DefaultRootWindow(display)), windows);
  }
  XSetErrorHandler(before);
}

INSTANTIATE_TEST_SUITE_P(Orders, HostileLifetimesOrderTest, ::testing::ValuesIn(kOrders),
                         [](const ::testing::TestParamInfo<Order>& info) { return info.param.name; });

}  // namespace
