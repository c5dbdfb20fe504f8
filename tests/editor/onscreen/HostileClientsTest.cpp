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
