// A host that runs out of memory while it drives the plug-in: each call of a
// host's ordinary cycle runs once with every one of its allocations failing
// in turn (or failing from there on, as memory that does not come back). The
// call may fail, but must not throw into the host or crash, and once memory
// is back the rest of the cycle works and nothing made is left behind. The
// same holds for the module's entry points and for the open editor (its
// window and its draws, on the X server).

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "public.sdk/source/common/memorystream.h"
#include "tests/host/X11TestHost.h"
#include "tests/host/ComponentHandler.h"
#include "tests/host/HostApplication.h"
#include "tests/host/HostUnknown.h"
#include "tests/host/PluginModule.h"
#include "tests/host/ProcessBlock.h"
#include "tests/host/allocation/CountingAllocator.h"
#include "tests/plugin/PluginTest.h"

// Keysyms only: no Xlib macros in this file.
#include <X11/keysym.h>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {
namespace {

constexpr int kFrames = 256;

// The calls of a host's cycle, in the order it makes them.
enum Step {
  kCreate,
  kInitialize,
  kBusArrangements,
  kSetupProcessing,
  kSetActive,
  kFirstProcess,
  kGetState,
  kSetState,
  kParamText,
  kCreateView,
  kTerminate,
  kRelease,
  kSteps
};

const char* const kStepNames[kSteps] = {"Create",  "Initialize", "BusArrangements", "SetupProcessing",
                                        "SetActive", "FirstProcess", "GetState", "SetState",
                                        "ParamText", "CreateView", "Terminate", "Release"};

const Step kAllSteps[] = {kCreate,  kInitialize, kBusArrangements, kSetupProcessing,
                          kSetActive, kFirstProcess, kGetState, kSetState,
                          kParamText, kCreateView, kTerminate, kRelease};

// What a call answered; threw when an exception came out of the plug-in.
struct Answer {
  bool ok = false;
  bool threw = false;
  std::string what;
};

// Makes a call as the host does; an exception that comes out of the plug-in
// is caught here, as the host could not.
template <class Call>
Answer Caught(Call call) {
  Answer answer;
  try {
    answer.ok = call();
  } catch (const std::exception& e) {
    answer.threw = true;
    answer.what = e.what();
  } catch (...) {
    answer.threw = true;
    answer.what = "unknown exception";
  }
  return answer;
}

// One plug-in object driven call by call through its interfaces.
class HostCycle {
 public:
  explicit HostCycle(PluginModule& module) : mModule(module) {
    module.FindAudioEffectClass(mCid);
    mState.resize(64);
  }
  ~HostCycle() {
    if (mComponent) Run(kRelease);
    mHandler->release();
    mHost->release();
  }
  HostCycle(const HostCycle&) = delete;
  HostCycle& operator=(const HostCycle&) = delete;

  // What the host makes for a call before it makes the call, once.
  void Prepare(Step step) {
    if (step != kFirstProcess || mData) return;
    mBlock.FillInput(0, 0.5);
    mData = &mBlock.Data();
  }

  Answer Run(Step step) {
    Prepare(step);
    return Caught([&] { return Call(step); });
  }

  // With memory back: one block at 0 dB gives the input's samples (past the fade).
  bool ProcessesAtUnityGain() {
    ProcessBlock block(kSample32, 2, 2, kFrames);
    block.FillInput(0, 0.5);
    block.FillInput(1, -0.25);
    if (mProcessor->process(block.Data()) != kResultOk) return false;
    return std::fabs(block.Output(0, kFrames - 1) - 0.5) < 1e-6 &&
           std::fabs(block.Output(1, kFrames - 1) + 0.25) < 1e-6;
  }

