// The open editor among other X clients: a stranger that sends the editor's
// window synthetic events of every kind, changes its properties and
// attributes, moves, hides or destroys it, or grabs the pointer and the
// keyboard while the user works; and a seeded random mix of those with the
// user's moves.

#include <chrono>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "editor/IHelpButtonControl.h"
#include "platform/iplug/ITextEntry.h"
#include "tests/editor/onscreen/OpenEditorFixture.h"
#include "tests/host/Watchdog.h"
#include "tests/support/GestureCheck.h"
#include "tests/support/RandomRuns.h"

// After the test framework: Xlib's macros would clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace Steinberg;

namespace {

// The stranger's requests may fail (its windows gone, its grabs refused);
// any other connection's errors go where they would have gone, so that an
// error the editor does not expect still ends the test program.
Display* gStranger = nullptr;
// The handler in place before SetUp, which IgnoreStrangersErrors passes other connections' errors
// to. While it is null those errors are dropped too.
int (*gOutsideHandler)(Display*, XErrorEvent*) = nullptr;

// Xlib keeps one error handler for the whole process, so the connection has to be told apart here,
// by its Display pointer. Xlib ignores the value returned.
int IgnoreStrangersErrors(Display* display, XErrorEvent* error) {
  if (display == gStranger || !gOutsideHandler) return 0;
  return gOutsideHandler(display, error);
}

}  // namespace

// Adds to the open editor a second X connection, which the server treats as another program. Tests
// act through it or through the host's real input, pump the run loop so the editor can react, then
// compare the edits and the pixels.
class HostileClientsTest : public OpenEditorFixture {
 protected:
  // The base class opens the view first, because the editor's window has to exist before it can be
  // looked up. A fatal assertion there only leaves the base SetUp, hence the check before going
  // on.
  void SetUp() override {
    OpenEditorFixture::SetUp();
    if (HasFatalFailure()) return;
    mStranger = XOpenDisplay(nullptr);
    ASSERT_NE(mStranger, nullptr);
    mEditor = mHost->FirstChild();
    ASSERT_NE(mEditor, 0u);
    gStranger = mStranger;
    // gStranger is set before the handler goes in, so the handler can recognise the stranger from
    // its first call.
    gOutsideHandler = XSetErrorHandler(IgnoreStrangersErrors);
  }
  // The stranger's connection closes first and the handler goes last, so errors that turn up
  // during either teardown still meet it. A null gStranger means SetUp stopped before installing
  // the handler, and then there is nothing to restore.
  void TearDown() override {
    if (mStranger) XCloseDisplay(mStranger);
    OpenEditorFixture::TearDown();
    if (gStranger) XSetErrorHandler(gOutsideHandler);
    gStranger = nullptr;
  }

  // The stranger's synthetic event, to the editor's window unless told otherwise.
  void Send(XEvent event, Window to = 0) {
    if (!to) to = mEditor;
    // The event is a copy, so filling in its window does not touch the caller's. A window already
    // named is kept: the receiver sees that one even when the event is sent to another.
    if (!event.xany.window) event.xany.window = to;
    // With an empty event mask the server delivers to the client that created the window, whatever
    // events that client selected.
    XSendEvent(mStranger, to, False, NoEventMask, &event);
    // Waits until the server has handled the request, so the event is on its way to the editor
    // before the caller pumps.
    XSync(mStranger, False);
  }
  // A press and its release 20 ms later by the given time. That time is only a field of the
  // events: both are sent at once, so a test can place clicks anywhere on the server's clock.
  void SendClick(int x, int y, Time time) {
    SendButtonEvent(mStranger, mEditor, ButtonPress, Button1, x, y, 0, time);
    // X reports the buttons as they were just before the event, so a release still carries
    // Button1Mask and a press does not.
    SendButtonEvent(mStranger, mEditor, ButtonRelease, Button1, x, y, Button1Mask, time + 20);
    XSync(mStranger, False);
  }
  // The host's gain, as automation sets it; the editor's knob follows.
  void SetGain(double normalized) {
    mPlug->setParamNormalized(0, normalized);
    Pump(60);
  }
  // Every edit the host saw since the last check is part of a well-formed gesture.
  void CheckEdits() { mGestures.CheckNew(mHandler->Events()); }

