/*
 * Plays the Linux host for a plug-in's editor: it maps a window on its own X connection, gives the
 * view a frame, and runs the view's file descriptors and timers while a test pumps. The view gets
 * the run loop by asking the frame for it, so one loop serves everything the view registers. Input
 * goes to the X server through XTest and comes back as events that the registered handlers read,
 * so a test pumps between sending input and checking its effect. The methods that talk to X need
 * an open connection, which IsOpen tells after construction.
 */
#include "tests/host/X11TestHost.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/lice/lice.h"
#include "platform/os/X11ErrorTrap.h"

using namespace Steinberg;

namespace {

long long NowMs() {
  using namespace std::chrono;
  // The steady clock does not jump when the system time is set, so due times stay comparable.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool SameIid(const TUID a, const FUID& b) { return FUnknownPrivate::iidEqual(a, b.toTUID()); }

}  // namespace

// Gives back the references taken at registration for whatever was not unregistered by then.
TestRunLoop::~TestRunLoop() {
  for (auto& entry : mHandlers) entry.first->release();
  for (auto& timer : mTimers) timer.handler->release();
}

tresult PLUGIN_API TestRunLoop::registerEventHandler(Linux::IEventHandler* handler,
                                                     Linux::FileDescriptor fd) {
  // The handler is the map's key, so it can watch one descriptor at a time; a second registration
  // is refused and takes no reference.
  if (!handler || mHandlers.count(handler)) return kInvalidArgument;
  handler->addRef();
  mHandlers[handler] = fd;
  return kResultTrue;
}

tresult PLUGIN_API TestRunLoop::unregisterEventHandler(Linux::IEventHandler* handler) {
  auto found = mHandlers.find(handler);
  if (found == mHandlers.end()) return kInvalidArgument;
  // The entry goes before the reference does: release may destroy the handler, and the map must
  // not hold it by then.
  mHandlers.erase(found);
  handler->release();
  return kResultTrue;
}

tresult PLUGIN_API TestRunLoop::registerTimer(Linux::ITimerHandler* handler,
                                              Linux::TimerInterval milliseconds) {
  // An interval of 0 would be due on each pass and keep RunFor from sleeping.
  if (!handler || milliseconds == 0) return kInvalidArgument;
  handler->addRef();
  mTimers.push_back({handler, milliseconds, NowMs() + static_cast<long long>(milliseconds)});
  mLastInterval = milliseconds;
  return kResultTrue;
}

tresult PLUGIN_API TestRunLoop::unregisterTimer(Linux::ITimerHandler* handler) {
  // Timers may hold the same handler more than once; one call removes the earliest entry and gives
  // back that entry's one reference.
  auto found =
      std::find_if(mTimers.begin(), mTimers.end(), [&](const Timer& t) { return t.handler == handler; });
  if (found == mTimers.end()) return kInvalidArgument;
  mTimers.erase(found);
  handler->release();
  return kResultTrue;
}

// Each pass sleeps until a descriptor is readable, a timer is due or the time is up, then calls
// the descriptor handlers and after them the due timers. The test stands at the end of the loop,
// so even RunFor(0) makes one pass.
void TestRunLoop::RunFor(int milliseconds) {
  const long long end = NowMs() + milliseconds;
  do {
    long long wait = end - NowMs();
    // With 100 ms left and a timer due in 30 ms, the sleep is at most 30 ms; an overdue timer
    // gives a negative wait, raised to 0 below.
    for (const Timer& t : mTimers) wait = std::min(wait, t.nextDueMs - NowMs());
    if (wait < 0) wait = 0;
    fd_set readable;
    FD_ZERO(&readable);
    int maxFd = -1;
    for (auto& entry : mHandlers) {
      FD_SET(entry.second, &readable);
      maxFd = std::max(maxFd, entry.second);
    }
    // Split into seconds and microseconds: 1500 ms becomes 1 s and 500000 us.
    timeval timeout{static_cast<time_t>(wait / 1000), static_cast<suseconds_t>((wait % 1000) * 1000)};
    // With no handlers maxFd is -1, so select watches nothing and merely sleeps for the timeout.
    const int ready = select(maxFd + 1, &readable, nullptr, nullptr, &timeout);
    if (ready > 0) {
      // Copy first: a handler may unregister itself (or others) while called.
      std::vector<std::pair<Linux::IEventHandler*, int>> due(mHandlers.begin(), mHandlers.end());
      for (auto& entry : due) {
        if (FD_ISSET(entry.second, &readable) && mHandlers.count(entry.first))
          entry.first->onFDIsSet(entry.second);
      }
    } else {
      // Some X events may already sit in the client's queue; give handlers a turn anyway.
      std::vector<std::pair<Linux::IEventHandler*, int>> all(mHandlers.begin(), mHandlers.end());
      for (auto& entry : all) {
        if (mHandlers.count(entry.first)) entry.first->onFDIsSet(entry.second);
      }
    }
    // Due timers are gathered before any is called, since onTimer may register or unregister
    // timers and so invalidate a loop over mTimers.
    std::vector<Linux::ITimerHandler*> dueTimers;
    for (Timer& t : mTimers) {
      if (t.nextDueMs <= NowMs()) {
        // Counted from now and not from the missed due time, so a late timer fires once instead of
        // catching up in a burst.
        t.nextDueMs = NowMs() + static_cast<long long>(t.interval);
        dueTimers.push_back(t.handler);
      }
    }
    for (Linux::ITimerHandler* handler : dueTimers) {
      // An earlier callback of this pass may have unregistered the handler and dropped the last
      // reference, so its pointer is compared before it is used.
      const bool stillRegistered =
          std::any_of(mTimers.begin(), mTimers.end(), [&](const Timer& t) { return t.handler == handler; });
      if (stillRegistered) handler->onTimer();
    }
  } while (NowMs() < end);
}

tresult PLUGIN_API TestRunLoop::queryInterface(const TUID iid, void** obj) {
  if (SameIid(iid, Linux::IRunLoop::iid) || SameIid(iid, FUnknown::iid)) {
    // The caller receives a reference of its own and has to release it.
    addRef();
    *obj = static_cast<Linux::IRunLoop*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

// The request is counted and stored before the answer is chosen, so a refused one shows in
// ResizeRequests and LastRequestedSize too.
tresult PLUGIN_API TestPlugFrame::resizeView(IPlugView* view, ViewRect* newSize) {
  if (!view || !newSize) return kInvalidArgument;
  ++mResizeRequests;
  mLastRequest = *newSize;
  if (mOnResizeRequest) mOnResizeRequest(*newSize);
  switch (mAnswer) {
    case ResizeAnswer::kInsideResizeView:
      // The view is resized before resizeView returns, so onSize runs nested inside the view's own
      // request.
      return view->onSize(newSize) == kResultTrue ? kResultTrue : kResultFalse;
    case ResizeAnswer::kLater:
      // Kept without a reference: the view has to outlive the wait for DeliverPendingResize. A
      // second request before that replaces the first, and its size is the one delivered.
      mPendingView = view;
      return kResultTrue;
    case ResizeAnswer::kRefuse:
      return kResultFalse;
  }
  return kResultFalse;
}

void TestPlugFrame::DeliverPendingResize() {
  if (!mPendingView) return;
  IPlugView* view = mPendingView;
  // Cleared before the call, so that a request made from within onSize and answered kLater stays
  // pending for the next delivery.
  mPendingView = nullptr;
  view->onSize(&mLastRequest);
}

tresult PLUGIN_API TestPlugFrame::queryInterface(const TUID iid, void** obj) {
  if (SameIid(iid, IPlugFrame::iid) || SameIid(iid, FUnknown::iid)) {
    addRef();
    *obj = static_cast<IPlugFrame*>(this);
    return kResultOk;
  }
  // Linux hosts hand out their run loop from the frame.
  if (SameIid(iid, Linux::IRunLoop::iid)) return mRunLoop->queryInterface(iid, obj);
  *obj = nullptr;
  return kNoInterface;
}

X11TestHost::X11TestHost(int width, int height) {
  // A server whose last client just left resets itself and refuses
  // connections for a moment (each test of a ctest run is a process of its own).
  for (int attempt = 0; attempt < 40 && !mDisplay; ++attempt) {
    // Forty attempts with 50 ms between them give the server about two seconds; after that
    // mDisplay stays null and no window is made.
    mDisplay = XOpenDisplay(nullptr);
    if (!mDisplay) usleep(50000);
  }
  if (!mDisplay) return;
  NewParent(width, height);
}

void SendButtonEvent(Display* from, Window to, int type, unsigned button, int x, int y, unsigned state,
                     unsigned long time) {
  XEvent e{};
  e.xbutton.type = type;
  e.xbutton.window = to;
  e.xbutton.button = button;
  e.xbutton.x = x;
  e.xbutton.y = y;
  e.xbutton.state = state;
  e.xbutton.time = time;
  e.xbutton.same_screen = True;
  // With no event mask the server sends the event to the client that created the window, whatever
  // that client selected. It stays in the output buffer of the sending connection until that is
  // flushed, which is left to the caller.
  XSendEvent(from, to, False, NoEventMask, &e);
}

void X11TestHost::NewParent(int width, int height) {
  // Does nothing on the first call, when there is no parent yet; later it keeps an old window from
  // being left behind.
  DestroyParent();
  const int screen = DefaultScreen(mDisplay);
  mParent = XCreateSimpleWindow(mDisplay, RootWindow(mDisplay, screen), 0, 0, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), 0, BlackPixel(mDisplay, screen),
                                BlackPixel(mDisplay, screen));
  // Selected before the window is mapped: otherwise MapNotify would not be reported and the loop
  // below would block for good.
  XSelectInput(mDisplay, mParent, StructureNotifyMask);
  XMapWindow(mDisplay, mParent);
  // Wait until the server has mapped it, so that input and read-back work.
  XEvent event;
  do {
    XNextEvent(mDisplay, &event);
  } while (event.type != MapNotify);
  // Puts the window in the screen's corner, in case a window manager placed it elsewhere.
  XMoveWindow(mDisplay, mParent, 0, 0);
  Sync();
}

// Runs before the members are destroyed, so handlers still registered are released by the run loop
// after this connection has closed.
X11TestHost::~X11TestHost() {
  if (!mDisplay) return;
  DestroyParent();
  XCloseDisplay(mDisplay);
}

void X11TestHost::DestroyParent() {
  if (!mParent) return;
  XDestroyWindow(mDisplay, mParent);
  // Zero marks the parent as gone, which makes a second call, such as the destructor's, harmless.
  mParent = 0;
  Sync();
}

// Waits until the server has handled the requests sent so far; False keeps the events already
// queued.
void X11TestHost::Sync() { XSync(mDisplay, False); }

// The first Sync makes the server act on the test's input before the handlers look for events; the
// second lets the requests of this connection settle before the test reads anything.
void X11TestHost::Pump(int milliseconds) {
  Sync();
  mRunLoop.RunFor(milliseconds);
  Sync();
  // Drop the host window's own notifications.
  while (XPending(mDisplay)) {
    XEvent event;
    XNextEvent(mDisplay, &event);
  }
}

unsigned X11TestHost::PixelAt(int x, int y) {
  Sync();
  XImage* image = XGetImage(mDisplay, mParent, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  // Drops the byte above red, which may hold alpha or padding: 0xFF336699 becomes 0x336699. A
  // failed read gives 0, the same as black.
  const unsigned pixel = static_cast<unsigned>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
  XDestroyImage(image);
  return pixel;
}

std::vector<unsigned> X11TestHost::ReadPixels(int x, int y, int width, int height, Window window) {
  std::vector<unsigned> pixels;
  Sync();
  XImage* image = nullptr;
  {
    // An unmapped window cannot be read.
    X11ErrorTrap trap(mDisplay);
    image = XGetImage(mDisplay, window ? window : mParent, x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), AllPlanes, ZPixmap);
    // An image that came with an X error is freed and treated as a failed read, so the caller gets
    // an empty vector.
    if (!trap.Ok() && image) {
      XDestroyImage(image);
      image = nullptr;
    }
  }
  if (!image) return pixels;
  pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col)
      pixels.push_back(static_cast<unsigned>(XGetPixel(image, col, row)) & 0xFFFFFFu);
  }
  XDestroyImage(image);
  return pixels;
}

