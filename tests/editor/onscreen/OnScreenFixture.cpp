#include "tests/editor/onscreen/OnScreenFixture.h"

#include <X11/Xlib.h>

namespace {

// An X server resets itself whenever its last client goes, and refuses
// connections meanwhile; one connection held for the whole run keeps the
// server of xvfb-run from resetting between tests.
class XServerKeeper : public ::testing::Environment {
 public:
  void SetUp() override { mDisplay = XOpenDisplay(nullptr); }
  void TearDown() override {
    if (mDisplay) XCloseDisplay(mDisplay);
  }

 private:
  Display* mDisplay = nullptr;
};

::testing::Environment* const gXServerKeeper = ::testing::AddGlobalTestEnvironment(new XServerKeeper);

}  // namespace

void OnScreenFixture::Pump(int milliseconds) {
  mHost->Pump(milliseconds);
  if (Cocoa()) XSync(Cocoa()->GetDisplay(), False);
}
