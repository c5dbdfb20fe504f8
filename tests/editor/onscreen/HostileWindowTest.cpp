// The editor in a hostile X11 host: a host that destroys, unmaps, resizes or
// reparents the windows under the open editor, opens several editors at once,
// runs its loop oddly, and X events that the editor does not expect.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/iplug/ITextEntry.h"
#include "platform/os/X11Clipboard.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "tests/editor/onscreen/OpenEditorFixture.h"
#include "tests/support/ProcessCounts.h"

// After the test framework: Xlib's macros would clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

using namespace Steinberg;

namespace {

// A failed query gives -1, which can pass neither for an empty window nor for one with a child.
// The list from XQueryTree belongs to the caller and is null when there are no children.
int ChildCount(Display* display, Window window) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return -1;
  if (children) XFree(children);
  return static_cast<int>(count);
}

}  // namespace

class HostileWindowTest : public OpenEditorFixture {
 protected:
  // The view must have its frame already; the host's present parent window is looked up at each
  // call, so this also works after NewParent.
  tresult Attach(IPlugView* view) {
    return view->attached(mHost->ParentHandle(), kPlatformTypeX11EmbedWindowID);
  }
  void OpenPrompt() {
    mHost->Click(CentreX(mCaption), CentreY(mCaption));
    Pump(80);
  }
  // The editor's pixels on screen are what it drew.
  void ExpectShowsItsDrawing() {
    // The whole face is drawn anew first, so the comparison does not depend on what happened to
    // need a redraw. The pump lets the picture reach the window before it is read.
    IRECT all(0, 0, mGraphics->Width(), mGraphics->Height());
    mGraphics->Draw(&all);
    Pump(50);
    EXPECT_EQ(WindowPixels(), DrawnPixels());
  }
};

// X destroys child windows along with their parent, so the editor loses its window without a call
// to removed(). The later removed() must still succeed and clean up, and the same view must be
// able to attach again.
TEST_F(HostileWindowTest, HostWindowDestroyedUnderAnOpenEditorThenANewOne) {
  struct Case {
    const char* name;
    std::function<void()> before;  // what the user is doing when the window goes
  };
  const Case cases[] = {
      {"idle", [] {}},
      {"drag", [this] { HoldKnob(10); }},
      {"prompt", [this] { OpenPrompt(); }},
      {"tooltip rest", [this] {
         mHost->MoveMouse(CentreX(mKnob), CentreY(mKnob));
         Pump(700);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!mView) {
      ASSERT_TRUE(OpenView());
    }
    c.before();
    mHost->DestroyParent();
    Pump(100);
    // The button is let go only after the window is gone, so the editor does not see the release
    // that would end its drag. The edit must be ended all the same, as the equal counts below
    // show. For the cases without a drag this changes nothing.
    mHost->Release(1);
    Pump(50);
    EXPECT_EQ(mView->removed(), kResultTrue);
    EXPECT_EQ(mHost->RunLoop().TimerCount(), 0);
    EXPECT_EQ(mHost->RunLoop().EventHandlerCount(), 0);
    EXPECT_EQ(CountOf(Call::kEndEdit), CountOf(Call::kBeginEdit));
    // The same view, in the host's new window.
    mHost->NewParent(kHostWidth, kHostHeight);
    // No setFrame comes before this, so the view must have kept its frame through the destruction
    // and the removal.
    ASSERT_EQ(Attach(mView), kResultTrue);
    Pump(150);
    EXPECT_NE(mHost->FirstChild(), 0u);
    ExpectShowsItsDrawing();
    CloseView();
  }
}

TEST_F(HostileWindowTest, HostUnmapsResizesAndReparentsTheWindows) {
  Display* display = mHost->GetDisplay();
  for (const WindowChange& c : WindowChanges()) {
    SCOPED_TRACE(c.name);
    c.act();
    XSync(display, False);
    Pump(150);
    // Compared before anything here asks for a redraw: the editor must have repaired its window by
    // itself. The next line then forces a full draw and compares again.
    EXPECT_EQ(WindowPixels(), DrawnPixels());
    ExpectShowsItsDrawing();
  }
}

TEST_F(HostileWindowTest, RemovedAfterTheHostReparentedTheEditorLeavesNoWindowBehind) {
  Display* display = mHost->GetDisplay();
  const Window other = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 600, 300, 0, 0, 0);
  XMapWindow(display, other);
  // The editor's window now hangs under a parent that the view was never given. Removal has to
  // destroy the window itself, not whatever is found under the original parent.
  XReparentWindow(display, mHost->FirstChild(), other, 0, 0);
  XSync(display, False);
  Pump(50);
  // Proves that the move took place, without which the 0 after closing would say nothing.
  EXPECT_EQ(ChildCount(display, other), 1);
  CloseView();
  XSync(display, False);
  EXPECT_EQ(ChildCount(display, other), 0);
  XDestroyWindow(display, other);
}