bool X11TestHost::WritePNG(const char* path, int x, int y, int width, int height, Window window) {
  const std::vector<unsigned> pixels = ReadPixels(x, y, width, height, window);
  // A failed read is empty and so does not match: an area of 4 by 3 needs 12 pixels.
  if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return false;
  LICE_MemBitmap shot(width, height);
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      // The bitmap's rows may be longer than the picture is wide, so its row span sets the step;
      // the pixels read are packed. The alpha byte was masked off on reading and is set to opaque
      // here.
      shot.getBits()[row * shot.getRowSpan() + col] =
          pixels[static_cast<size_t>(row * width + col)] | 0xFF000000u;
    }
  }
  return LICE_WritePNG(path, &shot);
}

Steinberg::IPlugView* X11TestHost::AttachEditor(Steinberg::Vst::IEditController* controller) {
  Steinberg::IPlugView* view = controller ? controller->createView(Steinberg::Vst::ViewType::kEditor) : nullptr;
  if (!view) return nullptr;
  // The frame comes before attached, so that the view can already fetch the run loop from it while
  // it attaches.
  view->setFrame(&mFrame);
  if (view->attached(ParentHandle(), Steinberg::kPlatformTypeX11EmbedWindowID) != Steinberg::kResultTrue) {
    view->release();
    return nullptr;
  }
  // The reference from createView passes to the caller, who releases the view.
  return view;
}

