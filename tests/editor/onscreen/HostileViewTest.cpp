// The editor's view driven by a hostile Linux host: odd arguments, odd
// orders, frames and run loops that refuse, and a host that closes the view
// from inside a call the editor made to it.

#include <cmath>
#include <functional>
#include <limits>

#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "tests/editor/onscreen/OpenEditorFixture.h"
#include "tests/support/ScopedEnv.h"

// After the test framework: Xlib's macros would clash with its names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace Steinberg;

namespace {

// A run loop that refuses what it is told to refuse.
class RefusingRunLoop : public TestRunLoop {
 public:
  bool mRefuseTimer = false;
  bool mRefuseEventHandler = false;
  // A refusal returns before TestRunLoop hears of the handler, so whatever the base class counts
  // comes from registrations that were let through.
  tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override {
    return mRefuseEventHandler ? kResultFalse : TestRunLoop::registerEventHandler(handler, fd);
  }
  tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval ms) override {
    return mRefuseTimer ? kResultFalse : TestRunLoop::registerTimer(handler, ms);
  }
};

// A frame that offers no run loop at all.
class FrameWithoutRunLoop : public TestPlugFrame {
 public:
  explicit FrameWithoutRunLoop(TestRunLoop* runLoop) : TestPlugFrame(runLoop) {}
  // Only the question for IRunLoop is turned away, in the COM manner: the out pointer is cleared
  // and kNoInterface returned. Other ids reach the base class, so the view still has a frame, just
  // no way to a timer or to events through it.
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
    if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid)) {
      *obj = nullptr;
      return kNoInterface;
    }
    return TestPlugFrame::queryInterface(iid, obj);
  }
};

}  // namespace

class HostileViewTest : public OnScreenFixture {
 protected:
  IPlugView* NewView() { return mPlug->createView(Vst::ViewType::kEditor); }
  // A null parent is replaced by the host's window, so a null parent has to go to attached()
  // directly, as in the table of refused attachments.
  tresult Attach(IPlugView* view, void* parent = nullptr) {
    return view->attached(parent ? parent : mHost->ParentHandle(), kPlatformTypeX11EmbedWindowID);
  }
  // The reference that queryInterface hands out passes to the caller, who must release it. The
  // result stays null when the view does not offer the interface.
  IPlugViewContentScaleSupport* ScaleSupport(IPlugView* view) {
    IPlugViewContentScaleSupport* scale = nullptr;
    view->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scale));
    return scale;
  }
};

TEST_F(HostileViewTest, CreateViewTakesOnlyTheEditorName) {
  EXPECT_EQ(mPlug->createView(nullptr), nullptr);
  EXPECT_EQ(mPlug->createView("no such view"), nullptr);
  EXPECT_EQ(mPlug->createView(""), nullptr);
}

