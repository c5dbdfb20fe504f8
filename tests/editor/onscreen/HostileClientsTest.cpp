// The open editor among other X clients: a stranger that sends the editor's
// window synthetic events of every kind, changes its properties and
// attributes, moves, hides or destroys it, or grabs the pointer and the
// keyboard while the user works; and a seeded random mix of those with the
// user's moves.

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "editor/GUIHelper9.h"
#include "editor/IHelpButtonControl.h"
#include "platform/iplug/ITextEntry.h"
#include "tests/editor/onscreen/OpenEditorFixture.h"
#include "tests/host/Watchdog.h"
#include "tests/support/RandomRuns.h"

// After the test framework: Xlib's macros would clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace Steinberg;

namespace {

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

class HostileClientsTest : public OpenEditorFixture {
 protected:
  void SetUp() override {
    OpenEditorFixture::SetUp();
    if (HasFatalFailure()) return;
    mStranger = XOpenDisplay(nullptr);
    ASSERT_NE(mStranger, nullptr);
    mEditor = mHost->FirstChild();
    ASSERT_NE(mEditor, 0u);
    mPreviousHandler = XSetErrorHandler(IgnoreXErrors);
  }
  void TearDown() override {
    if (mStranger) XCloseDisplay(mStranger);
    OpenEditorFixture::TearDown();
    XSetErrorHandler(mPreviousHandler);
  }

  // The stranger's synthetic event, to the editor's window unless told otherwise.
  void Send(XEvent event, Window to = 0) {
    if (!to) to = mEditor;
    if (!event.xany.window) event.xany.window = to;
    XSendEvent(mStranger, to, False, NoEventMask, &event);
    XSync(mStranger, False);
  }
  void SendButton(int type, unsigned button, int x, int y, unsigned state, Time time) {
    XEvent e{};
    e.xbutton.type = type;
    e.xbutton.button = button;
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.state = state;
    e.xbutton.time = time;
    e.xbutton.same_screen = True;
    Send(e);
  }
  void SendClick(int x, int y, Time time) {
    SendButton(ButtonPress, Button1, x, y, 0, time);
    SendButton(ButtonRelease, Button1, x, y, Button1Mask, time + 20);
  }
  // The host's gain, as automation sets it; the editor's knob follows.
  void SetGain(double normalized) {
    mPlug->setParamNormalized(0, normalized);
    Pump(60);
  }
  // Every edit the host saw is part of a well-formed gesture.
  void ExpectEditsWellFormed() {
    bool open = false;
    for (const auto& e : mHandler->Events()) {
      if (e.call == Call::kBeginEdit) {
        EXPECT_FALSE(open) << "beginEdit inside a gesture";
        open = true;
      } else if (e.call == Call::kPerformEdit) {
        EXPECT_TRUE(open) << "performEdit outside a gesture";
      } else if (e.call == Call::kEndEdit) {
        EXPECT_TRUE(open) << "endEdit outside a gesture";
        open = false;
      }
    }
  }

  // The editor's pixels on screen are what it drew.
  void ExpectShowsItsDrawing() {
    IRECT all(0, 0, mGraphics->Width(), mGraphics->Height());
    mGraphics->Draw(&all);
    Pump(50);
    EXPECT_EQ(WindowPixels(), DrawnPixels());
  }

  // A synthetic event of any core type, its fields random bytes: to the
  // editor's window, or (now and then) naming another window.
  XEvent RandomEvent(cvmtest::Dice& dice) {
    XEvent e;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&e);
    for (size_t i = 0; i < sizeof e; ++i) bytes[i] = static_cast<unsigned char>(dice.Pick(256));
    e.type = KeyPress + dice.Pick(LASTEvent - 1 - KeyPress);
    e.xany.display = mStranger;
    e.xany.send_event = True;
    const Window windows[] = {mEditor, mEditor, mEditor, mHost->GetParent(), DefaultRootWindow(mStranger), 0};
    e.xany.window = dice.OneOf(windows);
    switch (e.type) {
      case KeyPress:
      case KeyRelease:
      case ButtonPress:
      case ButtonRelease:
      case MotionNotify: {
        // Near the controls more often than not, never on the help button:
        // it would open the manual in the desktop's viewer.
        if (dice.Chance(70)) {
          e.xbutton.x = dice.Pick(500) - 20;
          e.xbutton.y = dice.Pick(250) - 20;
        }
        if (dice.Chance(50)) e.xbutton.state &= 0x1FFF;
        const IRECT help = FindControl<IHelpButtonControl>()->GetRECT();
        if (e.xbutton.x >= help.L - 2 && e.xbutton.x < help.R + 2 && e.xbutton.y >= help.T - 2 &&
            e.xbutton.y < help.B + 2)
          e.xbutton.x = help.L - 40;
        if (e.type == ButtonPress || e.type == ButtonRelease) e.xbutton.button = 1 + dice.Pick(15);
        break;
      }
      case ClientMessage: {
        const int formats[] = {8, 16, 32};
        e.xclient.format = dice.OneOf(formats);
        const Atom types[] = {XInternAtom(mStranger, "_XEMBED", False),
                              XInternAtom(mStranger, "WM_PROTOCOLS", False), XA_STRING, 0,
                              static_cast<Atom>(dice.Pick(1 << 20))};
        e.xclient.message_type = dice.OneOf(types);
        if (dice.Chance(50)) e.xclient.data.l[1] = dice.Pick(20) - 2;
        break;
      }
      default:
        break;
    }
    return e;
  }