// XQueryTree lists children from the bottom of the stack up, so with several of them this is the
// lowest one.
Window X11TestHost::FirstChild() {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window child = 0;
  if (XQueryTree(mDisplay, mParent, &root, &parent, &children, &count) && count > 0) child = children[0];
  if (children) XFree(children);
  return child;
}

bool X11TestHost::WindowSize(Window window, int* pWidth, int* pHeight) {
  XWindowAttributes attributes;
  if (!window || !XGetWindowAttributes(mDisplay, window, &attributes)) return false;
  *pWidth = attributes.width;
  *pHeight = attributes.height;
  return true;
}

void X11TestHost::MoveMouse(int x, int y) {
  int rootX = 0, rootY = 0;
  Window unused;
  // XTest moves the pointer in root coordinates, so the point is translated from the parent's:
  // with the parent at 0,0 they are equal.
  XTranslateCoordinates(mDisplay, mParent, DefaultRootWindow(mDisplay), x, y, &rootX, &rootY, &unused);
  XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), rootX, rootY, CurrentTime);
  Sync();
}

// Acts wherever the pointer is now, so MoveMouse comes first; the button stays down until Release.
void X11TestHost::Press(int button) {
  XTestFakeButtonEvent(mDisplay, static_cast<unsigned>(button), True, CurrentTime);
  Sync();
}