  // An XEmbed message, in the longs XEmbed speaks, that names a window.
  XEvent XEmbedMessage(long message, Window named) {
    // The zeroed event leaves the time and detail longs at 0. XEmbed puts the message number in
    // the second long and its first data word, here the window, in the fourth.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.message_type = XInternAtom(mStranger, "_XEMBED", False);
    e.xclient.format = 32;
    e.xclient.data.l[1] = message;
    e.xclient.data.l[3] = static_cast<long>(named);
    return e;
  }
  // An XEmbed embedder's word that it holds the editor.
  void AnnounceEmbedder(Window embedder) { Send(XEmbedMessage(0, embedder)); }  // XEMBED_EMBEDDED_NOTIFY
  // The same word in a message of bytes, as no embedder sends it, right after
  // an XEmbed message of another kind that named the window holding the editor:
  // Xlib fills only the bytes such a message carries, so the rest of its longs
  // would still be those of the message before.
  void AnnounceHolderInBytes() {
    // Sent and pumped first, so that the editor has already read a message naming the holder when
    // the one in bytes comes. A byte message carries 20 bytes: with 8-byte longs they cover the
    // message number at bytes 8 to 15, but not the window, which starts at byte 24.
    Send(XEmbedMessage(1, mHost->GetParent()));  // XEMBED_WINDOW_ACTIVATE
    Pump(30);
    XEvent bytes = XEmbedMessage(0, 0);
    bytes.xclient.format = 8;
    std::memset(bytes.xclient.data.b, 0, sizeof(bytes.xclient.data.b));
    Send(bytes);
  }

  // The editor's pixels on screen are what it drew.
  void ExpectShowsItsDrawing() {
    // Draws the whole area rather than waiting for a control to change, then gives the window time
    // to show it before the two pictures are compared.
    IRECT all(0, 0, mGraphics->Width(), mGraphics->Height());
    mGraphics->Draw(&all);
    Pump(50);
    EXPECT_EQ(WindowPixels(), DrawnPixels());
  }

  // A synthetic event of any core type, its fields random bytes: to the
  // editor's window, or (now and then) naming another window.
  XEvent RandomEvent(cvmtest::Dice& dice) {
    // Every byte is random at first; the fields that must make sense are then set over them. The
    // order matters, since filling the bytes later would undo the type and the window.
    XEvent e;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&e);
    for (size_t i = 0; i < sizeof e; ++i) bytes[i] = static_cast<unsigned char>(dice.Pick(256));
    // KeyPress is 2 and LASTEvent 36, so 33 types can come up, from 2 (KeyPress) to 34
    // (MappingNotify). GenericEvent, 35, is left out.
    e.type = KeyPress + dice.Pick(LASTEvent - 1 - KeyPress);
    e.xany.display = mStranger;
    e.xany.send_event = True;
    // The editor fills three of the six places, so about half the events name it. Send replaces
    // the 0 with the window it sends to.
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
          // Key, button and motion events share their layout up to the state field, so xbutton's
          // x, y and state serve for all five types.
          e.xbutton.x = dice.Pick(500) - 20;
          e.xbutton.y = dice.Pick(250) - 20;
        }
        // 0x1FFF keeps the thirteen bits the core protocol defines, eight modifiers and five
        // buttons. The other half of the events keep random bits above them.
        if (dice.Chance(50)) e.xbutton.state &= 0x1FFF;
        const IRECT help = FindControl<IHelpButtonControl>()->GetRECT();
        // The button's rectangle is widened by two pixels on each side. A point inside it moves to
        // 40 pixels left of the button and keeps its y.
        if (e.xbutton.x >= help.L - 2 && e.xbutton.x < help.R + 2 && e.xbutton.y >= help.T - 2 &&
            e.xbutton.y < help.B + 2)
          e.xbutton.x = help.L - 40;
        // Numbers 1 to 15 take in the usual three buttons, the wheel's and ones few mice have.
        if (e.type == ButtonPress || e.type == ButtonRelease) e.xbutton.button = 1 + dice.Pick(15);
        break;
      }
      case ClientMessage: {
        // These are the three formats a client message may have. The format is drawn apart from
        // the type, so an XEmbed message can also come in bytes or shorts.
        const int formats[] = {8, 16, 32};
        e.xclient.format = dice.OneOf(formats);
        const Atom types[] = {XInternAtom(mStranger, "_XEMBED", False),
                              XInternAtom(mStranger, "WM_PROTOCOLS", False), XA_STRING, 0,
                              static_cast<Atom>(dice.Pick(1 << 20))};
        e.xclient.message_type = dice.OneOf(types);
        // Half the messages get a small number, from -2 to 17, where XEmbed reads its message
        // number. A random long would hardly ever match a message the editor knows.
        if (dice.Chance(50)) e.xclient.data.l[1] = dice.Pick(20) - 2;
        break;
      }
      default:
        break;
    }
    return e;
  }

  Display* mStranger = nullptr;
  // The editor's window as the server names it. Opening the view again makes a new window, so a
  // test that does so must read this again from the host.
  Window mEditor = 0;
  // Remembers which edits it has checked and which gestures are open, so a gesture may begin
  // before one check and end before a later one.
  cvmtest::GestureCheck mGestures;
};

// Two clicks 100 ms apart on the knob must put the gain back to 0 dB, also when the time wraps
// between them. The clicks are synthetic because only then can the test choose the time they
// carry.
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
    // Starts away from 0 dB, since the double click's reset could not be seen otherwise.
    SetGain(0.75);
    ASSERT_NE(GainDb(), 0.0);
    // Time is an unsigned long, often 64 bits, so the sum is cut to 32 as the server's clock would
    // be. For 0xFFFFFFC0, which is 64 short of the wrap, adding 100 gives 36.
    const Time second = static_cast<Time>(static_cast<uint32_t>(c.first + 100));
    SendClick(x, y, c.first);
    SendClick(x, y, second);
    Pump(80);
    EXPECT_DOUBLE_EQ(GainDb(), 0.0);
    // Apart from the next pair.
    SendClick(x + 200, y, second + 5000);
    Pump(30);
  }
  CheckEdits();
}

