#pragma once
// A small X11 host for the editor's on-screen tests: a top-level parent
// window, an IPlugFrame that also serves the Linux run loop (a select loop
// with timers and fd handlers, as hosts give plug-ins), pixel read-back and
// real input through XTest.

#include <functional>
#include <map>
#include <vector>

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

// Xlib's types as Xlib declares them; the header stays free of its macros
// (None, Bool, Status), which clash with the test framework's names.
typedef struct _XDisplay Display;
using Window = unsigned long;

class TestRunLoop : public Steinberg::Linux::IRunLoop {
 public:
  TestRunLoop() = default;
  virtual ~TestRunLoop();

  Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                     Steinberg::Linux::FileDescriptor fd) override;
  Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
  Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                              Steinberg::Linux::TimerInterval milliseconds) override;
  Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

  // Runs handlers and timers for about milliseconds of wall-clock time.
  void RunFor(int milliseconds);
  int EventHandlerCount() const { return static_cast<int>(mHandlers.size()); }
  int TimerCount() const { return static_cast<int>(mTimers.size()); }
  Steinberg::Linux::TimerInterval LastTimerInterval() const { return mLastInterval; }

  // The frame hands this object out; counting keeps its lifetime honest.
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefCount; }
  Steinberg::uint32 PLUGIN_API release() override { return --mRefCount; }

 private:
  struct Timer {
    Steinberg::Linux::ITimerHandler* handler;
    Steinberg::Linux::TimerInterval interval;
    long long nextDueMs;
  };
  std::map<Steinberg::Linux::IEventHandler*, int> mHandlers;
  std::vector<Timer> mTimers;
  Steinberg::Linux::TimerInterval mLastInterval = 0;
  Steinberg::uint32 mRefCount = 1;
};

// How the frame answers a resize request of the view.
enum class ResizeAnswer { kInsideResizeView, kLater, kRefuse };

class TestPlugFrame : public Steinberg::IPlugFrame {
 public:
  explicit TestPlugFrame(TestRunLoop* runLoop) : mRunLoop(runLoop) {}
  virtual ~TestPlugFrame() = default;

  Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefCount; }
  Steinberg::uint32 PLUGIN_API release() override { return --mRefCount; }

  void SetResizeAnswer(ResizeAnswer answer) { mAnswer = answer; }
  // Delivers a resize that was answered later.
  void DeliverPendingResize();
  int ResizeRequests() const { return mResizeRequests; }
  Steinberg::ViewRect LastRequestedSize() const { return mLastRequest; }
  // Called inside resizeView before the answer; a host resizes its window here.
  std::function<void(const Steinberg::ViewRect&)> mOnResizeRequest;

 private:
  TestRunLoop* mRunLoop;
  ResizeAnswer mAnswer = ResizeAnswer::kInsideResizeView;
  Steinberg::IPlugView* mPendingView = nullptr;
  Steinberg::ViewRect mLastRequest{};
  int mResizeRequests = 0;
  Steinberg::uint32 mRefCount = 1;
};

// A button press or release (type) that a client sends to a window with
// XSendEvent, as a host that forwards input or any other client may.
void SendButtonEvent(Display* from, Window to, int type, unsigned button, int x, int y, unsigned state,
                     unsigned long time);

// The host's side of the X connection: its own display connection and a
// mapped top-level window that parents the plug-in's view.
class X11TestHost {
 public:
  X11TestHost(int width, int height);
  ~X11TestHost();
  X11TestHost(const X11TestHost&) = delete;
  X11TestHost& operator=(const X11TestHost&) = delete;

  bool IsOpen() const { return mDisplay != nullptr; }
  Display* GetDisplay() const { return mDisplay; }
  Window GetParent() const { return mParent; }
  void* ParentHandle() const { return reinterpret_cast<void*>(mParent); }
  TestRunLoop& RunLoop() { return mRunLoop; }
  TestPlugFrame& Frame() { return mFrame; }

  // Lets the plug-in's handlers run (and the X server catch up).
  void Pump(int milliseconds);
  // 0x00RRGGBB pixels of an area of the window (the parent when none is
  // given), row by row; none when the window cannot be read.
  std::vector<unsigned> ReadPixels(int x, int y, int width, int height, Window window = 0);
  // One of them, read without an allocation outside the X library.
  unsigned PixelAt(int x, int y);
  // The same area as an opaque PNG file, for people to look at; false when it cannot be written.
  bool WritePNG(const char* path, int x, int y, int width, int height, Window window = 0);
  // The controller's editor made, given the frame and attached to the
  // window, as Linux hosts open it; null, with nothing left open, when a step fails.
  Steinberg::IPlugView* AttachEditor(Steinberg::Vst::IEditController* controller);
  // The first child window of the parent (the plug-in's view), or 0.
  Window FirstChild();
  // A window's size as the server has it; false when there is no such window.
  bool WindowSize(Window window, int* pWidth, int* pHeight);

  // Real input through XTest, at window coordinates of the parent.
  void MoveMouse(int x, int y);
  void Press(int button);
  void Release(int button);
  void Click(int x, int y, int button = 1);
  void KeyTap(unsigned long keysym);
  void KeyDown(unsigned long keysym);
  void KeyUp(unsigned long keysym);
  void FocusChild();
  // Types ASCII text key by key, with Shift where the keyboard needs it.
  void TypeText(const char* text);
  // Types a character that the keyboard need not have (such as a Cyrillic
  // letter): its keysym is bound to a key that has none for the one tap, as
  // a switch of the keyboard layout would, and unbound again.
  void TypeKeysym(unsigned long keysym);

  // A viewable top-level window of another program, found by its WM_CLASS
  // class name (such as "Zenity"), or 0.
  Window FindTopLevel(const char* wmClass);
  // Gives it the keyboard (there is no window manager to do it); false when it is gone.
  bool Focus(Window window);
  // Destroys the parent window, and the plug-in's view inside it, as a host
  // that closes its window before it removes the view.
  void DestroyParent();
  // A new mapped top-level window of that size takes the destroyed parent's place.
  void NewParent(int width, int height);

 private:
  void Sync();
  Display* mDisplay = nullptr;
  Window mParent = 0;
  TestRunLoop mRunLoop;
  TestPlugFrame mFrame{&mRunLoop};
};