  Display* mStranger = nullptr;
  Window mEditor = 0;
  int (*mPreviousHandler)(Display*, XErrorEvent*) = nullptr;
};

TEST_F(HostileClientsTest, TwoQuickClicksAreADoubleClickWhateverTheServersTimeReads) {
  struct Case {
    const char* name;
    Time first;
  };
  // The server's time is 32 bits of milliseconds: it wraps after 49.7 days.
  const Case cases[] = {
      {"early", 1000},
      {"late", 0xFFFF0000ul},
      {"across the wrap", 0xFFFFFFC0ul},
  };
  const int x = CentreX(mKnob), y = CentreY(mKnob);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetGain(0.75);
    ASSERT_NE(GainDb(), 0.0);
    const Time second = static_cast<Time>(static_cast<uint32_t>(c.first + 100));
    SendClick(x, y, c.first);
    SendClick(x, y, second);
    Pump(80);
    EXPECT_DOUBLE_EQ(GainDb(), 0.0);
    // Apart from the next pair.
    Pump(450);
    SendClick(x + 200, y, second + 5000);
    Pump(30);
  }
  ExpectEditsWellFormed();
}

TEST_F(HostileClientsTest, SyntheticEventsOfEveryKindFromAStrangerLeaveTheEditorWhole) {
  const cvmtest::SeedRange seeds = cvmtest::SeedsToRun({1, 4});
  const int bursts = cvmtest::StepsPerSeed(12);
  cvmtest::Dice dice;
  for (unsigned seed = seeds.first; seed <= seeds.last; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    dice.Seed(seed);
    for (int burst = 0; burst < bursts && !HasFailure(); ++burst) {
      SCOPED_TRACE("burst " + std::to_string(burst));
      cvmtest::Watchdog watchdog(std::chrono::seconds(20), [seed, burst] {
        return "seed " + std::to_string(seed) + " burst " + std::to_string(burst);
      });
      for (int i = 0, n = 1 + dice.Pick(40); i < n; ++i) {
        XEvent e = RandomEvent(dice);
        Send(e, dice.Chance(90) ? mEditor : e.xany.window);
      }
      Pump(dice.Pick(60));
      ASSERT_NE(Cocoa(), nullptr);
      EXPECT_FALSE(Cocoa()->IsWindowGone());
      ExpectEditsWellFormed();
    }
    // Whatever was begun ends with the next real press elsewhere; the prompt closes.
    if (Cocoa()->GetTextEntry()) {
      mHost->Click(CentreX(mKnob) + 200, CentreY(mKnob));
      Pump(50);
    }
    mHost->Click(CentreX(mKnob) + 200, CentreY(mKnob));
    Pump(50);
    ExpectEditsWellFormed();
    EXPECT_EQ(CountOf(Call::kEndEdit), CountOf(Call::kBeginEdit));
    EXPECT_EQ(mGraphics->GetMouseCapture(), -1);
    EXPECT_EQ(Cocoa()->GetTextEntry(), nullptr);
    ExpectShowsItsDrawing();
    // Real input still turns the knob.
    const double before = GainDb();
    mHost->MoveMouse(CentreX(mKnob), CentreY(mKnob));
    mHost->Press(1);
    Pump(30);
    mHost->MoveMouse(CentreX(mKnob), CentreY(mKnob) - 20);
    Pump(30);
    mHost->Release(1);
    Pump(50);
    EXPECT_NE(GainDb(), before);
    EXPECT_EQ(CountOf(Call::kEndEdit), CountOf(Call::kBeginEdit));
    // Back to the middle for the next seed.
    SetGain(0.5);
    Pump(450);
  }
}

