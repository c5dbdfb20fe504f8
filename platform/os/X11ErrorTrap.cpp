#include "platform/os/X11ErrorTrap.h"

namespace {

int gTrappedErrors = 0;

int CountError(Display*, XErrorEvent*) {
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
}

X11ErrorTrap::~X11ErrorTrap() {
  XSync(mDisplay, False);
  XSetErrorHandler(mPrevious);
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