// Sends bursts of random events, checking after each that the window is alive and the edits are
// well formed. After a seed's bursts, real clicks end what the events began, and the editor must
// be at rest, show its drawing and answer a real drag.
TEST_F(HostileClientsTest, SyntheticEventsOfEveryKindFromAStrangerLeaveTheEditorWhole) {
  const cvmtest::SeedRange seeds = cvmtest::SeedsToRun({1, 2});
  const int bursts = cvmtest::StepsPerSeed(12);
  cvmtest::Dice dice;
  for (unsigned seed = seeds.first; seed <= seeds.last; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    dice.Seed(seed);
    for (int burst = 0; burst < bursts && !HasFailure(); ++burst) {
      SCOPED_TRACE("burst " + std::to_string(burst));
      // Made anew in each burst, so the 20 seconds count for that burst alone. The function gives
      // the seed and burst to name if it hangs.
      cvmtest::Watchdog watchdog(std::chrono::seconds(20), [seed, burst] {
        return "seed " + std::to_string(seed) + " burst " + std::to_string(burst);
      });
      for (int i = 0, n = 1 + dice.Pick(40); i < n; ++i) {
        XEvent e = RandomEvent(dice);
        // About one event in ten goes to the window it names, which may be the host's or the root.
        // A 0 there makes Send fall back to the editor.
        Send(e, dice.Chance(90) ? mEditor : e.xany.window);
      }
      Pump(dice.Pick(60));
      ASSERT_NE(Cocoa(), nullptr);
      EXPECT_FALSE(Cocoa()->IsWindowGone());
      CheckEdits();
    }
    // Whatever was begun ends with the next real press elsewhere; the prompt closes.
    if (Cocoa()->GetTextEntry()) {
      // With the prompt open this click is spent on closing it, so the one after the block can end
      // a gesture left open.
      mHost->Click(CentreX(mKnob) + 200, CentreY(mKnob));
      Pump(50);
    }
    mHost->Click(CentreX(mKnob) + 200, CentreY(mKnob));
    Pump(50);
    CheckEdits();
    EXPECT_EQ(CountOf(Call::kEndEdit), CountOf(Call::kBeginEdit));
    // -1 means that no control holds the mouse.
    EXPECT_EQ(mGraphics->GetMouseCapture(), -1);
    EXPECT_EQ(Cocoa()->GetTextEntry(), nullptr);
    ExpectShowsItsDrawing();
    // Real input still turns the knob.
    const double before = GainDb();
    DragKnob();
    EXPECT_NE(GainDb(), before);
    EXPECT_EQ(CountOf(Call::kEndEdit), CountOf(Call::kBeginEdit));
    // Back to the middle for the next seed.
    SetGain(0.5);
    // Keeps this seed's last clicks and the next seed's events well apart in time.
    Pump(450);
  }
}

// Each case changes the window and puts its geometry, place and background back. The editor must
// then repaint what was lost by itself, and must not take the window for gone.
TEST_F(HostileClientsTest, AStrangerChangingTheEditorsWindowAndPuttingItBackLeavesItsPictureWhole) {
  Display* d = mStranger;
  const Window parent = mHost->GetParent();
  const Atom info = XInternAtom(d, "_XEMBED_INFO", False);
  const unsigned w = static_cast<unsigned>(mGraphics->Width()), h = static_cast<unsigned>(mGraphics->Height());
  // The sync comes before the pump: the server has then made the stranger's change, and the events
  // it causes can reach the editor while the loop runs.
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
         // Three bytes of type STRING, where XEmbed info is two 32-bit values of its own type. A
         // reader that does not check type, format and length would read past them.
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
         // Setting a background does not repaint a window, so it is cleared to show the colour. A
         // width and height of 0 reach to the window's edges, and True asks for the Expose events
         // that make the editor paint again.
         XClearArea(d, mEditor, 0, 0, 0, 0, True);
         pause();
         // Pixmap 0 is None, no background: the server stops painting over areas before the editor
         // draws them.
         XSetWindowBackgroundPixmap(d, mEditor, 0);
       }},
      {"a colormap of its own", [&] {
         const Colormap map = XCreateColormap(d, mEditor, DefaultVisual(d, DefaultScreen(d)), AllocNone);
         XSetWindowColormap(d, mEditor, map);
         pause();
         // The default colormap goes back before the other is freed. Freeing a colormap still in
         // use would leave the window with none.
         XSetWindowColormap(d, mEditor, DefaultColormap(d, DefaultScreen(d)));
         XFreeColormap(d, map);
       }},
      {"a wide border", [&] {
         // A window's position is that of its border's outer corner, so a border of 40 also shifts
         // the editor's contents by 40 pixels each way.
         XSetWindowBorderWidth(d, mEditor, 40);
         pause();
         XSetWindowBorderWidth(d, mEditor, 0);
       }},
      {"unmapped and mapped", [&] {
         // The server need not keep the contents of an unmapped window, so the picture after
         // mapping has to come from the editor's answer to the Expose event.
         XUnmapWindow(d, mEditor);
         pause();
         XMapWindow(d, mEditor);
       }},
      {"moved, resized and put back", [&] {
         // First a single pixel outside the parent, then 32767 square, the largest a signed 16-bit
         // size can say. The last call uses the size taken from the graphics at the start, not
         // what the window has become.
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
         // A sibling of the editor's size hides it completely while it is lowered, so raising it
         // exposes the whole picture.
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
         // The editor goes back before the other window is destroyed, since destroying a window
         // destroys its children as well.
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
    // Compared before anything asks for a drawing, so this passes only if the editor restored its
    // window itself. ExpectShowsItsDrawing then checks that new drawing still arrives.
    EXPECT_EQ(WindowPixels(), DrawnPixels());
    ExpectShowsItsDrawing();
  }
}