TEST_F(HostileWindowTest, AttachedAndRemovedManyTimesLeavesNothingBehind) {
  CloseView();
  Pump(20);
  // The baseline is taken with the editor closed. An open editor holds a connection and so a
  // descriptor; leaking one per round would show as 40 too many at the end.
  const int fds = cvmtest::OpenFileDescriptors();
  mView = mPlug->createView(Vst::ViewType::kEditor);
  mView->setFrame(&mHost->Frame());
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(Attach(mView), kResultTrue) << i;
    // Five milliseconds leave the editor little or no time for its first tick, so removal also
    // meets editors that have barely started.
    mHost->RunLoop().RunFor(5);
    ASSERT_EQ(mView->removed(), kResultTrue) << i;
    ASSERT_EQ(ChildCount(mHost->GetDisplay(), mHost->GetParent()), 0) << i;
  }
  EXPECT_EQ(cvmtest::OpenFileDescriptors(), fds);
  EXPECT_EQ(mHost->RunLoop().TimerCount(), 0);
  EXPECT_EQ(mHost->RunLoop().EventHandlerCount(), 0);
  ASSERT_EQ(Attach(mView), kResultTrue);
  Pump(150);
  ExpectShowsItsDrawing();
}

namespace {

// The pixels of a window of the host's connection, 0x00RRGGBB.
std::vector<unsigned> PixelsOf(Display* display, Window window, int width, int height) {
  // Rows run from top to bottom, as in DrawnPixelsOf, so the two vectors can be compared directly.
  // A failed XGetImage gives an empty vector, which cannot equal a real drawing.
  std::vector<unsigned> pixels;
  XSync(display, False);
  XImage* image =
      XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                ZPixmap);
  if (!image) return pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(static_cast<unsigned>(XGetPixel(image, x, y)) & 0xFFFFFFu);
  XDestroyImage(image);
  return pixels;
}

std::vector<unsigned> DrawnPixelsOf(IGraphics* graphics) {
  LICE_IBitmap* bitmap = graphics->GetDrawBitmap();
  std::vector<unsigned> pixels;
  // Rows lie getRowSpan() apart, which need not be the width: pixel (0, 1) is at index
  // getRowSpan(). The mask drops the top byte, which the window's pixels do not carry either.
  for (int y = 0; y < bitmap->getHeight(); ++y)
    for (int x = 0; x < bitmap->getWidth(); ++x)
      pixels.push_back(bitmap->getBits()[y * bitmap->getRowSpan() + x] & 0xFFFFFFu);
  return pixels;
}

}  // namespace

TEST_F(HostileWindowTest, EditorsOfTwoInstancesOpenAtOnceCloseInEitherOrder) {
  Display* display = mHost->GetDisplay();
  for (bool firstGoesFirst : {true, false}) {
    SCOPED_TRACE(firstGoesFirst ? "first closed first" : "second closed first");
    if (!mView) {
      ASSERT_TRUE(OpenView());
    }
    Murrel* other = new Murrel();
    ASSERT_EQ(other->initialize(static_cast<Vst::IHostApplication*>(mHostApp)), kResultOk);
    const Window otherParent =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 600, kHostWidth, kHostHeight, 0, 0, 0);
    XMapWindow(display, otherParent);
    XSync(display, False);
    IPlugView* otherView = other->createView(Vst::ViewType::kEditor);
    // Both editors get the same frame and so share one run loop, which is why two timers are
    // expected below.
    otherView->setFrame(&mHost->Frame());
    ASSERT_EQ(otherView->attached(reinterpret_cast<void*>(otherParent), kPlatformTypeX11EmbedWindowID),
              kResultTrue);
    Pump(150);
    EXPECT_EQ(mHost->RunLoop().TimerCount(), 2);
    // The host moves the second instance's gain; only its editor shows it.
    other->setParamNormalized(0, 0.1);
    Pump(150);
    IGraphics* otherGraphics = other->GetGUI();
    const int w = otherGraphics->Width(), h = otherGraphics->Height();
    // The parent is read here, not the editor's window; XGetImage takes in the child windows shown
    // inside it.
    EXPECT_EQ(PixelsOf(display, otherParent, w, h), DrawnPixelsOf(otherGraphics));
    EXPECT_EQ(WindowPixels(), DrawnPixels());
    // Without this difference the two comparisons above would also hold if both editors showed the
    // same gain.
    EXPECT_NE(DrawnPixelsOf(otherGraphics), DrawnPixels());
    // Whichever editor closes first, the other must go on following its own gain, so closing must
    // not take anything down that both use.
    if (firstGoesFirst) {
      CloseView();
      Pump(100);
      other->setParamNormalized(0, 0.9);
      Pump(150);
      EXPECT_EQ(PixelsOf(display, otherParent, w, h), DrawnPixelsOf(otherGraphics));
      otherView->removed();
    } else {
      otherView->removed();
      Pump(100);
      mPlug->setParamNormalized(0, 0.2);
      Pump(150);
      EXPECT_EQ(WindowPixels(), DrawnPixels());
      CloseView();
    }
    // The order is the one VST3 hosts keep: the view is removed and released, then the plug-in is
    // terminated, and its last reference goes at the end.
    otherView->release();
    other->terminate();
    other->release();
    XDestroyWindow(display, otherParent);
    XSync(display, False);
    EXPECT_EQ(mHost->RunLoop().TimerCount(), 0);
    EXPECT_EQ(mHost->RunLoop().EventHandlerCount(), 0);
  }
}