 private:
  // Everything the host itself needs is made before the call, so that only
  // the plug-in's allocations fail.
  bool Call(Step step) {
    switch (step) {
      case kCreate: {
        void* obj = nullptr;
        const tresult result = mModule.Factory()->createInstance(mCid, IComponent::iid, &obj);
        if (result != kResultOk || !obj) return false;
        mComponent = static_cast<IComponent*>(obj);
        mComponent->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&mProcessor));
        mComponent->queryInterface(IEditController::iid, reinterpret_cast<void**>(&mController));
        return mProcessor && mController;
      }
      case kInitialize:
        return mComponent->initialize(static_cast<IHostApplication*>(mHost)) == kResultOk &&
               mController->setComponentHandler(mHandler) == kResultOk;
      case kBusArrangements: {
        SpeakerArrangement in = SpeakerArr::kStereo;
        SpeakerArrangement out = SpeakerArr::kStereo;
        return mProcessor->setBusArrangements(&in, 1, &out, 1) == kResultTrue;
      }
      case kSetupProcessing: {
        ProcessSetup setup{kRealtime, kSample32, kFrames, 48000.0};
        return mProcessor->setupProcessing(setup) == kResultOk;
      }
      case kSetActive:
        return mComponent->activateBus(kAudio, kInput, 0, true) == kResultTrue &&
               mComponent->activateBus(kAudio, kOutput, 0, true) == kResultTrue &&
               mComponent->setActive(true) == kResultOk && mProcessor->setProcessing(true) == kResultOk;
      case kFirstProcess:
        return mProcessor->process(*mData) == kResultOk;
      case kGetState: {
        MemoryStream stream(mState.data(), static_cast<TSize>(mState.size()));
        if (mComponent->getState(&stream) != kResultOk) return false;
        int64 size = 0;
        stream.tell(&size);
        mStateSize = static_cast<int32>(size);
        return mStateSize == 8;
      }
      case kSetState: {
        MemoryStream stream(mState.data(), mStateSize);
        return mComponent->setState(&stream) == kResultOk;
      }
      case kParamText: {
        struct Text {
          ParamID tag;
          TChar typed[8];
        };
        Text texts[] = {{kGainId, {'1', '2', '.', '5', 0}}, {kBypassId, {'o', 'n', 0}}, {kPresetId, {'0', 0}}};
        bool ok = true;
        for (Text& text : texts) {
          String128 shown = {};
          ParamValue value = 0.0;
          ok = mController->getParamStringByValue(text.tag, 0.75, shown) == kResultOk && ok;
          ok = mController->getParamValueByString(text.tag, text.typed, value) == kResultTrue && ok;
        }
        return ok;
      }
      case kCreateView: {
        IPlugView* view = mController->createView(ViewType::kEditor);
        if (!view) return false;
        ViewRect size;
        const bool sized = view->getSize(&size) == kResultTrue && size.getWidth() > 0;
        view->release();
        return sized;
      }
      case kTerminate:
        mProcessor->setProcessing(false);
        mComponent->setActive(false);
        mController->setComponentHandler(nullptr);
        return mComponent->terminate() == kResultOk;
      case kRelease:
        mController->release();
        mProcessor->release();
        mComponent->release();
        mController = nullptr;
        mProcessor = nullptr;
        mComponent = nullptr;
        return true;
      default:
        return false;
    }
  }

  PluginModule& mModule;
  TUID mCid = {};
  TestHostApplication* mHost = new TestHostApplication();
  RecordingComponentHandler* mHandler = new RecordingComponentHandler();
  IComponent* mComponent = nullptr;
  IAudioProcessor* mProcessor = nullptr;
  IEditController* mController = nullptr;
  ProcessBlock mBlock{kSample32, 2, 2, kFrames};
  ProcessData* mData = nullptr;
  std::vector<char> mState;
  int32 mStateSize = 0;
};

// A case's name: its step's name, and whether the failure is once or from there on.
template <class Param>
std::string CaseName(const char* const names[], const Param& param) {
  return std::string(names[std::get<0>(param)]) + (std::get<1>(param) ? "FromThereOn" : "Once");
}

// One cycle of a table's calls on cycler (Run(step) answers each, after
// Prepare(step) has made what the host makes beforehand): the calls before
// step, step itself with its failAt-th allocation failing (none for 0),
// then, with memory back, step again if it failed and the calls after it;
// lookBefore(s, where) is what the host checks before the later call s.
// Answers step's allocation attempts.
template <class Cycler, class StepOf, class Look>
long RunCycle(Cycler& cycler, StepOf step, int nSteps, const char* const names[], long failAt, bool persistent,
              Look lookBefore) {
  const std::string where = std::string(names[step]) + " failing at " + std::to_string(failAt);
  for (int s = 0; s < step; ++s) {
    EXPECT_TRUE(cycler.Run(static_cast<StepOf>(s)).ok) << names[s] << " before " << where;
  }
  cycler.Prepare(step);
  Answer answer;
  long attempts = 0;
  {
    AllocationFailure fail(failAt, persistent);
    answer = cycler.Run(step);
    attempts = fail.Attempts();
  }
  EXPECT_FALSE(answer.threw) << where << ": " << answer.what;
  if (failAt == 0) {
    EXPECT_TRUE(answer.ok) << where;
  }
  // Memory is back: the host tries again and goes on.
  if (!answer.ok && !answer.threw) {
    const Answer again = cycler.Run(step);
    EXPECT_TRUE(again.ok) << where << ", once more: " << again.what;
  }
  for (int s = step + 1; s < nSteps; ++s) {
    lookBefore(s, where);
    const Answer next = cycler.Run(static_cast<StepOf>(s));
    EXPECT_TRUE(next.ok) << names[s] << " after " << where << ": " << next.what;
  }
  return attempts;
}