void X11TestHost::Release(int button) {
  XTestFakeButtonEvent(mDisplay, static_cast<unsigned>(button), False, CurrentTime);
  Sync();
}

void X11TestHost::Click(int x, int y, int button) {
  MoveMouse(x, y);
  Press(button);
  Release(button);
}

// Presses the key that carries the keysym without any modifier: for a capital letter the caller
// holds Shift, as TypeText does.
void X11TestHost::KeyDown(unsigned long keysym) {
  XTestFakeKeyEvent(mDisplay, XKeysymToKeycode(mDisplay, keysym), True, CurrentTime);
  Sync();
}

void X11TestHost::KeyUp(unsigned long keysym) {
  XTestFakeKeyEvent(mDisplay, XKeysymToKeycode(mDisplay, keysym), False, CurrentTime);
  Sync();
}

void X11TestHost::KeyTap(unsigned long keysym) {
  KeyDown(keysym);
  KeyUp(keysym);
}

void X11TestHost::FocusChild() {
  const Window child = FirstChild();
  // Faked keys go to the window with the input focus, so this comes before typing into the view.
  if (child) XSetInputFocus(mDisplay, child, RevertToParent, CurrentTime);
  Sync();
}

void X11TestHost::TypeText(const char* text) {
  for (const char* c = text; *c; ++c) {
    // Latin-1 keysyms are the characters' own codes.
    const KeySym keysym = static_cast<unsigned char>(*c);
    const KeyCode code = XKeysymToKeycode(mDisplay, keysym);
    // A character that no key carries is skipped without a sign.
    if (!code) continue;
    // Compares with what the key gives unshifted: the key for 'A' gives 'a', so Shift is held,
    // while 'a' itself matches and needs none.
    const bool shift = XkbKeycodeToKeysym(mDisplay, code, 0, 0) != keysym;
    if (shift) KeyDown(XK_Shift_L);
    KeyTap(keysym);
    if (shift) KeyUp(XK_Shift_L);
  }
}