TEST_F(HostileClientsTest, AStrangerChangingTheEditorsWindowAndPuttingItBackLeavesItsPictureWhole) {
  Display* d = mStranger;
  const Window parent = mHost->GetParent();
  const Atom info = XInternAtom(d, "_XEMBED_INFO", False);
  const unsigned w = static_cast<unsigned>(mGraphics->Width()), h = static_cast<unsigned>(mGraphics->Height());
  const auto pause = [this] {
    XSync(mStranger, False);
    Pump(50);
  };
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"its XEmbed info deleted", [&] { XDeleteProperty(d, mEditor, info); }},
      {"its XEmbed info garbled", [&] {
         const unsigned char junk[3] = {0xFF, 0xFF, 0xFF};
         XChangeProperty(d, mEditor, info, XA_STRING, 8, PropModeReplace, junk, 3);
       }},
      {"a megabyte property added", [&] {
         const std::vector<unsigned char> big(1 << 20, 'x');
         XChangeProperty(d, mEditor, XInternAtom(d, "CVM_STRANGER", False), XA_STRING, 8, PropModeReplace,
                         big.data(), static_cast<int>(big.size()));
       }},
      {"background painted and cleared", [&] {
         XSetWindowBackground(d, mEditor, 0xFF00FF);
         XClearArea(d, mEditor, 0, 0, 0, 0, True);
         pause();
         XSetWindowBackgroundPixmap(d, mEditor, 0);
       }},
      {"a colormap of its own", [&] {
         const Colormap map = XCreateColormap(d, mEditor, DefaultVisual(d, DefaultScreen(d)), AllocNone);
         XSetWindowColormap(d, mEditor, map);
         pause();
         XSetWindowColormap(d, mEditor, DefaultColormap(d, DefaultScreen(d)));
         XFreeColormap(d, map);
       }},
      {"a wide border", [&] {
         XSetWindowBorderWidth(d, mEditor, 40);
         pause();
         XSetWindowBorderWidth(d, mEditor, 0);
       }},
      {"unmapped and mapped", [&] {
         XUnmapWindow(d, mEditor);
         pause();
         XMapWindow(d, mEditor);
       }},
      {"moved, resized and put back", [&] {
         XMoveResizeWindow(d, mEditor, -300, -100, 1, 1);
         pause();
         XMoveResizeWindow(d, mEditor, 0, 0, 32767, 32767);
         pause();
         XMoveResizeWindow(d, mEditor, 0, 0, w, h);
       }},
      {"covered by a window of the stranger's", [&] {
         const Window cover = XCreateSimpleWindow(d, parent, 10, 10, 200, 100, 0, 0, 0);
         XMapRaised(d, cover);
         pause();
         XDestroyWindow(d, cover);
       }},
      {"lowered under a sibling and raised", [&] {
         const Window sibling = XCreateSimpleWindow(d, parent, 0, 0, w, h, 0, 0, 0);
         XMapRaised(d, sibling);
         XLowerWindow(d, mEditor);
         pause();
         XRaiseWindow(d, mEditor);
         pause();
         XDestroyWindow(d, sibling);
       }},
      {"reparented into the stranger's window and back", [&] {
         const Window away = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 600, 300, 0, 0, 0);
         XMapWindow(d, away);
         XReparentWindow(d, mEditor, away, 0, 0);
         pause();
         XReparentWindow(d, mEditor, parent, 0, 0);
         XDestroyWindow(d, away);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act();
    pause();
    Pump(100);
    ASSERT_NE(Cocoa(), nullptr);
    EXPECT_FALSE(Cocoa()->IsWindowGone());
    EXPECT_EQ(WindowPixels(), DrawnPixels());
    ExpectShowsItsDrawing();
  }
}