// How a sweep counts what a failed call left behind.
enum class LeakCheck { kExact, kAtMost };

// Fails each allocation of a step in turn, cycle(n) running a whole cycle with
// the n-th failing; the first failure ends the sweep. A cycle with memory to
// spare must make the same attempts and leave nothing behind.
template <class CycleFn>
void SweepEveryAllocation(CycleFn cycle, const char* stepName, LeakCheck leaks) {
  // The first cycle fills what the process keeps for good (locale, caches).
  cycle(0);
  const long attempts = cycle(0);
  ASSERT_FALSE(::testing::Test::HasFailure());
  const long live = LiveBlocks();
  EXPECT_EQ(cycle(0), attempts);
  EXPECT_EQ(LiveBlocks(), live) << "a whole cycle leaks";
  for (long n = 1; n <= attempts && !::testing::Test::HasFailure(); ++n) {
    cycle(n);
    if (leaks == LeakCheck::kExact) {
      EXPECT_EQ(LiveBlocks(), live) << stepName << " failing at " << n << " leaks";
    } else if (leaks == LeakCheck::kAtMost) {
      EXPECT_LE(LiveBlocks(), live) << stepName << " failing at " << n << " leaks";
    }
  }
}

// The step under test; persistent: every allocation after the first failed one fails too.
using Case = std::tuple<Step, bool>;

class HostileMemoryTest : public ::testing::TestWithParam<Case> {
 protected:
  Step TheStep() const { return std::get<0>(GetParam()); }
  bool Persistent() const { return std::get<1>(GetParam()); }

  // A whole cycle with nothing failing; with failAt > 0, the step's failAt-th
  // allocation fails. Answers the step's allocation attempts.
  long Cycle(long failAt) {
    HostCycle host(*mModule);
    return RunCycle(host, TheStep(), kSteps, kStepNames, failAt, Persistent(),
                    [&](int s, const std::string& where) {
                      if (s == kTerminate) {
                        EXPECT_TRUE(host.ProcessesAtUnityGain()) << "after " << where;
                      }
                    });
  }

  void SetUp() override {
    mModule.reset(new PluginModule());
    ASSERT_TRUE(mModule->IsLoaded()) << mModule->Error();
  }

  std::unique_ptr<PluginModule> mModule;
};

TEST_P(HostileMemoryTest, EveryFailedAllocationLeavesTheHostAndThePlugInWhole) {
  SweepEveryAllocation([this](long n) { return Cycle(n); }, kStepNames[TheStep()], LeakCheck::kExact);
}

INSTANTIATE_TEST_SUITE_P(Cycle, HostileMemoryTest,
                         ::testing::Combine(::testing::ValuesIn(kAllSteps), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<Case>& info) { return CaseName(kStepNames, info.param); });

// The module's own cycle, as a host loads and unloads it: dlopen, ModuleEntry,
// GetPluginFactory (with one object made and released), ModuleExit, dlclose.
enum ModuleStep { kEntry, kGetFactory, kExit, kModuleSteps };

const char* const kModuleStepNames[kModuleSteps] = {"ModuleEntry", "GetPluginFactory", "ModuleExit"};
const ModuleStep kAllModuleSteps[] = {kEntry, kGetFactory, kExit};