void X11TestHost::TypeKeysym(unsigned long keysym) {
  int minCode = 0, maxCode = 0;
  XDisplayKeycodes(mDisplay, &minCode, &maxCode);
  int perCode = 0;
  KeySym* map = XGetKeyboardMapping(mDisplay, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
  if (!map) return;
  int spare = 0;
  // Searches from the highest code down for a key with no symbols at all. X keycodes start at 8,
  // so 0 can stand for none found, and then nothing is typed.
  for (int code = maxCode; code >= minCode && !spare; --code) {
    // Each key has perCode entries in one flat array: with minCode 8 and perCode 7, code 10 starts
    // at entry 14.
    const KeySym* syms = map + (code - minCode) * perCode;
    if (std::all_of(syms, syms + perCode, [](KeySym s) { return s == NoSymbol; })) spare = code;
  }
  XFree(map);
  if (!spare) return;
  KeySym bound = keysym;
  XChangeKeyboardMapping(mDisplay, spare, 1, &bound, 1);
  Sync();
  XTestFakeKeyEvent(mDisplay, static_cast<unsigned>(spare), True, CurrentTime);
  XTestFakeKeyEvent(mDisplay, static_cast<unsigned>(spare), False, CurrentTime);
  Sync();
  // The clients read the key before the mapping changes back.
  Pump(50);
  bound = NoSymbol;
  XChangeKeyboardMapping(mDisplay, spare, 1, &bound, 1);
  Sync();
}

Window X11TestHost::FindTopLevel(const char* wmClass) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  // Windows of other programs may vanish between the listing and the questions about them, and the
  // trap catches the errors that this raises.
  X11ErrorTrap trap(mDisplay);
  if (XQueryTree(mDisplay, DefaultRootWindow(mDisplay), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(mDisplay, children[i], &attributes) || attributes.map_state != IsViewable)
        continue;
      XClassHint hint{};
      if (!XGetClassHint(mDisplay, children[i], &hint)) continue;
      if (hint.res_class && std::strcmp(hint.res_class, wmClass) == 0) found = children[i];
      if (hint.res_name) XFree(hint.res_name);
      if (hint.res_class) XFree(hint.res_class);
    }
  }
  if (children) XFree(children);
  // One error during the search discards even a window that was found, so a caller that waits for
  // a window may simply ask again.
  return trap.Ok() ? found : 0;
}

bool X11TestHost::Focus(Window window) {
  X11ErrorTrap trap(mDisplay);
  XSetInputFocus(mDisplay, window, RevertToPointerRoot, CurrentTime);
  // XSetInputFocus has no reply of its own; a window that is gone or not viewable shows up as an X
  // error, which the trap reports.
  return trap.Ok();
}