// The window vanishes while the editor is idle, in a drag or showing the prompt. The view must
// still close normally, end the edit it had begun, leave nothing in the host's run loop, and open
// again with a new window.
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
    // Each round ends with the view closed, so from the second case on it is opened here and the
    // new window looked up.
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
      // Proves that the drag has begun: one edit is open and only the loss of the window can end
      // it.
      ASSERT_EQ(CountOf(Call::kBeginEdit), CountOf(Call::kEndEdit) + 1);
    } else if (c.doing == 2) {
      mHost->Click(CentreX(mCaption), CentreY(mCaption));
      Pump(80);
      ASSERT_NE(Cocoa()->GetTextEntry(), nullptr);
    }
    if (c.kill) {
      // XKillClient closes the whole connection of the client that made the window, so the editor
      // loses its display too. XDestroyWindow takes the window alone.
      XKillClient(mStranger, mEditor);
    } else {
      XDestroyWindow(mStranger, mEditor);
    }
    XSync(mStranger, False);
    Pump(100);
    // Keys and a button release arrive after the window is gone, as from a user who has not
    // noticed. The release also lets go of the button the drag case pressed, which would otherwise
    // stay down in the next case.
    mHost->TypeText("5");
    mHost->Release(1);
    Pump(50);
    // The view is closed by hand here instead of with CloseView, so that the result of removed()
    // can be checked. Setting mView to null makes the next round and the teardown treat it as
    // closed.
    EXPECT_EQ(mView->removed(), kResultTrue);
    mView->release();
    mView = nullptr;
    // A timer or handler left behind would be called later for a view that has been released.
    EXPECT_EQ(mHost->RunLoop().TimerCount(), 0);
    EXPECT_EQ(mHost->RunLoop().EventHandlerCount(), 0);
    EXPECT_EQ(CountOf(Call::kEndEdit), CountOf(Call::kBeginEdit));
    CheckEdits();
    ASSERT_TRUE(OpenView());
    mEditor = mHost->FirstChild();
    EXPECT_NE(mEditor, 0u);
    ExpectShowsItsDrawing();
    CloseView();
  }
}

// In each case no embedder holds the editor when the prompt opens, whatever was announced, so the
// editor must take the keyboard itself. Typing -6 while another window has the focus shows that it
// did.
TEST_F(HostileClientsTest, ThePromptGetsTheKeysUnlessTheWindowThatHoldsTheEditorEmbedsIt) {
  Display* d = mStranger;
  struct Case {
    const char* name;
    bool into;      // the editor goes into the window before the announcement
    bool outAgain;  // and back out of it after
    bool destroyed; // the window is destroyed after the announcement
    bool inBytes;   // the holder announced in a message of bytes instead
  };
  const Case cases[] = {{"no window announced", false, false, false, false},
                        {"a window that does not hold it announced", false, false, false, false},
                        {"that window destroyed", false, false, true, false},
                        {"the editor moved out of its embedder", true, true, false, false},
                        {"the holder announced in a message of bytes", false, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!mView) {
      ASSERT_TRUE(OpenView());
      mEditor = mHost->FirstChild();
    }
    // The middle of the range, so a gain of -6 dB at the end can only come from the typed text.
    mPlug->setParamNormalized(0, 0.5);
    const Window embedder = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 600, 600, 300, 0, 0, 0);
    XMapWindow(d, embedder);
    if (c.into) XReparentWindow(d, mEditor, embedder, 0, 0);
    XSync(d, False);
    Pump(50);
    if (c.inBytes) {
      AnnounceHolderInBytes();
    } else if (&c != &cases[0]) {
      AnnounceEmbedder(embedder);
    }
    Pump(50);
    if (c.outAgain) XReparentWindow(d, mEditor, mHost->GetParent(), 0, 0);
    if (c.destroyed) XDestroyWindow(d, embedder);
    // Another program has the keyboard.
    const Window other = XCreateSimpleWindow(d, DefaultRootWindow(d), 700, 600, 100, 100, 0, 0, 0);
    XMapWindow(d, other);
    XSync(d, False);
    // A window must be viewable before it can take the focus, so it is mapped and the loop pumped
    // first. The error for a window not yet viewable would go unseen, as the stranger's errors are
    // ignored.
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
    if (!c.destroyed) XDestroyWindow(d, embedder);
    // Gives the focus back to the window under the pointer, since the one that had it is
    // destroyed.
    XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
    CloseView();
  }
}