class ModuleCycle {
 public:
  ModuleCycle() {
    mHandle = dlopen(PluginModule::LibraryPath(CVM_BUNDLE_PATH).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!mHandle) return;
    mEntry = reinterpret_cast<PluginModule::ModuleEntryProc>(dlsym(mHandle, "ModuleEntry"));
    mExit = reinterpret_cast<PluginModule::ModuleExitProc>(dlsym(mHandle, "ModuleExit"));
    mGetFactory = reinterpret_cast<::GetFactoryProc>(dlsym(mHandle, "GetPluginFactory"));
  }
  ~ModuleCycle() {
    if (mFactory) mFactory->release();
    if (mEntered) mExit();
    if (mHandle) dlclose(mHandle);
  }
  ModuleCycle(const ModuleCycle&) = delete;
  ModuleCycle& operator=(const ModuleCycle&) = delete;

  bool IsOpen() const { return mEntry && mExit && mGetFactory; }

  // The host makes nothing before these calls.
  void Prepare(ModuleStep) {}

  Answer Run(ModuleStep step) {
    return Caught([&] { return Call(step); });
  }

  // With memory back: the factory makes a working object.
  bool CreatesAnObject() {
    if (!mFactory) return false;
    TUID cid = {};
    PClassInfo info;
    if (mFactory->getClassInfo(0, &info) != kResultOk) return false;
    std::memcpy(cid, info.cid, sizeof(TUID));
    void* obj = nullptr;
    if (mFactory->createInstance(cid, IComponent::iid, &obj) != kResultOk || !obj) return false;
    static_cast<IComponent*>(obj)->release();
    return true;
  }

 private:
  bool Call(ModuleStep step) {
    switch (step) {
      case kEntry:
        mEntered = mEntry(mHandle);
        return mEntered;
      case kGetFactory:
        mFactory = mGetFactory();
        return mFactory != nullptr;
      case kExit: {
        if (mFactory) mFactory->release();
        mFactory = nullptr;
        const bool exited = mExit();
        if (exited) mEntered = false;
        return exited;
      }
      default:
        return false;
    }
  }

  void* mHandle = nullptr;
  PluginModule::ModuleEntryProc mEntry = nullptr;
  PluginModule::ModuleExitProc mExit = nullptr;
  ::GetFactoryProc mGetFactory = nullptr;
  bool mEntered = false;
  IPluginFactory* mFactory = nullptr;
};

using ModuleCase = std::tuple<ModuleStep, bool>;

class HostileMemoryModuleTest : public ::testing::TestWithParam<ModuleCase> {
 protected:
  ModuleStep TheStep() const { return std::get<0>(GetParam()); }
  bool Persistent() const { return std::get<1>(GetParam()); }

  long Cycle(long failAt) {
    ModuleCycle module;
    EXPECT_TRUE(module.IsOpen()) << dlerror();
    if (!module.IsOpen()) return 0;
    return RunCycle(module, TheStep(), kModuleSteps, kModuleStepNames, failAt, Persistent(),
                    [&](int s, const std::string& where) {
                      if (s == kExit) {
                        EXPECT_TRUE(module.CreatesAnObject()) << "after " << where;
                      }
                    });
  }
};

TEST_P(HostileMemoryModuleTest, EveryFailedAllocationLeavesTheModuleWhole) {
  SweepEveryAllocation([this](long n) { return Cycle(n); }, kModuleStepNames[TheStep()], LeakCheck::kExact);
}

INSTANTIATE_TEST_SUITE_P(Module, HostileMemoryModuleTest,
                         ::testing::Combine(::testing::ValuesIn(kAllModuleSteps), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<ModuleCase>& info) { return CaseName(kModuleStepNames, info.param); });

// The open editor, in a host window on the X server: attached, the first
// draw of the run loop's timer, a click on the gain's caption that opens its
// value prompt, a drag of the knob (whose press closes the prompt), a digit
// typed into the prompt opened again and Enter, and removed. The host's input reaches the
// editor one event at a time, each handled before the next is sent, so that
// none is merged with another and every run allocates alike.
enum EditorStep { kAttached, kFirstDraw, kPrompt, kKnobDrag, kTyping, kRemoved, kEditorSteps };

const char* const kEditorStepNames[kEditorSteps] = {"Attached", "FirstDraw", "Prompt",
                                                    "KnobDrag", "Typing",    "Removed"};
const EditorStep kAllEditorSteps[] = {kAttached, kFirstDraw, kPrompt, kKnobDrag, kTyping, kRemoved};