TEST_F(HostileClientsTest, AStrangerDestroyingOrKillingTheEditorsWindowEndsItsEditsAndTheViewOpensAgain) {
  struct Case {
    const char* name;
    bool kill;     // XKillClient on the editor's connection, else XDestroyWindow
    int doing;     // 0 idle, 1 a drag of the knob, 2 the prompt open
  };
  const Case cases[] = {
      {"destroyed, idle", false, 0}, {"destroyed under a drag", false, 1}, {"destroyed under the prompt", false, 2},
      {"killed, idle", true, 0},     {"killed under a drag", true, 1},     {"killed under the prompt", true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!mView) {
      ASSERT_TRUE(OpenView());
      mEditor = mHost->FirstChild();
    }
    if (c.doing == 1) {
      mHost->MoveMouse(CentreX(mKnob), CentreY(mKnob));
      mHost->Press(1);
      Pump(30);
      mHost->MoveMouse(CentreX(mKnob), CentreY(mKnob) - 10);
      Pump(30);
      ASSERT_EQ(CountOf(Call::kBeginEdit), CountOf(Call::kEndEdit) + 1);
    } else if (c.doing == 2) {
      mHost->Click(CentreX(mCaption), CentreY(mCaption));
      Pump(80);
      ASSERT_NE(Cocoa()->GetTextEntry(), nullptr);
    }
    if (c.kill) {
      XKillClient(mStranger, mEditor);
    } else {
      XDestroyWindow(mStranger, mEditor);
    }
    XSync(mStranger, False);
    Pump(100);
    mHost->TypeText("5");
    mHost->Release(1);
    Pump(50);
    EXPECT_EQ(mView->removed(), kResultTrue);
    mView->release();
    mView = nullptr;
    EXPECT_EQ(mHost->RunLoop().TimerCount(), 0);
    EXPECT_EQ(mHost->RunLoop().EventHandlerCount(), 0);
    EXPECT_EQ(CountOf(Call::kEndEdit), CountOf(Call::kBeginEdit));
    ExpectEditsWellFormed();
    ASSERT_TRUE(OpenView());
    mEditor = mHost->FirstChild();
    EXPECT_NE(mEditor, 0u);
    ExpectShowsItsDrawing();
    CloseView();
  }
}

TEST_F(HostileClientsTest, ThePromptGetsTheKeysWhenTheWindowThatClaimedToEmbedItIsGoneOrHoldsItNoMore) {
  Display* d = mStranger;
  const Atom xembed = XInternAtom(d, "_XEMBED", False);
  struct Case {
    const char* name;
    bool announced;  // a window claims to embed the editor
    bool destroyed;  // that window is destroyed, else the editor is moved out of it
  };
  const Case cases[] = {{"no embedder", false, false},
                        {"embedder destroyed", true, true},
                        {"editor moved out of the embedder", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!mView) {
      ASSERT_TRUE(OpenView());
      mEditor = mHost->FirstChild();
    }
    mPlug->setParamNormalized(0, 0.5);
    // A window announces itself as the editor's XEmbed embedder.
    const Window embedder = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 600, 600, 300, 0, 0, 0);
    XMapWindow(d, embedder);
    XEvent notify{};
    notify.xclient.type = ClientMessage;
    notify.xclient.message_type = xembed;
    notify.xclient.format = 32;
    notify.xclient.data.l[1] = 0;  // XEMBED_EMBEDDED_NOTIFY
    notify.xclient.data.l[3] = static_cast<long>(embedder);
    if (c.announced) Send(notify);
    Pump(50);
    if (!c.announced) {
    } else if (c.destroyed) {
      XDestroyWindow(d, embedder);
    } else {
      // The editor goes into the embedder and then back into the host's plain window.
      XReparentWindow(d, mEditor, embedder, 0, 0);
      XSync(d, False);
      Pump(50);
      XReparentWindow(d, mEditor, mHost->GetParent(), 0, 0);
    }
    // Another program has the keyboard.
    const Window other = XCreateSimpleWindow(d, DefaultRootWindow(d), 700, 600, 100, 100, 0, 0, 0);
    XMapWindow(d, other);
    XSync(d, False);
    Pump(50);
    XSetInputFocus(d, other, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
    mHost->Click(CentreX(mCaption), CentreY(mCaption));
    Pump(80);
    ASSERT_NE(Cocoa()->GetTextEntry(), nullptr);
    mHost->TypeText("-6");
    mHost->KeyTap(XK_Return);
    Pump(80);
    EXPECT_EQ(Cocoa()->GetTextEntry(), nullptr);
    EXPECT_DOUBLE_EQ(GainDb(), -6.0);
    XDestroyWindow(d, other);
    if (!c.announced || !c.destroyed) XDestroyWindow(d, embedder);
    XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
    CloseView();
  }
}