// The opposite of the test above: the announced window really holds the editor. Opening the prompt
// must then send it XEMBED_REQUEST_FOCUS and leave the focus where it is.
TEST_F(HostileClientsTest, TheEmbedderThatHoldsTheEditorIsAskedForTheKeys) {
  Display* d = mStranger;
  const Window embedder = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 600, 600, 300, 0, 0, 0);
  XMapWindow(d, embedder);
  XReparentWindow(d, mEditor, embedder, 0, 0);
  XSync(d, False);
  Pump(50);
  AnnounceEmbedder(embedder);
  Pump(50);
  XSetInputFocus(d, embedder, RevertToPointerRoot, CurrentTime);
  XSync(d, False);
  int x = 0, y = 0;
  Window unused = 0;
  // The host clicks in its own window's coordinates, but the editor now sits in the embedder
  // elsewhere on the screen. The caption's centre is therefore translated from one window to the
  // other.
  XTranslateCoordinates(mHost->GetDisplay(), mEditor, mHost->GetParent(), CentreX(mCaption), CentreY(mCaption),
                        &x, &y, &unused);
  mHost->Click(x, y);
  Pump(80);
  ASSERT_NE(Cocoa()->GetTextEntry(), nullptr);
  XEvent request{};
  bool asked = false;
  const Atom xembed = XInternAtom(d, "_XEMBED", False);
  // Takes client messages from the embedder's queue without waiting and ends when none are left,
  // so a missing request fails the test and does not hang it.
  while (!asked && XCheckTypedWindowEvent(d, embedder, ClientMessage, &request))
    asked = request.xclient.message_type == xembed && request.xclient.data.l[1] == 3;  // XEMBED_REQUEST_FOCUS
  EXPECT_TRUE(asked);
  // The embedder keeps the focus and hands the keys on.
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  EXPECT_EQ(focus, embedder);
  // The editor returns to the host before the embedder goes, or it would be destroyed with it and
  // the teardown would find no window.
  XReparentWindow(d, mEditor, mHost->GetParent(), 0, 0);
  XDestroyWindow(d, embedder);
  XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);
  XSync(d, False);
}

// Each case types "1", disturbs the input, gives it back and types ".5". The prompt must stay open
// throughout and the gain shows which keys reached it: 1.5 if those in between went elsewhere,
// 17.5 if the remapped key came through.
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
  // The key's full mapping is kept, as the keyboard mapping belongs to the server and a change
  // would outlast the test and reach other clients.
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
         // While this grab lasts, clicks go to the stranger's window, so the editor does not see
         // the press that would otherwise close the prompt.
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
         // Two symbols, plain and shifted. The server tells its clients of the change, and the
         // editor must read the key by the new mapping for "1", "7" and ".5" to make 17.5.
         KeySym seven[] = {XK_7, XK_ampersand};
         XChangeKeyboardMapping(d, five, 2, seven, 1);
       },
       [&] {
         // Presses the keycode itself, so the same key goes down whatever symbol it now stands
         // for.
         XTestFakeKeyEvent(host, five, True, CurrentTime);
         XTestFakeKeyEvent(host, five, False, CurrentTime);
         XSync(host, False);
       },
       [&] {
         // A copy, because the saved mapping is const and Xlib wants a pointer it could write
         // through.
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
    // The prompt must outlive the loss of keyboard, pointer or focus, for the rest of the text
    // still has to go into it.
    ASSERT_NE(Cocoa()->GetTextEntry(), nullptr);
    mHost->TypeText(".5");
    mHost->KeyTap(XK_Return);
    Pump(80);
    EXPECT_EQ(Cocoa()->GetTextEntry(), nullptr);
    EXPECT_NEAR(GainDb(), c.gain, 1e-9);
    CheckEdits();
    EXPECT_EQ(CountOf(Call::kEndEdit), CountOf(Call::kBeginEdit));
    Pump(450);
  }
  XDestroyWindow(d, other);
  XSync(d, False);
}