// A run loop whose handlers the test calls itself, so that nothing of the
// host allocates while the plug-in's allocations fail.
class DirectRunLoop : public Uncounted<Linux::IRunLoop> {
 public:
  tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override {
    if (!handler || mEvents) return kResultFalse;
    handler->addRef();
    mEvents = handler;
    mFd = fd;
    return kResultTrue;
  }
  tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* handler) override {
    if (!handler || handler != mEvents) return kResultFalse;
    mEvents = nullptr;
    handler->release();
    return kResultTrue;
  }
  tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval) override {
    if (!handler || mTimer) return kResultFalse;
    handler->addRef();
    mTimer = handler;
    return kResultTrue;
  }
  tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) override {
    if (!handler || handler != mTimer) return kResultFalse;
    mTimer = nullptr;
    handler->release();
    return kResultTrue;
  }
  void HandleEvents() {
    if (mEvents) mEvents->onFDIsSet(0);
  }
  // The connection's events, then one tick of the timer.
  void Turn() {
    HandleEvents();
    if (mTimer) mTimer->onTimer();
  }
  bool Registered() const { return mEvents && mTimer; }
  // Waits (up to a second) for the connection to have something to read.
  void WaitForEvents() {
    if (!mEvents) return;
    pollfd watched = {mFd, POLLIN, 0};
    poll(&watched, 1, 1000);
  }

 private:
  Linux::IEventHandler* mEvents = nullptr;
  Linux::ITimerHandler* mTimer = nullptr;
  int mFd = -1;
};

class DirectFrame : public Uncounted<IPlugFrame> {
 public:
  explicit DirectFrame(DirectRunLoop* runLoop) : mRunLoop(runLoop) {}
  tresult PLUGIN_API resizeView(IPlugView*, ViewRect*) override { return kResultFalse; }
  // The run loop is asked of the frame.
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
    if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid)) return mRunLoop->queryInterface(iid, obj);
    return Uncounted<IPlugFrame>::queryInterface(iid, obj);
  }

 private:
  DirectRunLoop* mRunLoop;
};

// A handler that allocates nothing (a recording one would fail with the plug-in).
class QuietHandler : public Uncounted<IComponentHandler> {
 public:
  tresult PLUGIN_API beginEdit(ParamID) override { return kResultOk; }
  tresult PLUGIN_API performEdit(ParamID, ParamValue) override { return kResultOk; }
  tresult PLUGIN_API endEdit(ParamID) override { return kResultOk; }
  tresult PLUGIN_API restartComponent(int32) override { return kResultOk; }
};

class EditorCycle {
 public:
  EditorCycle(PluginModule& module, X11TestHost& window) : mWindow(window) {
    TUID cid = {};
    module.FindAudioEffectClass(cid);
    void* obj = nullptr;
    if (module.Factory()->createInstance(cid, IComponent::iid, &obj) != kResultOk || !obj) return;
    mComponent = static_cast<IComponent*>(obj);
    mComponent->queryInterface(IEditController::iid, reinterpret_cast<void**>(&mController));
    if (!mController || mComponent->initialize(static_cast<IHostApplication*>(mHost)) != kResultOk) return;
    mController->setComponentHandler(&mHandler);
    mView = mController->createView(ViewType::kEditor);
    if (mView) mView->setFrame(&mFrame);
  }
  ~EditorCycle() {
    if (mView) {
      if (mAttached) mView->removed();
      mView->setFrame(nullptr);
      mView->release();
    }
    if (mController) {
      mController->setComponentHandler(nullptr);
      mController->release();
    }
    if (mComponent) {
      mComponent->terminate();
      mComponent->release();
    }
    mHost->release();
  }
  EditorCycle(const EditorCycle&) = delete;
  EditorCycle& operator=(const EditorCycle&) = delete;

  bool IsMade() const { return mView != nullptr; }

  // The pointer waits outside the editor, so that moving it in brings events;
  // what the prompt will cover is read beforehand. The keys find the prompt open.
  void Prepare(EditorStep step) {
    if (step == kTyping) {
      ClickCaption();
      Turn();
      mTypingPromptOpen = true;
      return;
    }
    if (step != kPrompt && step != kKnobDrag) return;
    mWindow.MoveMouse(kAway, kAway);
    Turn();
    if (step == kPrompt) mUnprompted = CaptionRow();
  }

  Answer Run(EditorStep step) {
    return Caught([&] { return Call(step); });
  }

  // The loop's handlers, with memory there.
  void Turn() {
    for (int i = 0; i < 3; ++i) {
      mRunLoop.Turn();
      ServerCatchesUp();
    }
  }