namespace {

// A run loop that keeps every handler it was given, calls them whenever it
// likes (inside its own register and unregister calls too) and answers
// unregister with kNotImplemented.
class StubbornRunLoop : public TestRunLoop {
 public:
  // The handler is called before attached() has returned, so it must cope with a view that is only
  // half open. The base class is not told of the handler, so TestRunLoop's counts say nothing
  // about this loop.
  tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override {
    if (!handler) return kInvalidArgument;
    // This reference is given back only in the destructor, so the handler object outlives the
    // attachment it was made for.
    handler->addRef();
    mEvents.push_back({handler, fd});
    handler->onFDIsSet(fd);
    return kResultTrue;
  }
  tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* handler) override {
    // The call comes in the middle of the view's own teardown, with a descriptor that was never
    // registered.
    if (handler) handler->onFDIsSet(-1);
    return kNotImplemented;
  }
  // The interval is dropped: after the call made here, ticks come only from CallAll and from
  // unregisterTimer.
  tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval) override {
    if (!handler) return kInvalidArgument;
    handler->addRef();
    mTimers.push_back(handler);
    handler->onTimer();
    return kResultTrue;
  }
  tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) override {
    if (handler) handler->onTimer();
    return kNotImplemented;
  }
  // Every handler it ever had, many times over.
  void CallAll(int times) {
    // Handlers of earlier attachments are still in both lists, so a pass calls the dead ones along
    // with the live one.
    for (int i = 0; i < times; ++i) {
      for (auto& e : mEvents) e.first->onFDIsSet(e.second);
      for (Linux::ITimerHandler* t : mTimers) t->onTimer();
    }
  }
  // Gives back the one reference taken at each registration. A handler registered twice was stored
  // twice, so it is released twice.
  ~StubbornRunLoop() override {
    for (auto& e : mEvents) e.first->release();
    for (Linux::ITimerHandler* t : mTimers) t->release();
  }

 private:
  std::vector<std::pair<Linux::IEventHandler*, Linux::FileDescriptor>> mEvents;
  std::vector<Linux::ITimerHandler*> mTimers;
};

}  // namespace

TEST_F(HostileWindowTest, RunLoopThatCallsAnyTimeAndNeverLetsGo) {
  CloseView();
  // The loop is declared before the frame that points to it, and both outlast the view, which is
  // released before the end of the function.
  StubbornRunLoop loop;
  TestPlugFrame frame(&loop);
  mView = mPlug->createView(Vst::ViewType::kEditor);
  mView->setFrame(&frame);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(Attach(mView), kResultTrue);
    // CallAll takes the place of Pump, since the view's handlers are not registered with the
    // host's own loop. By the third round each pass also reaches the handlers of two closed
    // rounds.
    loop.CallAll(300);
    mHost->Click(CentreX(mCaption), CentreY(mCaption));
    loop.CallAll(5);
    ASSERT_NE(Cocoa(), nullptr);
    EXPECT_NE(Cocoa()->GetTextEntry(), nullptr);
    mHost->KeyTap(XK_Escape);
    loop.CallAll(5);
    EXPECT_EQ(Cocoa()->GetTextEntry(), nullptr);
    IRECT all(0, 0, mGraphics->Width(), mGraphics->Height());
    mGraphics->Draw(&all);
    loop.CallAll(5);
    // The sync goes over the editor's own connection: its drawing must have reached the server
    // before the host's connection reads the window.
    XSync(Cocoa()->GetDisplay(), False);
    EXPECT_EQ(WindowPixels(), DrawnPixels());
    EXPECT_EQ(mView->removed(), kResultTrue);
    // The handlers it kept find no editor.
    loop.CallAll(50);
    EXPECT_EQ(mHost->FirstChild(), 0u);
  }
  mView->release();
  mView = nullptr;
  // The view has been released, and the loop still holds its references to the handlers; they must
  // take calls without it.
  loop.CallAll(5);
}

