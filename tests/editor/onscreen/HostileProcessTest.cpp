// The editor in a host process where others talk to X as well: another
// plug-in whose editor runs on a thread of its own, with a connection of its own.

#include <atomic>
#include <thread>

#include "tests/editor/onscreen/OpenEditorFixture.h"

// Last: its macros (None, Bool) clash with the test framework's names.
#include <X11/Xlib.h>

namespace {

std::atomic<int> gHostErrors{0};

int CountHostError(Display*, XErrorEvent*) {
  ++gHostErrors;
  return 0;
}

class HostileProcessTest : public OpenEditorFixture {};

// Xlib has one error handler for the whole process; while the editor's calls
// run inside their error trap, the other thread's errors still arrive.
TEST_F(HostileProcessTest, ErrorsOnAnotherThreadsConnectionStayItsOwnAndLeaveTheEditorOpen) {
  int (*const previous)(Display*, XErrorEvent*) = XSetErrorHandler(CountHostError);
  gHostErrors = 0;
  std::atomic<bool> stop{false};
  std::atomic<int> failedCalls{0};
  std::thread other([&] {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    while (!stop) {
      XWindowAttributes attributes;
      // No window has the id None: each call ends in one BadWindow.
      if (!XGetWindowAttributes(display, None, &attributes)) ++failedCalls;
    }
    XCloseDisplay(display);
  });
  // The animated logo has the editor draw at every tick of its timer, each
  // draw inside a trap.
  for (int i = 0; i < 40 && !Cocoa()->IsWindowGone(); ++i) Pump(50);
  stop = true;
  other.join();
  XSetErrorHandler(previous);
  EXPECT_GT(failedCalls.load(), 0);
  EXPECT_FALSE(Cocoa()->IsWindowGone());
  EXPECT_EQ(gHostErrors.load(), failedCalls.load());
}

}  // namespace