  // The editor's area of the host window, less the animated button at the right.
  std::vector<unsigned> Pixels() { return mWindow.ReadPixels(0, 0, 420, 205); }

 private:
  // The host's input is synced with the server; its events reach the editor's connection soon after.
  static void ServerCatchesUp() { usleep(10000); }

  // Where the gain's caption and the knob lie in the editor, and a point outside it.
  static constexpr int kCaptionLeft = 190, kCaptionRight = 265, kCaptionX = 215, kCaptionY = 157;
  static constexpr int kKnobX = 227, kKnobY = 102, kAway = 700;
  // The gain of 5 dB typed into the prompt.
  static constexpr double kTypedNormalized = (5.0 + 60.0) / 120.0;

  // A digest of the pixels across the middle of the caption.
  unsigned CaptionRow() {
    unsigned digest = 0;
    for (int x = kCaptionLeft; x < kCaptionRight; ++x) digest = digest * 31 + mWindow.PixelAt(x, kCaptionY);
    return digest;
  }

  // One input of the host, handled by the editor before the call returns. No
  // tick of the timer: what a tick draws then depends on when the events
  // arrived, so two cycles would not count alike. The prompt is on screen as
  // it opens, and a drag's edits are made as its events are handled.
  template <class Input>
  void Deliver(Input input) {
    input();
    mRunLoop.WaitForEvents();
    mRunLoop.HandleEvents();
  }

  void ClickCaption() {
    // A click again lies apart from the first: no double click.
    const int x = kCaptionX + 12 * mPromptClicks++;
    Deliver([&] { mWindow.MoveMouse(x, kCaptionY); });
    Deliver([&] { mWindow.Press(1); });
    Deliver([&] { mWindow.Release(1); });
  }

  bool Call(EditorStep step) {
    switch (step) {
      case kAttached:
        mAttached = mView->attached(mWindow.ParentHandle(), kPlatformTypeX11EmbedWindowID) == kResultTrue;
        return mAttached && mRunLoop.Registered();
      case kFirstDraw:
        mRunLoop.Turn();
        return true;
      case kPrompt:
        ClickCaption();
        // The prompt's field covers the caption.
        return CaptionRow() != mUnprompted;
      case kTyping: {
        // Unless prepared, and again after the Enter of a failed try, the host's user opens the prompt.
        if (!mTypingPromptOpen) ClickCaption();
        mTypingPromptOpen = false;
        for (const unsigned long key : {XK_5, XK_Return}) {
          Deliver([&] { mWindow.KeyDown(key); });
          Deliver([&] { mWindow.KeyUp(key); });
        }
        return std::fabs(mController->getParamNormalized(0) - kTypedNormalized) < 1e-9;
      }
      case kKnobDrag:
        Deliver([&] { mWindow.MoveMouse(kKnobX, kKnobY); });
        Deliver([&] { mWindow.Press(1); });
        for (int dy = 8; dy <= 40; dy += 8) {
          Deliver([&] { mWindow.MoveMouse(kKnobX, kKnobY - dy); });
        }
        Deliver([&] { mWindow.Release(1); });
        return true;
      case kRemoved: {
        const bool removed = mView->removed() == kResultOk;
        if (removed) mAttached = false;
        return removed && !mRunLoop.Registered();
      }
      default:
        return false;
    }
  }

  X11TestHost& mWindow;
  TestHostApplication* mHost = new TestHostApplication();
  DirectRunLoop mRunLoop;
  DirectFrame mFrame{&mRunLoop};
  QuietHandler mHandler;
  IComponent* mComponent = nullptr;
  IEditController* mController = nullptr;
  IPlugView* mView = nullptr;
  bool mAttached = false;
  int mPromptClicks = 0;
  bool mTypingPromptOpen = false;
  unsigned mUnprompted = 0;
};

using EditorCase = std::tuple<EditorStep, bool>;

class HostileMemoryEditorTest : public ::testing::TestWithParam<EditorCase> {
 protected:
  EditorStep TheStep() const { return std::get<0>(GetParam()); }
  bool Persistent() const { return std::get<1>(GetParam()); }