TEST_F(HostileWindowTest, EventsTheEditorDoesNotExpect) {
  Display* display = mHost->GetDisplay();
  const Window editor = mHost->FirstChild();
  ASSERT_NE(editor, 0u);
  const Atom xembed = XInternAtom(display, "_XEMBED", False);
  const int kx = CentreX(mKnob), ky = CentreY(mKnob);
  // The event is taken by value, so a caller can alter its own and send it again. With NoEventMask
  // the server delivers it to the client that created the window, whatever events that client
  // selected.
  const auto send = [&](XEvent event) {
    event.xany.window = editor;
    event.xany.display = display;
    XSendEvent(display, editor, False, NoEventMask, &event);
  };
  const auto button = [&](int type, unsigned which, int x, int y, unsigned state, Time time) {
    SendButtonEvent(display, editor, type, which, x, y, state, time);
  };
  const auto motion = [&](int x, int y, unsigned state) {
    XEvent e{};
    e.xmotion.type = MotionNotify;
    e.xmotion.x = x;
    e.xmotion.y = y;
    e.xmotion.state = state;
    e.xmotion.same_screen = True;
    send(e);
  };
  struct Case {
    const char* name;
    std::function<void()> send;
  };
  const Case cases[] = {
      {"exposures beyond the window", [&] {
         XEvent e{};
         e.xexpose.type = Expose;
         // The window is 454 wide, so from the second position on the exposed area lies wholly
         // outside it, and at 65535 the far edge is at 131070, more than 16 bits can hold.
         for (int at : {0, 454, 30000, 65535}) {
           e.xexpose.x = e.xexpose.y = at;
           e.xexpose.width = e.xexpose.height = 65535;
           // The field says how many exposures are still to follow: the first three claim 3, and
           // the last says 0 and closes the series.
           e.xexpose.count = at == 65535 ? 0 : 3;
           send(e);
         }
       }},
      {"a release without a press", [&] { button(ButtonRelease, 1, kx, ky, Button1Mask, 1000); }},
      {"a drag without a press", [&] {
         // The state claims that button 1 is held, yet no press was sent. The editor must go by
         // the presses it has seen, so no edit may begin.
         for (int i = 0; i < 20; ++i) motion(kx, ky - i, Button1Mask);
         button(ButtonRelease, 1, kx, ky, Button1Mask, 1000);
       }},
      {"a press whose window loses the focus", [&] {
         // No release follows, so this edit may stay open until the next press, which the loop
         // below supplies.
         button(ButtonPress, 1, kx, ky, 0, 2000);
         XEvent e{};
         e.xfocus.type = FocusOut;
         e.xfocus.mode = NotifyNormal;
         e.xfocus.detail = NotifyNonlinear;
         send(e);
         motion(kx, ky - 30, Button1Mask);
       }},
      {"odd buttons and states", [&] {
         for (unsigned b : {0u, 2u, 6u, 7u, 255u}) {
           button(ButtonPress, b, kx, ky, 0xFFFFu, 3000);
           button(ButtonRelease, b, kx, ky, 0xFFFFu, 3000);
         }
         // These are the ends of the signed 16-bit range that X uses for pointer positions.
         button(ButtonPress, 1, -32768, 32767, 0, 100);  // the time goes back too
         button(ButtonRelease, 1, -32768, 32767, Button1Mask, 100);
       }},
      {"odd keys", [&] {
         // X keycodes run from 8 to 255, so 0 and 1 are codes that no keyboard sends.
         for (unsigned code : {0u, 1u, 8u, 255u}) {
           XEvent e{};
           e.xkey.type = KeyPress;
           e.xkey.keycode = code;
           e.xkey.state = 0xFFFFu;
           e.xkey.same_screen = True;
           send(e);
           e.xkey.type = KeyRelease;
           send(e);
         }
       }},
      {"odd configurations", [&] {
         XEvent e{};
         e.xconfigure.type = ConfigureNotify;
         e.xconfigure.event = editor;
         // Nothing has really been resized. The drawing check after each case demands the true
         // size, so these claims must leave no lasting mark.
         for (int size : {0, 1, 65535}) {
           e.xconfigure.width = e.xconfigure.height = size;
           send(e);
         }
       }},
      {"crossings out of order", [&] {
         XEvent e{};
         // Two departures come before any arrival, then two arrivals in a row from far outside the
         // window.
         e.xcrossing.type = LeaveNotify;
         send(e);
         send(e);
         e.xcrossing.type = EnterNotify;
         e.xcrossing.x = e.xcrossing.y = 32767;
         send(e);
         send(e);
       }},
      {"XEmbed messages of odd shapes", [&] {
         XEvent e{};
         e.xclient.type = ClientMessage;
         e.xclient.message_type = xembed;
         for (int format : {8, 16, 32}) {
           e.xclient.format = format;
           for (long message : {-1L, 1L, 2L, 4L, 5L, 6L, 1000L}) {
             // XEmbed keeps its message code in the second long. With format 8 or 16 the same
             // memory goes out as bytes or shorts, so the code is not where a reader of longs
             // expects it.
             e.xclient.data.l[1] = message;
             send(e);
           }
         }
       }},
      {"another window's destruction", [&] {
         XEvent e{};
         e.xdestroywindow.type = DestroyNotify;
         e.xdestroywindow.event = editor;
         // In this event the field that send fills through xany.window is the event field, not the
         // window destroyed. That one is 0 here and the parent's id in the next send, so the
         // editor must look at which window went before it takes the news as its own.
         send(e);
         e.xdestroywindow.window = mHost->GetParent();
         send(e);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double before = GainDb();
    c.send();
    XSync(display, False);
    Pump(100);
    EXPECT_NE(Cocoa(), nullptr);
    // Only a press begins an edit, and every edit ends by the next press.
    if (CountOf(Call::kBeginEdit) == 0) {
      // The handler is not cleared between cases, so the begun edits add up. These checks
      // therefore cover the cases up to the first one that begins an edit, which is why the cases
      // without a press stand near the top.
      EXPECT_EQ(CountOf(Call::kPerformEdit), 0);
      EXPECT_DOUBLE_EQ(GainDb(), before);
    }
    // A real click 200 pixels beside the knob supplies the press and release that end an edit
    // still open, after which the counts must match and no control may hold the mouse.
    mHost->Click(CentreX(mKnob) + 200, CentreY(mKnob));
    Pump(50);
    EXPECT_EQ(CountOf(Call::kEndEdit), CountOf(Call::kBeginEdit));
    EXPECT_EQ(mGraphics->GetMouseCapture(), -1);
    ExpectShowsItsDrawing();
  }
  // Real input still works.
  const double before = GainDb();
  mHost->MoveMouse(kx, ky);
  mHost->Press(1);
  Pump(30);
  mHost->MoveMouse(kx, ky - 20);
  Pump(30);
  mHost->Release(1);
  Pump(50);
  EXPECT_GT(GainDb(), before);
  EXPECT_EQ(CountOf(Call::kEndEdit), CountOf(Call::kBeginEdit));
}

namespace {

// Two of these have no branch of their own in the switch: kDies exits before it, and kNoProperty
// falls to the default, where nothing is written but the answer still goes out.
enum class EAnswer { kHuge, kIncr, kFormat16, kWrongType, kNoProperty, kDies };

// Xlib's default handler ends the process on an error, for instance when the requesting window has
// gone; with this one the owner carries on.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// Another client that takes the clipboard and answers its first conversion
// requests in the manner given.
pid_t StartOddOwner(EAnswer manner, const std::string& text) {
  // The parent returns at once with the child's id, or with -1, which the caller's ASSERT catches.
  // The child never returns to the test: each of its paths ends in _exit, which skips the exit
  // handlers and static destructors copied from the test process.
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The child needs a connection of its own; using the inherited one would mix its requests with
  // the host's on the same socket.
  Display* display = XOpenDisplay(nullptr);
  if (!display) _exit(2);
  XSetErrorHandler(IgnoreXErrors);
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  const Atom incr = XInternAtom(display, "INCR", False);
  XSetSelectionOwner(display, clipboard, window, CurrentTime);
  XSync(display, False);
  // Answers both targets the editor may ask for, for a while.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kClipboardWaitMs + 500);
  // Ends after two answers or at the deadline, whichever comes first, so an owner that is asked
  // less often does not linger and hold up the test's waitpid.
  for (int answered = 0; answered < 2 && std::chrono::steady_clock::now() < until;) {
    // XNextEvent would block past the deadline when no request comes, so it is called only once an
    // event is waiting.
    if (!XPending(display)) {
      usleep(1000);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != SelectionRequest) continue;
    // The request stays unanswered. The exit closes the connection, and the server then clears the
    // selection's owner.
    if (manner == EAnswer::kDies) _exit(0);
    const XSelectionRequestEvent& request = event.xselectionrequest;
    const auto bytes = reinterpret_cast<const unsigned char*>(text.data());
    const int size = static_cast<int>(text.size());
    switch (manner) {
      case EAnswer::kHuge:
        XChangeProperty(display, request.requestor, request.property, request.target, 8, PropModeReplace,
                        bytes, size);
        break;
      case EAnswer::kIncr: {
        // Xlib takes format 32 data as an array of long, even where a long has 64 bits. The value
        // announces the size of a transfer in pieces, of which none follows.
        const long total = size;
        XChangeProperty(display, request.requestor, request.property, incr, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&total), 1);
        break;
      }
      case EAnswer::kFormat16:
        // The count is in units of 16 bits: the four bytes of "-6-6" go out as 2 units.
        XChangeProperty(display, request.requestor, request.property, request.target, 16, PropModeReplace,
                        bytes, size / 2);
        break;
      case EAnswer::kWrongType:
        XChangeProperty(display, request.requestor, request.property, XInternAtom(display, "TEXT", False), 8,
                        PropModeReplace, bytes, size);
        break;
      default:
        break;
    }
    XEvent answer{};
    answer.xselection.type = SelectionNotify;
    answer.xselection.requestor = request.requestor;
    answer.xselection.selection = request.selection;
    answer.xselection.target = request.target;
    answer.xselection.time = request.time;
    // Naming the property claims success, even when nothing was written to it; an owner that
    // refuses would put None here. The editor has to examine the property itself.
    answer.xselection.property = request.property;
    XSendEvent(display, request.requestor, False, NoEventMask, &answer);
    XSync(display, False);
    ++answered;
  }
  XCloseDisplay(display);
  _exit(0);
}

}  // namespace

TEST_F(HostileWindowTest, ClipboardOwnersThatAnswerOddly) {
  Display* display = mHost->GetDisplay();
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  // 6 << 20 is 6291456 bytes. The last character differs from the rest, so a wrong ending shows
  // even when the length is right.
  std::string huge(6 << 20, 'x');
  huge.back() = '6';
  const struct {
    const char* name;
    EAnswer manner;
    std::string offered;
    bool read;
  } cases[] = {
      {"megabytes", EAnswer::kHuge, huge, true},
      {"in pieces", EAnswer::kIncr, "-6", false},
      {"16-bit", EAnswer::kFormat16, "-6-6", false},
      {"another type", EAnswer::kWrongType, "-6", false},
      {"no property", EAnswer::kNoProperty, "-6", false},
      {"owner gone", EAnswer::kDies, "-6", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const pid_t owner = StartOddOwner(c.manner, c.offered);
    ASSERT_GT(owner, 0);
    // Waits up to 300 x 10 ms, or 3 seconds, for the child to take the selection; asking earlier
    // would find no owner and test nothing.
    for (int i = 0; i < 300 && XGetSelectionOwner(display, clipboard) == 0; ++i) usleep(10000);
    // A read that fails must leave the caller's string as it was, so it starts with a text that no
    // owner offers.
    WDL_String text("kept");
    const auto start = std::chrono::steady_clock::now();
    const bool read = mGraphics->GetTextFromClipboard(&text);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(read, c.read);
    // The strings are compared inside EXPECT_TRUE, so a failure does not print six megabytes.
    EXPECT_TRUE(std::string(text.Get()) == (c.read ? c.offered : "kept"));
    EXPECT_LT(elapsed, kClipboardWaitMs + 500);
    int status = 0;
    // Waits for the owner's process to end before the next round starts another.
    waitpid(owner, &status, 0);
    // The wait at the start of the next round takes any owner for the new child, so none may be
    // left over.
    XSetSelectionOwner(display, clipboard, 0, CurrentTime);
    XSync(display, False);
    Pump(30);
    ExpectShowsItsDrawing();
  }
}

namespace {

// A host that closes the editor whenever it hears an edit end.
class RemovingOnEndEdit : public cvmtest::RecordingComponentHandler {
 public:
  // Takes the address of the test's view pointer, not the view, so endEdit sees at once when the
  // test has set that pointer to null.
  explicit RemovingOnEndEdit(IPlugView** ppView) : mView(ppView) {}
  tresult PLUGIN_API endEdit(Vst::ParamID id) override {
    // The end is recorded before the view is removed, so it is on the books whatever the removal
    // sets off. Since removed() may itself end an edit, this method can be reached from inside
    // removed().
    const tresult result = RecordingComponentHandler::endEdit(id);
    ++mEndEdits;
    if (*mView) mRemovedAnswer = (*mView)->removed();
    return result;
  }
  int mEndEdits = 0;
  tresult mRemovedAnswer = kResultOk;

 private:
  IPlugView** mView;
};

}  // namespace

TEST_F(HostileWindowTest, HostRemovingTheViewAgainInsideTheEndOfADragThatRemovedEnds) {
  RemovingOnEndEdit* handler = new RemovingOnEndEdit(&mView);
  mPlug->setComponentHandler(handler);
  mHandler->release();
  mHandler = handler;
  // The button stays down. The removed() below ends the drag, the host hears endEdit and calls
  // removed() a second time inside the first. The single end counted afterwards shows that the
  // inner call did not end the edit again.
  HoldKnob(10);
  ASSERT_EQ(CountOf(Call::kBeginEdit), 1);
  // The user closes the editor while still holding the knob.
  EXPECT_EQ(mView->removed(), kResultTrue);
  mHost->Release(1);
  Pump(50);
  EXPECT_EQ(handler->mEndEdits, 1);
  EXPECT_EQ(Cocoa(), nullptr);
  EXPECT_EQ(mHost->FirstChild(), 0u);
  EXPECT_EQ(mHost->RunLoop().TimerCount(), 0);
  EXPECT_EQ(mHost->RunLoop().EventHandlerCount(), 0);
  // The view opens again.
  ASSERT_EQ(Attach(mView), kResultTrue);
  Pump(150);
  ExpectShowsItsDrawing();
}

namespace {

void SetScale(IPlugView* view, float factor) {
  IPlugViewContentScaleSupport* scale = nullptr;
  // A failed ASSERT leaves only this helper, not the test that called it.
  ASSERT_EQ(view->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scale)),
            kResultOk);
  EXPECT_EQ(scale->setContentScaleFactor(factor), kResultTrue);
  scale->release();
}

}  // namespace

