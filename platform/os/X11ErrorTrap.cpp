#include "platform/os/X11ErrorTrap.h"

#include <atomic>

namespace {

int gTrappedErrors = 0;

// Traps open on this thread. The handler is the whole process's: the errors
// of another thread's connection (the host's, another plug-in's) come to it
// too, on that thread, and go on to the handler they would have reached.
thread_local int tTraps = 0;
std::atomic<int (*)(Display*, XErrorEvent*)> gOutsideHandler{nullptr};

int CountError(Display* display, XErrorEvent* error) {
  if (tTraps == 0) {
    int (*const outside)(Display*, XErrorEvent*) = gOutsideHandler;
    return outside ? outside(display, error) : 0;
  }
  ++gTrappedErrors;
  return 0;
}

Display* gConnectionTrapped = nullptr;
int (*gPreviousIOError)(Display*) = nullptr;

int ReturnFromBreak(Display* display) {
  if (display != gConnectionTrapped && gPreviousIOError) return gPreviousIOError(display);
  return 0;
}

}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : mDisplay(display), mErrorsBefore(gTrappedErrors) {
  // Answers to earlier requests must not land in our handler.
  XSync(mDisplay, False);
  mPrevious = XSetErrorHandler(CountError);
  if (tTraps++ == 0) gOutsideHandler = mPrevious;
}

X11ErrorTrap::~X11ErrorTrap() {
  XSync(mDisplay, False);
  XSetErrorHandler(mPrevious);
  --tTraps;
}

bool X11ErrorTrap::Ok() {
  XSync(mDisplay, False);
  return gTrappedErrors == mErrorsBefore;
}

X11ConnectionTrap::X11ConnectionTrap(Display* display) {
  if (gConnectionTrapped) return;
  gConnectionTrapped = display;
  gPreviousIOError = XSetIOErrorHandler(ReturnFromBreak);
  mInstalled = true;
}

X11ConnectionTrap::~X11ConnectionTrap() {
  if (!mInstalled) return;
  XSetIOErrorHandler(gPreviousIOError);
  gConnectionTrapped = nullptr;
  gPreviousIOError = nullptr;
}
