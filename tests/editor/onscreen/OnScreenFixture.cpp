/*
 * Drives the host's run loop for the on-screen tests and builds the table of window disturbances
 * they run against an open editor. Each entry makes a change, pumps so that the editor reacts to
 * it, then requests the reverse. That last request is not pumped here, so the caller must pump
 * before looking at the result.
 */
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
  // Checked after the loop has run; without an open view only the host is pumped.
  if (Cocoa()) XSync(Cocoa()->GetDisplay(), False);
}

std::vector<OnScreenFixture::WindowChange> OnScreenFixture::WindowChanges() {
  Display* display = mHost->GetDisplay();
  // Looked up at each use, so an entry acts on the child window present when it runs.
  const auto editor = [this] { return mHost->FirstChild(); };
  const auto resizedAndBack = [this, display](Window window, int w, int h, int backW, int backH) {
    XResizeWindow(display, window, w, h);
    Pump(50);
    XResizeWindow(display, window, backW, backH);
  };
  return {
      {"parent unmapped and mapped",
       [=] {
         XUnmapWindow(display, mHost->GetParent());
         Pump(50);
         XMapWindow(display, mHost->GetParent());
       }},
      {"editor unmapped and mapped",
       [=] {
         XUnmapWindow(display, editor());
         Pump(50);
         XMapWindow(display, editor());
       }},
      {"parent 1x1 and back", [=] { resizedAndBack(mHost->GetParent(), 1, 1, kHostWidth, kHostHeight); }},
      {"editor 1x1 and back", [=] { resizedAndBack(editor(), 1, 1, mGraphics->Width(), mGraphics->Height()); }},
      {"editor 32767x32767 and back",
       [=] { resizedAndBack(editor(), 32767, 32767, mGraphics->Width(), mGraphics->Height()); }},
      {"editor reparented away and back",
       [=] {
         // Kept before the move, since the child then leaves the host's parent window.
         const Window child = editor();
         const Window other = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 600, 300, 0, 0, 0);
         XMapWindow(display, other);
         XReparentWindow(display, child, other, 0, 0);
         Pump(50);
         XReparentWindow(display, child, mHost->GetParent(), 0, 0);
         // Destroying a window destroys its children, so the editor must be moved back first.
         XDestroyWindow(display, other);
       }},
      {"editor moved away and back",
       [=] {
         XMoveWindow(display, editor(), 2000, 2000);
         Pump(50);
         XMoveWindow(display, editor(), 0, 0);
       }},
  };
}