TEST_F(HostileWindowTest, ContentScaleChangedBeforeAttachingAndWhileTheUserIsAtWork) {
  // Before the window opens: it opens at the doubled size.
  CloseView();
  mView = mPlug->createView(Vst::ViewType::kEditor);
  mView->setFrame(&mHost->Frame());
  SetScale(mView, 2.0f);
  // The view already reports the doubled width, 2 x 454, though it has no window yet; the factor
  // has to be kept until attaching.
  EXPECT_EQ(ViewSize().getWidth(), 908);
  ASSERT_EQ(Attach(mView), kResultTrue);
  Pump(150);
  int w = 0, h = 0;
  ChildWindowSize(&w, &h);
  EXPECT_EQ(w, 908);
  EXPECT_EQ(h, 410);
  SetScale(mView, 1.0f);
  Pump(100);
  // While a drag is under way: the edit still ends once, with the release.
  HoldKnob(10);
  SetScale(mView, 2.0f);
  Pump(50);
  // The rectangles of the controls are unscaled while the mouse moves in window pixels, so the
  // knob's centre is doubled. The further 40 pixels upwards are 20 in the editor's own units.
  mHost->MoveMouse(2 * CentreX(mKnob), 2 * CentreY(mKnob) - 40);
  Pump(30);
  mHost->Release(1);
  Pump(50);
  EXPECT_EQ(CountOf(Call::kBeginEdit), 1);
  EXPECT_EQ(CountOf(Call::kEndEdit), 1);
  EXPECT_EQ(mGraphics->GetMouseCapture(), -1);
  // While the prompt is open: it stays on top, at the new scale, and takes the value.
  SetScale(mView, 1.0f);
  Pump(50);
  OpenPrompt();
  ASSERT_NE(Cocoa()->GetTextEntry(), nullptr);
  // Copied before the scale changes, so the positions below are computed from the unscaled
  // rectangle.
  const IRECT field = Cocoa()->GetTextEntry()->GetRECT();
  SetScale(mView, 2.0f);
  Pump(100);
  ASSERT_NE(Cocoa()->GetTextEntry(), nullptr);
  const IText& style = FindControl<ICaptionControl>()->GetText();
  const unsigned bg = static_cast<unsigned>(style.mTextEntryBGColor.R << 16 | style.mTextEntryBGColor.G << 8 |
                                            style.mTextEntryBGColor.B);
  const std::vector<unsigned> pixels = WindowPixels(2);
  // Window rows are 908 pixels long. For a field with L 50 and T 100 this reads row 204, column
  // 102, which is index 204 x 908 + 102 = 185334. Finding the background just inside two opposite
  // corners shows that the field grew with the editor and lies on top of it.
  EXPECT_EQ(pixels[(2 * field.T + 4) * 908 + 2 * field.L + 2], bg);
  EXPECT_EQ(pixels[(2 * field.B - 4) * 908 + 2 * field.R - 4], bg);
  mHost->Click(2 * CentreX(field), 2 * CentreY(field));
  Pump(50);
  ASSERT_NE(Cocoa()->GetTextEntry(), nullptr);
  mHandler->Clear();
  mHost->FocusChild();
  // The old text has to go before the new digit is typed; a character left over would make the
  // value something other than the 3.0 expected below.
  mHost->KeyTap(XK_BackSpace);
  mHost->KeyTap(XK_BackSpace);
  mHost->KeyTap(XK_BackSpace);
  mHost->KeyTap(XK_BackSpace);
  mHost->KeyTap(XK_BackSpace);
  mHost->KeyTap(XK_BackSpace);
  mHost->KeyTap(XK_3);
  mHost->KeyTap(XK_Return);
  Pump(80);
  EXPECT_EQ(Cocoa()->GetTextEntry(), nullptr);
  EXPECT_DOUBLE_EQ(GainDb(), 3.0);
}