// The server sends DestroyNotify either to the window itself or to its parent, so both forms are
// forged. The window still exists, so the editor must go on drawing.
TEST_F(HostileClientsTest, AForgedDestroyNotifyOfTheEditorsWindowLeavesItDrawing) {
  for (const Window event : {mEditor, mHost->GetParent()}) {
    XEvent e{};
    e.xdestroywindow.type = DestroyNotify;
    // This field lies where xany.window does, so Send finds it set and leaves it alone.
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

// A seeded mix of the stranger's acts and the user's moves. After every step
// the host's edits are well formed and the editor is open and drawing; at
// rest the knob and caption show the controller's gain.
class RandomStrangerTest : public HostileClientsTest {
 protected:
  // mOther is the window the random steps grab with, focus and move the editor into. The help
  // button's rectangle is read once here for RandomPoint.
  void SetUp() override {
    HostileClientsTest::SetUp();
    if (HasFatalFailure()) return;
    mOther = XCreateSimpleWindow(mStranger, DefaultRootWindow(mStranger), 0, 600, 300, 200, 0, 0, 0);
    XMapWindow(mStranger, mOther);
    XSync(mStranger, False);
    mHelp = FindControl<IHelpButtonControl>()->GetRECT();
    mReference.reset(new Murrel());
  }
  // The button and the grabs are let go while both connections are still open, since the base
  // class closes the stranger's. The checks cover a SetUp that stopped halfway.
  void TearDown() override {
    if (mHost && mHeldButton) mHost->Release(mHeldButton);
    if (mStranger) Ungrab();
    mReference.reset();
    HostileClientsTest::TearDown();
  }

  // One kind of move. The weight sets how often it is picked against the others, and act writes
  // the values it draws to the log so that a failed run can be followed.
  struct Step {
    const char* name;
    int weight;
    std::function<void(std::ostream&)> act;
  };
  std::vector<Step> Steps();

  // Ungrabbing without a grab is no error in X, so this may be called at any time.
  void Ungrab() {
    XUngrabKeyboard(mStranger, CurrentTime);
    XUngrabPointer(mStranger, CurrentTime);
    XSetInputFocus(mStranger, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(mStranger, False);
  }
  // A point of the editor or around it, never on the help button.
  void RandomPoint(int* pX, int* pY) {
    // Draws again until the point is off the help button. x runs from -20 to 473 and y from -20 to
    // 224, so some points fall just outside the editor.
    do {
      *pX = mDice.Pick(494) - 20;
      *pY = mDice.Pick(245) - 20;
    } while (*pX >= mHelp.L - 2 && *pX < mHelp.R + 2 && *pY >= mHelp.T - 2 && *pY < mHelp.B + 2);
  }
  void CheckAtRest();

  cvmtest::Dice mDice;
  Window mOther = 0;
  IRECT mHelp;
  // The button the user holds down, or 0. Steps that press or release must keep it true, for the
  // click and prompt steps do nothing while it is set.
  int mHeldButton = 0;
  std::unique_ptr<Murrel> mReference;  // drawn offscreen at the gain to show
};

// Undoes whatever the steps may have left, such as a held button, grabs, a new parent, size or
// border, or an unmapped window. Only then can the picture be compared with one drawn offscreen at
// the controller's gain.
void RandomStrangerTest::CheckAtRest() {
  if (mHeldButton) mHost->Release(mHeldButton);
  mHeldButton = 0;
  Ungrab();
  Display* d = mStranger;
  XReparentWindow(d, mEditor, mHost->GetParent(), 0, 0);
  XMoveResizeWindow(d, mEditor, 0, 0, static_cast<unsigned>(mGraphics->Width()),
                    static_cast<unsigned>(mGraphics->Height()));
  XSetWindowBorderWidth(d, mEditor, 0);
  XMapRaised(d, mEditor);
  XSync(d, False);
  // A real press elsewhere ends whatever a synthetic press began and closes the prompt.
  mHost->Click(CentreX(mKnob) + 200, CentreY(mKnob));
  Pump(60);
  // If the first click left the prompt open, a second one, 20 pixels lower, has to close it.
  if (Cocoa()->GetTextEntry()) {
    mHost->Click(CentreX(mKnob) + 200, CentreY(mKnob) + 20);
    Pump(60);
  }
  // Takes the pointer outside the editor, so the comparison is not made with it over a control.
  mHost->MoveMouse(700, 400);
  Pump(150);
  CheckEdits();
  EXPECT_FALSE(mGestures.AnyOpen()) << "a gesture left open at rest";
  ASSERT_EQ(Cocoa()->GetTextEntry(), nullptr);
  ASSERT_FALSE(Cocoa()->IsWindowGone());
  LICE_IBitmap* expected = DrawnAtGain(mReference.get(), GainDb())->GetDrawBitmap();
  const std::vector<unsigned> shown = WindowPixels();
  // An empty picture would be read out of bounds below, so the test stops here.
  ASSERT_FALSE(shown.empty());
  int differs = 0;
  // The two pictures have their own row lengths, getRowSpan for the bitmap and Width for the
  // window, so each is indexed by its own. The mask leaves out the top byte, which holds no
  // colour.
  for (const IRECT* r : {&mKnob, &mCaption}) {
    for (int y = r->T; y < r->B; ++y)
      for (int x = r->L; x < r->R; ++x)
        if ((expected->getBits()[y * expected->getRowSpan() + x] & 0xFFFFFFu) !=
            shown[static_cast<size_t>(y * mGraphics->Width() + x)])
          ++differs;
  }
  EXPECT_EQ(differs, 0) << "knob and caption not those of gain " << GainDb();
}

// The steps run after this function has returned, so they hold its locals by copy. They reach
// mEditor through this and so see the new window once the view has been opened again.
std::vector<RandomStrangerTest::Step> RandomStrangerTest::Steps() {
  Display* d = mStranger;
  const Atom xembed = XInternAtom(d, "_XEMBED", False);
  const auto point = [this](int* pX, int* pY) {
    // Four points in ten fall on the knob, so that presses often start a drag; the others go
    // anywhere RandomPoint allows.
    if (mDice.Chance(40)) {
      *pX = CentreX(mKnob) + mDice.Pick(mKnob.W()) - mKnob.W() / 2;
      *pY = CentreY(mKnob) + mDice.Pick(mKnob.H()) - mKnob.H() / 2;
    } else {
      RandomPoint(pX, pY);
    }
  };
  return {
      //--- The stranger.
      {"synthetic events", 4,
       [this](std::ostream& log) {
         const int n = 1 + mDice.Pick(8);
         log << " " << n;
         for (int i = 0; i < n; ++i) Send(RandomEvent(mDice));
       }},
      {"window moved or resized", 2,
       [=](std::ostream& log) {
         const int x = mDice.Pick(200) - 100, y = mDice.Pick(200) - 100;
         // Width and height are drawn separately, so the window can also be long and thin. Nothing
         // puts the size back until another such step or CheckAtRest.
         const unsigned sizes[] = {1, 100, 454, 908, 32767};
         const unsigned w = mDice.OneOf(sizes), h = mDice.OneOf(sizes);
         log << " " << x << "," << y << " " << w << "x" << h;
         XMoveResizeWindow(d, mEditor, x, y, w, h);
       }},
      {"window unmapped", 1, [=](std::ostream&) { XUnmapWindow(d, mEditor); }},
      {"window mapped", 2, [=](std::ostream&) { XMapWindow(d, mEditor); }},
      {"window reparented", 1,
       [=](std::ostream& log) {
         const bool away = mDice.Chance(50);
         log << (away ? " away" : " back");
         // The editor may stay in the stranger's window for many steps, and the steps after this
         // one then meet it there.
         XReparentWindow(d, mEditor, away ? mOther : mHost->GetParent(), 0, 0);
       }},
      {"border", 1, [=](std::ostream&) { XSetWindowBorderWidth(d, mEditor, mDice.Chance(50) ? 30 : 0); }},
      {"cleared", 1,
       [=](std::ostream&) {
         XSetWindowBackground(d, mEditor, 0x00FF00);
         XClearArea(d, mEditor, mDice.Pick(454), mDice.Pick(205), 0, 0, True);
         XSetWindowBackgroundPixmap(d, mEditor, 0);
       }},
      {"property", 1,
       [=](std::ostream&) {
         const unsigned char junk[4] = {1, 2, 3, 4};
         const Atom names[] = {XInternAtom(d, "_XEMBED_INFO", False), XA_WM_NAME, XA_STRING};
         // The length is 0 to 4 bytes, so the property may also be empty.
         XChangeProperty(d, mEditor, mDice.OneOf(names), XA_STRING, 8, PropModeReplace, junk, mDice.Pick(5));
       }},
      {"keyboard grabbed", 1,
       [=](std::ostream&) { XGrabKeyboard(d, mOther, False, GrabModeAsync, GrabModeAsync, CurrentTime); }},
      {"pointer grabbed", 1,
       [=](std::ostream&) {
         XGrabPointer(d, mOther, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                      GrabModeAsync, 0, 0, CurrentTime);
       }},
      {"focus taken", 1, [=](std::ostream&) { XSetInputFocus(d, mOther, RevertToPointerRoot, CurrentTime); }},
      {"grabs and focus given back", 2, [this](std::ostream&) { Ungrab(); }},
      {"announced as embedder", 1,
       [=](std::ostream&) {
         XEvent e{};
         e.xclient.type = ClientMessage;
         e.xclient.message_type = xembed;
         e.xclient.format = 32;
         e.xclient.data.l[1] = 0;
         // Half the time the window named is only a number counted on from mOther, not one that
         // this code has made.
         e.xclient.data.l[3] = static_cast<long>(mDice.Chance(50) ? mOther : mOther + 12345);
         Send(e);
       }},
      {"window destroyed or its client killed, the view opened again", 1,
       [=](std::ostream& log) {
         const bool kill = mDice.Chance(50);
         log << (kill ? " killed" : " destroyed");
         if (kill) {
           XKillClient(d, mEditor);
         } else {
           XDestroyWindow(d, mEditor);
         }
         XSync(d, False);
         // The wait may be next to nothing, so the view is sometimes closed before the editor has
         // seen that its window is gone.
         Pump(mDice.Pick(50));
         CheckEdits();
         CloseView();
         CheckEdits();
         // Closing the view must end a drag that was under way, for no later event can do it.
         EXPECT_FALSE(mGestures.AnyOpen()) << "a gesture left open by the closed view";
         ASSERT_TRUE(OpenView());
         mEditor = mHost->FirstChild();
       }},
      //--- The host.
      {"automation", 2, [this](std::ostream& log) {
         const double v = mDice.Uniform(0.0, 1.0);
         log << " " << v;
         mPlug->setParamNormalized(0, v);
       }},
      {"run loop", 2, [this](std::ostream&) { Pump(mDice.Pick(100)); }},
      //--- The user.
      {"pointer moves", 4,
       [=](std::ostream& log) {
         int x = 0, y = 0;
         for (int i = 0, n = 1 + mDice.Pick(4); i < n; ++i) {
           point(&x, &y);
           mHost->MoveMouse(x, y);
           if (mDice.Chance(50)) Pump(mDice.Pick(30));
         }
         log << " to " << x << "," << y;
       }},
      {"press or release", 3,
       [=](std::ostream& log) {
         // Works as a switch: a held button is released, and only without one is a new one
         // pressed. Other steps can thus fall between press and release and happen during a drag.
         if (mHeldButton) {
           mHost->Release(mHeldButton);
           mHeldButton = 0;
           return;
         }
         int x = 0, y = 0;
         point(&x, &y);
         log << " at " << x << "," << y;
         mHost->MoveMouse(x, y);
         mHeldButton = mDice.Chance(80) ? 1 : 3;
         mHost->Press(mHeldButton);
       }},
      {"click", 2,
       [=](std::ostream& log) {
         if (mHeldButton) return;
         int x = 0, y = 0;
         point(&x, &y);
         log << " at " << x << "," << y;
         // Half the clicks are left ones; 4 and 5 are the wheel's two directions in X.
         mHost->Click(x, y, mDice.OneOf({1, 1, 4, 5}));
       }},
      {"prompt opened", 2,
       [this](std::ostream&) {
         if (mHeldButton) return;
         // Leaves time after any earlier click, so that this one stands on its own.
         Pump(450);
         mHost->Click(CentreX(mCaption), CentreY(mCaption));
         Pump(60);
       }},
      {"typed", 3,
       [this](std::ostream& log) {
         // Numbers, text that is no number, a lone sign and nothing at all. The prompt need not be
         // open, so the keys may also reach the editor without it.
         const char* texts[] = {"-6", "12.5", "abc", "7", "-", ""};
         const char* text = mDice.OneOf(texts);
         log << " \"" << text << "\"";
         mHost->TypeText(text);
       }},
      {"key", 2,
       [this](std::ostream& log) {
         const unsigned long keys[] = {XK_Return, XK_Escape, XK_BackSpace, XK_Up, XK_Down};
         const unsigned long key = mDice.OneOf(keys);
         log << " " << XKeysymToString(key);
         mHost->KeyTap(key);
       }},
  };
}

// Picks steps by weight and checks the edits after each. Every tenth step, and the last,
// CheckAtRest puts things in order and compares the picture. The first failure ends the run and
// prints the steps that led to it.
TEST_F(RandomStrangerTest, StrangersActsMixedWithTheUsersKeepTheEditorConsistent) {
  const cvmtest::SeedRange seeds = cvmtest::SeedsToRun({1, 2});
  const int steps = cvmtest::StepsPerSeed(40);
  for (unsigned seed = seeds.first; seed <= seeds.last && !HasFailure(); ++seed) {
    mDice.Seed(seed);
    std::ostringstream log;
    log << "seed " << seed << ":\n";
    // Kept for the whole seed, because chosen points into it.
    const std::vector<Step> all = Steps();
    for (int step = 0; step < steps && !HasFailure(); ++step) {
      const Step* chosen = &mDice.PickStep(all, [](const Step&) { return true; });
      log << "  " << step << ": " << chosen->name;
      // Takes a copy of the log before the step runs, so a hang is reported with the name of the
      // step that caused it.
      cvmtest::Watchdog watchdog(std::chrono::seconds(20), [where = log.str()] { return where; });
      chosen->act(log);
      log << "\n";
      XSync(mStranger, False);
      // A wait of 0 lets the events of several steps pile up before the editor handles them.
      Pump(mDice.OneOf({0, 5, 20, 40}));
      CheckEdits();
      ASSERT_NE(Cocoa(), nullptr) << log.str();
      EXPECT_FALSE(Cocoa()->IsWindowGone());
      // With 40 steps this falls on 9, 19, 29 and 39. In between, the stranger's changes are left
      // to add up.
      if (step % 10 == 9 || step == steps - 1) {
        log << "  at rest\n";
        CheckAtRest();
      }
    }
    if (HasFailure()) ADD_FAILURE() << log.str();
  }
}