TEST_F(HostileClientsTest, ThePromptTakesWhatReachesItWhileAStrangerGrabsTheKeysTakesTheFocusOrRemapsAKey) {
  Display* d = mStranger;
  Display* host = mHost->GetDisplay();
  const Window other = XCreateSimpleWindow(d, DefaultRootWindow(d), 700, 600, 100, 100, 0, 0, 0);
  XSelectInput(d, other, KeyPressMask | KeyReleaseMask);
  XMapWindow(d, other);
  XSync(d, False);
  const KeyCode five = XKeysymToKeycode(host, XK_5);
  ASSERT_NE(five, 0);
  int perCode = 0;
  KeySym* fiveSyms = XGetKeyboardMapping(host, five, 1, &perCode);
  ASSERT_NE(fiveSyms, nullptr);
  const std::vector<KeySym> fiveMapping(fiveSyms, fiveSyms + perCode);
  XFree(fiveSyms);
  const auto type9 = [this] { mHost->TypeText("9"); };
  struct Case {
    const char* name;
    std::function<void()> take, meanwhile, giveBack;
    double gain;  // what "1", the keys typed meanwhile and ".5" make
  };
  const Case cases[] = {
      {"keyboard grabbed",
       [&] { XGrabKeyboard(d, other, False, GrabModeAsync, GrabModeAsync, CurrentTime); },
       type9, [&] { XUngrabKeyboard(d, CurrentTime); }, 1.5},
      {"pointer grabbed",
       [&] {
         XGrabPointer(d, other, False, ButtonPressMask | ButtonReleaseMask, GrabModeAsync, GrabModeAsync, 0, 0,
                      CurrentTime);
       },
       // A press outside the prompt reaches the stranger.
       [&] { mHost->Click(CentreX(mKnob) + 200, CentreY(mKnob)); }, [&] { XUngrabPointer(d, CurrentTime); },
       1.5},
      {"focus taken", [&] { XSetInputFocus(d, other, RevertToPointerRoot, CurrentTime); }, type9,
       [&] { XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime); }, 1.5},
      {"the 5 key made a 7",
       [&] {
         KeySym seven[] = {XK_7, XK_ampersand};
         XChangeKeyboardMapping(d, five, 2, seven, 1);
       },
       [&] {
         XTestFakeKeyEvent(host, five, True, CurrentTime);
         XTestFakeKeyEvent(host, five, False, CurrentTime);
         XSync(host, False);
       },
       [&] {
         std::vector<KeySym> back = fiveMapping;
         XChangeKeyboardMapping(d, five, perCode, back.data(), 1);
       },
       17.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mPlug->setParamNormalized(0, 0.5);
    mHost->Click(CentreX(mCaption), CentreY(mCaption));
    Pump(80);
    ASSERT_NE(Cocoa()->GetTextEntry(), nullptr);
    mHost->TypeText("1");
    Pump(30);
    c.take();
    XSync(d, False);
    Pump(30);
    c.meanwhile();
    Pump(30);
    c.giveBack();
    XSync(d, False);
    Pump(30);
    ASSERT_NE(Cocoa()->GetTextEntry(), nullptr);
    mHost->TypeText(".5");
    mHost->KeyTap(XK_Return);
    Pump(80);
    EXPECT_EQ(Cocoa()->GetTextEntry(), nullptr);
    EXPECT_NEAR(GainDb(), c.gain, 1e-9);
    ExpectEditsWellFormed();
    EXPECT_EQ(CountOf(Call::kEndEdit), CountOf(Call::kBeginEdit));
    Pump(450);
  }
  XDestroyWindow(d, other);
  XSync(d, False);
}

TEST_F(HostileClientsTest, AForgedDestroyNotifyOfTheEditorsWindowLeavesItDrawing) {
  for (const Window event : {mEditor, mHost->GetParent()}) {
    XEvent e{};
    e.xdestroywindow.type = DestroyNotify;
    e.xdestroywindow.event = event;
    e.xdestroywindow.window = mEditor;
    Send(e, mEditor);
    Pump(50);
    EXPECT_FALSE(Cocoa()->IsWindowGone());
    // The knob moved by the host shows.
    mPlug->setParamNormalized(0, event == mEditor ? 0.9 : 0.1);
    Pump(100);
    EXPECT_EQ(WindowPixels(), DrawnPixels());
    ExpectShowsItsDrawing();
  }
}
