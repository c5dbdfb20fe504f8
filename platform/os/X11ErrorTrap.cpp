#include "platform/os/X11ErrorTrap.h"

#include <atomic>

namespace {

int gTrappedErrors = 0;

// The handler is the whole process's: the errors of other connections (the
// host's, another plug-in's, on any thread) come to it too, and go on to the
// handler they would have reached. The open traps (the editor's thread only)
// count those of the connection the outermost one was opened on. No
// thread_local: in a library the host loads, its first use on a thread
// allocates, and the C library aborts when that finds no memory.
int gOpenTraps = 0;
std::atomic<Display*> gTrappedDisplay{nullptr};
std::atomic<int (*)(Display*, XErrorEvent*)> gOutsideHandler{nullptr};

int CountError(Display* display, XErrorEvent* error) {
  if (display != gTrappedDisplay.load()) {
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
  if (gOpenTraps++ == 0) {
    gOutsideHandler = mPrevious;
    gTrappedDisplay = mDisplay;
  }
}

X11ErrorTrap::~X11ErrorTrap() {
  XSync(mDisplay, False);
  XSetErrorHandler(mPrevious);
  if (--gOpenTraps == 0) gTrappedDisplay = nullptr;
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