  long Cycle(long failAt) {
    // A new host window each time: nothing drawn before shows through.
    X11TestHost window(1000, 500);
    EXPECT_TRUE(window.IsOpen());
    EditorCycle editor(*mModule, window);
    EXPECT_TRUE(editor.IsMade()) << kEditorStepNames[TheStep()] << " failing at " << failAt;
    if (!window.IsOpen() || !editor.IsMade()) return 0;
    return RunCycle(editor, TheStep(), kEditorSteps, kEditorStepNames, failAt, Persistent(),
                    [&](int s, const std::string& where) {
                      if (s < kPrompt) return;
                      // What a failed draw skipped is drawn on a later tick.
                      editor.Turn();
                      const std::vector<unsigned> pixels = editor.Pixels();
                      if (mDrawn[s].empty()) mDrawn[s] = pixels;
                      EXPECT_TRUE(pixels == mDrawn[s])
                          << "the editor's window before " << kEditorStepNames[s] << ", after " << where;
                    });
  }

  // The X client libraries crash or abort when an allocation of their own
  // fails, which is not the plug-in's to mend: theirs never fail.
  static void SetUpTestSuite() {
    EXPECT_TRUE(SpareAllocationsOf("libX11.so"));
    EXPECT_TRUE(SpareAllocationsOf("libxcb.so"));
  }

  void SetUp() override {
    mModule.reset(new PluginModule());
    ASSERT_TRUE(mModule->IsLoaded()) << mModule->Error();
  }

  std::unique_ptr<PluginModule> mModule;
  // The window before each step, in a cycle with memory to spare.
  std::vector<unsigned> mDrawn[kEditorSteps];
};

TEST_P(HostileMemoryEditorTest, EveryFailedAllocationLeavesTheEditorWorking) {
  // Xlib keeps freed event records for reuse, as many as the events happened to bring.
  SweepEveryAllocation([this](long n) { return Cycle(n); }, kEditorStepNames[TheStep()], LeakCheck::kAtMost);
}

INSTANTIATE_TEST_SUITE_P(Editor, HostileMemoryEditorTest,
                         ::testing::Combine(::testing::ValuesIn(kAllEditorSteps), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<EditorCase>& info) { return CaseName(kEditorStepNames, info.param); });

// The first editor of the process, in a module loaded anew for each cycle:
// attaching it starts the threads that decode its images.
class HostileMemoryFirstEditorTest : public HostileMemoryEditorTest {
 protected:
  // The first font's configuration is read then, and fontconfig crashes when
  // an allocation of its own, or of the XML parser it reads with, fails.
  static void SetUpTestSuite() {
    HostileMemoryEditorTest::SetUpTestSuite();
    EXPECT_TRUE(SpareAllocationsOf("libfontconfig.so"));
    EXPECT_TRUE(SpareAllocationsOf("libexpat.so"));
  }

  // Loaded for the cycle and unloaded after it, so that nothing of it stays
  // but what it leaked.
  long FreshCycle(long failAt) {
    mModule.reset(new PluginModule());
    EXPECT_TRUE(mModule->IsLoaded()) << mModule->Error();
    const long attempts = mModule->IsLoaded() ? Cycle(failAt) : 0;
    mModule.reset();
    return attempts;
  }

  // The fixture's module would keep the library loaded.
  void SetUp() override {}
};

TEST_P(HostileMemoryFirstEditorTest, EveryFailedAllocationLeavesTheEditorWorking) {
  // FreeType, when its allocations fail from one inside a glyph's load on,
  // leaks and draws that face wrongly for good: its allocations never fail
  // from here on (the row failing once runs first and fails them).
  if (Persistent()) {
    EXPECT_TRUE(SpareAllocationsOf("libfreetype.so"));
  }
  SweepEveryAllocation([this](long n) { return FreshCycle(n); }, kEditorStepNames[TheStep()], LeakCheck::kAtMost);
}

INSTANTIATE_TEST_SUITE_P(FirstEditor, HostileMemoryFirstEditorTest,
                         ::testing::Combine(::testing::Values(kAttached), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<EditorCase>& info) { return CaseName(kEditorStepNames, info.param); });

TEST(AllocationFailureTest, FailsTheNthAllocationOfThisThread) {
  AllocationFailure fail(2);
  void* first = std::malloc(16);
  void* second = std::malloc(16);
  void* third = std::malloc(16);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(third, nullptr);
  EXPECT_EQ(fail.Attempts(), 3);
  EXPECT_EQ(fail.Failures(), 1);
  std::free(first);
  std::free(third);
}

}  // namespace
}  // namespace cvmtest