TEST_F(HostileWindowTest, HostRemovingTheViewInsideTheEndOfAnEditThatAPressEndsBeginsNoOther) {
  // Presses as a host forwards them: the release of the first never comes.
  const auto press = [this](Time time) {
    // Looked up at each press, because every case opens the editor in a new window.
    const Window editor = mHost->FirstChild();
    XEvent e{};
    e.xbutton.type = ButtonPress;
    e.xbutton.window = editor;
    e.xbutton.button = 1;
    e.xbutton.x = CentreX(mKnob);
    e.xbutton.y = CentreY(mKnob);
    // The time is chosen here and not by the server, which lets the cases decide whether two
    // presses count as a double click.
    e.xbutton.time = time;
    e.xbutton.same_screen = True;
    XSendEvent(mHost->GetDisplay(), editor, False, NoEventMask, &e);
    XSync(mHost->GetDisplay(), False);
    Pump(50);
  };
  const struct {
    const char* name;
    // The first press is at 1000, so 1100 comes 100 ms later and makes a double click, while 5000
    // comes 4 seconds later and is a press of its own.
    Time secondPressAt;
  } cases[] = {{"single press", 5000}, {"double click", 1100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!mView) {
      ASSERT_TRUE(OpenView());
    }
    // The round before left the plug-in without a handler, so the recording one is put back before
    // the first press.
    mPlug->setComponentHandler(mHandler);
    press(1000);
    ASSERT_EQ(CountOf(Call::kBeginEdit), 1);
    // The handler is changed in the middle of the edit: the first one heard the beginning, this
    // one hears the end. A begin recorded here could therefore only come from the second press,
    // and none may.
    RemovingOnEndEdit* handler = new RemovingOnEndEdit(&mView);
    mPlug->setComponentHandler(handler);
    // The next press ends that edit, and the host closes the editor on hearing it.
    press(c.secondPressAt);
    EXPECT_EQ(Cocoa(), nullptr);
    EXPECT_EQ(handler->mEndEdits, 1);
    EXPECT_EQ(handler->EventsOf(Call::kBeginEdit).size(), 0u);
    EXPECT_EQ(mGraphics->GetMouseCapture(), -1);
    // The plug-in is told to forget the handler before its reference is given up.
    mPlug->setComponentHandler(nullptr);
    handler->release();
    mView->release();
    mView = nullptr;
    // The next round expects exactly one begun edit, so the record must start empty.
    mHandler->Clear();
  }
}