TEST_F(HostileViewTest, RefusedAttachmentsLeaveNothingBehind) {
  Display* display = mHost->GetDisplay();
  const Window gone = XCreateSimpleWindow(display, mHost->GetParent(), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(display, gone);
  const Window inputOnly =
      XCreateWindow(display, mHost->GetParent(), 0, 0, 10, 10, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
  const Pixmap pixmap = XCreatePixmap(display, mHost->GetParent(), 10, 10, DefaultDepth(display, 0));
  // Xlib buffers requests, and the editor looks at these ids over another connection. Without the
  // sync it could still find the destroyed window alive, or the pixmap not yet made.
  XSync(display, False);
  struct Case {
    const char* name;
    void* parent;
    FIDString type;
  };
  // The first four fail by their arguments alone. The last three have the right type and an id
  // that is not null, so it takes the X server to tell that no window is behind it.
  const Case cases[] = {
      {"null parent", nullptr, kPlatformTypeX11EmbedWindowID},
      {"null type", mHost->ParentHandle(), nullptr},
      {"HWND", mHost->ParentHandle(), kPlatformTypeHWND},
      {"NSView", mHost->ParentHandle(), kPlatformTypeNSView},
      {"destroyed window", reinterpret_cast<void*>(gone), kPlatformTypeX11EmbedWindowID},
      {"never a window", reinterpret_cast<void*>(0x7ffffff0ul), kPlatformTypeX11EmbedWindowID},
      {"a pixmap", reinterpret_cast<void*>(pixmap), kPlatformTypeX11EmbedWindowID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IPlugView* view = NewView();
    view->setFrame(&mHost->Frame());
    EXPECT_EQ(view->attached(c.parent, c.type), kResultFalse);
    // A view whose attachment failed does not count as attached, so there is nothing to remove.
    EXPECT_EQ(view->removed(), kResultFalse);
    view->release();
    Pump(20);
    EXPECT_EQ(mHost->RunLoop().TimerCount(), 0);
    EXPECT_EQ(mHost->RunLoop().EventHandlerCount(), 0);
    EXPECT_EQ(Cocoa(), nullptr);
  }
  // An input-only parent cannot hold a picture.
  {
    // This id names a live window, so a check that the parent exists lets it pass. X refuses an
    // InputOutput child in an InputOnly parent with BadMatch.
    IPlugView* view = NewView();
    view->setFrame(&mHost->Frame());
    EXPECT_EQ(Attach(view, reinterpret_cast<void*>(inputOnly)), kResultFalse);
    view->release();
    EXPECT_EQ(Cocoa(), nullptr);
  }
  XFreePixmap(display, pixmap);
  // The editor still opens in a proper window afterwards.
  EXPECT_TRUE(OpenView());
  EXPECT_NE(mHost->FirstChild(), 0u);
}

TEST_F(HostileViewTest, FramesAndRunLoopsThatRefuseLeaveTheEditorClosed) {
  // Each loop accepts one kind of handler and refuses the other. Whichever the view registers
  // first, the half that succeeded has to be taken back, which is why both counts are checked
  // against 0.
  RefusingRunLoop noTimer, noEvents;
  noTimer.mRefuseTimer = true;
  noEvents.mRefuseEventHandler = true;
  TestPlugFrame timerFrame(&noTimer), eventFrame(&noEvents);
  TestRunLoop unused;
  FrameWithoutRunLoop noLoopFrame(&unused);
  struct Case {
    const char* name;
    IPlugFrame* frame;
    TestRunLoop* loop;
  };
  const Case cases[] = {
      {"no frame", nullptr, nullptr},
      {"no run loop", &noLoopFrame, &unused},
      {"timer refused", &timerFrame, &noTimer},
      {"event handler refused", &eventFrame, &noEvents},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IPlugView* view = NewView();
    view->setFrame(c.frame);
    EXPECT_EQ(Attach(view), kResultFalse);
    // The loop runs before the counting, so a handler left behind by the failed attachment would
    // also get its calls.
    if (c.loop) {
      c.loop->RunFor(30);
      EXPECT_EQ(c.loop->TimerCount(), 0);
      EXPECT_EQ(c.loop->EventHandlerCount(), 0);
    }
    Pump(20);
    EXPECT_EQ(mHost->FirstChild(), 0u);
    EXPECT_EQ(Cocoa(), nullptr);
    view->setFrame(nullptr);
    view->release();
  }
  EXPECT_TRUE(OpenView());
}

TEST_F(HostileViewTest, AttachAndRemoveInOddOrders) {
  IPlugView* view = NewView();
  view->setFrame(&mHost->Frame());
  EXPECT_EQ(view->removed(), kResultFalse);
  EXPECT_EQ(Attach(view), kResultTrue);
  // The refused second call must not disturb the first: one timer and one event handler are still
  // registered below, not two.
  EXPECT_EQ(Attach(view), kResultFalse);
  Pump(50);
  EXPECT_EQ(mHost->RunLoop().TimerCount(), 1);
  EXPECT_EQ(mHost->RunLoop().EventHandlerCount(), 1);
  // A second view of the same plug-in stays closed while the first is open.
  IPlugView* second = NewView();
  // Both views belong to one plug-in object, which has one editor, so Cocoa() speaks for whichever
  // view is attached.
  second->setFrame(&mHost->Frame());
  EXPECT_EQ(Attach(second), kResultFalse);
  EXPECT_EQ(second->removed(), kResultFalse);
  EXPECT_NE(Cocoa(), nullptr);
  EXPECT_EQ(view->removed(), kResultTrue);
  EXPECT_EQ(view->removed(), kResultFalse);
  EXPECT_EQ(Cocoa(), nullptr);
  // Now the second may open.
  EXPECT_EQ(Attach(second), kResultTrue);
  Pump(50);
  EXPECT_NE(Cocoa(), nullptr);
  // The first view is closed by now. Letting go of it must not take down the editor that the
  // second view has opened in the meantime.
  view->release();
  EXPECT_NE(Cocoa(), nullptr);
  // No removed() comes before this release, so the end of the view itself has to close the editor
  // and unregister the timer and the event handler.
  second->release();  // still attached
  Pump(20);
  EXPECT_EQ(Cocoa(), nullptr);
  EXPECT_EQ(mHost->RunLoop().TimerCount(), 0);
  EXPECT_EQ(mHost->RunLoop().EventHandlerCount(), 0);
}

TEST_F(HostileViewTest, SizeCallsWithOddRects) {
  IPlugView* view = NewView();
  // The two calls that have to write through the pointer reject null; onSize takes it and answers
  // kResultOk.
  EXPECT_EQ(view->getSize(nullptr), kInvalidArgument);
  EXPECT_EQ(view->onSize(nullptr), kResultOk);
  EXPECT_EQ(view->checkSizeConstraint(nullptr), kInvalidArgument);
  const int32 kMax = std::numeric_limits<int32>::max(), kMin = std::numeric_limits<int32>::min();
  const ViewRect rects[] = {ViewRect(0, 0, 0, 0),           ViewRect(10, 10, -10, -10),
                            ViewRect(-100, -100, -50, -50), ViewRect(0, 0, kMax, kMax),
                            ViewRect(kMin, kMin, kMax, kMax), ViewRect(kMax - 10, kMax - 10, kMax, kMax),
                            ViewRect(kMin, kMin, kMin, kMin)};
  for (const ViewRect& r : rects) {
    SCOPED_TRACE(testing::Message() << r.left << "," << r.top << "," << r.right << "," << r.bottom);
    ViewRect c = r;
    EXPECT_EQ(view->checkSizeConstraint(&c), kResultTrue);
    // The difference is taken in 64 bits, since edges at the ends of the int32 range would
    // overflow it. Keeping the left edge is not always possible either: kMax - 10 is 2147483637,
    // and 454 more would pass kMax by 444, so that rectangle has to move.
    EXPECT_EQ(static_cast<long long>(c.right) - c.left, 454);
    EXPECT_EQ(static_cast<long long>(c.bottom) - c.top, 205);
  }
  view->release();
}

TEST_F(HostileViewTest, OddContentScales) {
  ASSERT_TRUE(OpenView());
  IPlugViewContentScaleSupport* scale = ScaleSupport(mView);
  ASSERT_NE(scale, nullptr);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // NaN compares false with everything, so a plain test for f <= 0 would let it through; it must
  // be refused along with zero and the negative values.
  for (float f : {0.0f, -1.0f, -inf, nan}) {
    EXPECT_EQ(scale->setContentScaleFactor(f), kInvalidArgument) << f;
  }
  // The order matters: 1.0 comes last, so the window must end at its plain size of 454 by 205
  // whatever the extremes before it did. The pump lets each scale take effect before the next.
  for (float f : {inf, 1e30f, 1e-30f, 2.0f, 1.0f}) {
    EXPECT_EQ(scale->setContentScaleFactor(f), kResultTrue) << f;
    Pump(30);
  }
  scale->release();
  int w = 0, h = 0;
  ChildWindowSize(&w, &h);
  EXPECT_EQ(w, 454);
  EXPECT_EQ(h, 205);
}

TEST_F(HostileViewTest, KeysWithOddValues) {
  IPlugView* closed = NewView();
  EXPECT_EQ(closed->onKeyDown('a', 0, 0), kResultFalse);
  EXPECT_EQ(closed->onKeyUp('a', 0, 0), kResultFalse);
  EXPECT_EQ(closed->onWheel(1.0f), kResultFalse);
  closed->release();
  ASSERT_TRUE(OpenView());
  const char16 keys[] = {0, 1, 0x7F, 0x9F, 0xD800, 0xDFFF, 0xFFFF, 'a'};
  const int16 codes[] = {0, -1, 1, 64, 66, 200, 32767, -32768};
  const int16 mods[] = {0, -1, 15, 32767};
  for (char16 k : keys)
    for (int16 c : codes)
      for (int16 m : mods) {
        // 8 characters, 8 codes and 4 modifier sets make 256 key presses and as many releases. The
        // answers are not compared, since some combinations are ordinary keys; the demand is that
        // the editor is still open at the end.
        mView->onKeyDown(k, c, m);
        mView->onKeyUp(k, c, m);
      }
  mView->onWheel(std::numeric_limits<float>::quiet_NaN());
  mView->onFocus(true);
  mView->onFocus(false);
  Pump(50);
  EXPECT_NE(Cocoa(), nullptr);
}

TEST_F(HostileViewTest, NoDisplayMeansNoEditor) {
  // The cast gives the list a single element type; a bare nullptr beside string literals would not
  // compile.
  for (const char* display : {static_cast<const char*>(nullptr), "", ":987", "nonsense"}) {
    SCOPED_TRACE(display ? display : "unset");
    // The variable is changed before attaching because the editor opens its own connection then.
    // The host's connection is already open and goes on working. The OpenView after the loop needs
    // the old value back.
    ScopedEnv env("DISPLAY", display);
    IPlugView* view = NewView();
    ASSERT_NE(view, nullptr);
    view->setFrame(&mHost->Frame());
    EXPECT_EQ(Attach(view), kResultFalse);
    view->release();
    EXPECT_EQ(mHost->RunLoop().TimerCount(), 0);
  }
  EXPECT_TRUE(OpenView());
}

class HostileViewEditorTest : public OpenEditorFixture {
 protected:
  // Return is left to the caller, so the entry can be finished either by a key from X or through
  // the view's onKeyDown. The pump gives the prompt time to open before the digit arrives.
  void TypeIntoThePrompt(unsigned long digit) {
    mHost->Click(CentreX(mCaption), CentreY(mCaption));
    Pump(80);
    mHost->KeyTap(digit);
  }
};

// Each gesture makes the editor call its host, and the host answers by calling removed() while the
// editor's own code is still further up the stack. That code must notice on return that its window
// is gone, and must still leave begun and ended edits in balance.
TEST_F(HostileViewEditorTest, HostClosingTheEditorInsideACallOfTheEditorsEndsTheViewCleanly) {
  using In = cvmtest::ActingComponentHandler::In;
  struct Case {
    const char* name;
    In closeIn;  // the host call inside which the host closes the editor
    // False only for the gesture that is itself a call on the view: onKeyDown is still running on
    // mView when the host closes the editor, so the host keeps its reference until that call has
    // returned.
    bool releaseView;  // the host lets go of the view too
    std::function<void()> gesture;
  };
  const Case cases[] = {
      {"parameter menu made", In::kMenuCreate, true,
       [this] { mHost->Click(CentreX(mKnob), CentreY(mKnob), 3); }},
      {"parameter menu", In::kMenuPopup, true,
       [this] { mHost->Click(CentreX(mKnob), CentreY(mKnob), 3); }},
      {"press", In::kBeginEdit, true, [this] { DragKnob(); }},
      {"drag", In::kPerformEdit, true, [this] { DragKnob(); }},
      {"release", In::kEndEdit, true, [this] { DragKnob(); }},
      {"wheel", In::kEndEdit, true,
       [this] { mHost->Click(CentreX(mKnob), CentreY(mKnob), 4); }},
      {"Return in the prompt", In::kPerformEdit, true,
       [this] {
         TypeIntoThePrompt(XK_3);
         mHost->KeyTap(XK_Return);
       }},
      {"Return from the host", In::kPerformEdit, false,
       [this] {
         TypeIntoThePrompt(XK_5);
         Pump(50);
         ASSERT_NE(Cocoa()->GetTextEntry(), nullptr);
         mView->onKeyDown('\r', 4, 0);  // VKEY_RETURN
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!mView) {
      ASSERT_TRUE(OpenView());
    }
    auto* handler = new cvmtest::ActingComponentHandler(c.closeIn, [this, &c] {
      EXPECT_EQ(mView->removed(), kResultTrue);
      if (c.releaseView) {
        mView->release();
        mView = nullptr;
      }
    });
    mPlug->setComponentHandler(handler);
    // The plug-in gets the new handler before the old one is released, so it is not left with a
    // pointer to a deleted object. mHandler takes over the reference that came with new.
    mHandler->release();
    mHandler = handler;
    c.gesture();
    Pump(100);
    // Shows that the gesture did reach the chosen host call; the checks after it mean little
    // otherwise.
    EXPECT_TRUE(handler->Acted());
    // A menu made for an editor that closed meanwhile has nowhere to pop up.
    if (c.closeIn == In::kMenuCreate) {
      EXPECT_EQ(handler->Popups(), 0);
    }
    EXPECT_EQ(Cocoa(), nullptr);
    EXPECT_EQ(mHost->FirstChild(), 0u);
    EXPECT_EQ(mHost->RunLoop().TimerCount(), 0);
    EXPECT_EQ(mHost->RunLoop().EventHandlerCount(), 0);
    // Every edit that was begun is ended, once.
    EXPECT_EQ(CountOf(Call::kEndEdit), CountOf(Call::kBeginEdit));
    CloseView();
  }
}

TEST_F(HostileViewTest, BrokenConnectionOfTheEditorLeavesTheHostRunning) {
  struct Case {
    const char* name;
    std::function<void()> afterKill;  // what the host does before it removes the view
    // Only a loop that has run gives the editor a chance to notice the broken connection by
    // itself. In the other cases the handlers are counted after removed() alone.
    bool loopRan;
  };
  const Case cases[] = {
      {"host loop runs", [this] { mHost->RunLoop().RunFor(200); }, true},
      {"content scale changed", [this] {
         // Rescaling has the editor work on its window at once, over a connection it has not yet
         // found to be dead.
         IPlugViewContentScaleSupport* scale = ScaleSupport(mView);
         scale->setContentScaleFactor(2.0f);
         scale->release();
       },
       false},
      {"removed at once", [] {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(OpenView());
    const Window child = mHost->FirstChild();
    ASSERT_NE(child, 0u);
    // What xkill does to the client that owns the editor's window.
    XKillClient(mHost->GetDisplay(), child);
    // The server must have cut the connection before the next step; otherwise the case that
    // removes the view at once could still meet a live one.
    XSync(mHost->GetDisplay(), False);
    c.afterKill();
    if (c.loopRan) {
      // The dead connection's socket is no longer watched.
      EXPECT_EQ(mHost->RunLoop().EventHandlerCount(), 0);
      EXPECT_EQ(mHost->RunLoop().TimerCount(), 0);
    }
    EXPECT_EQ(mView->removed(), kResultTrue);
    mView->release();
    mView = nullptr;
    EXPECT_EQ(mHost->RunLoop().EventHandlerCount(), 0);
    EXPECT_EQ(mHost->RunLoop().TimerCount(), 0);
  }
  // A new connection serves the next view.
  ASSERT_TRUE(OpenView());
  EXPECT_NE(mHost->FirstChild(), 0u);
  EXPECT_EQ(WindowPixels(), DrawnPixels());
}

TEST_F(HostileViewEditorTest, EditorKeepsWorkingAfterTheHostTerminatesThePlugIn) {
  // The host takes back its handler and terminates the plug-in while the view stays attached. From
  // here on knob, menu, wheel and prompt all run with nobody to report to.
  mPlug->setComponentHandler(nullptr);
  mPlug->terminate();
  DragKnob();
  mHost->Click(CentreX(mKnob), CentreY(mKnob), 3);
  mHost->Click(CentreX(mKnob), CentreY(mKnob), 4);
  TypeIntoThePrompt(XK_7);
  mHost->KeyTap(XK_Return);
  Pump(100);
  IPlugViewContentScaleSupport* scale = nullptr;
  mView->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scale));
  ASSERT_NE(scale, nullptr);
  EXPECT_EQ(scale->setContentScaleFactor(2.0f), kResultTrue);
  scale->release();
  Pump(100);
  int w = 0, h = 0;
  ChildWindowSize(&w, &h);
  // The scale of 2 still takes effect: 2 x 454 is 908 and 2 x 205 is 410.
  EXPECT_EQ(w, 908);
  EXPECT_EQ(h, 410);
  EXPECT_EQ(mView->removed(), kResultTrue);
  EXPECT_EQ(mHost->RunLoop().TimerCount(), 0);
  EXPECT_EQ(mHost->FirstChild(), 0u);
}
