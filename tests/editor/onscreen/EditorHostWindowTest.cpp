// The editor in a host that destroys its window before it removes the view.

#include "tests/editor/onscreen/OnScreenFixture.h"

// After the test framework: Xlib's macros would clash with its names.
#include <X11/Xlib.h>

namespace {

// X errors that reached the process's handler, not a trap: with Xlib's
// default handler each of them would have ended the host.
int gUntrappedErrors = 0;
int CountUntrapped(Display*, XErrorEvent*) {
  ++gUntrappedErrors;
  return 0;
}

class EditorHostWindowTest : public OnScreenFixture {};

TEST_F(EditorHostWindowTest, HostWindowDestroyedBeforeRemovedStopsTheDrawingWithoutAnXError) {
  ASSERT_TRUE(OpenView());
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(CountUntrapped);
  gUntrappedErrors = 0;
  mHost->DestroyParent();
  IRECT all(0, 0, mGraphics->Width(), mGraphics->Height());
  // Before the view has read of the destruction, then with the timer running.
  mGraphics->Draw(&all);
  Pump(200);
  const bool drawnAfter = mGraphics->Draw(&all);
  mPlug->ResizeGUI(600, 300);
  Pump(50);
  CloseView();
  XSetErrorHandler(previous);
  EXPECT_EQ(gUntrappedErrors, 0);
  EXPECT_FALSE(drawnAfter);
}

}  // namespace
