#include "platform/os/X11ErrorTrap.h"

namespace {

int gTrappedErrors = 0;

int CountError(Display*, XErrorEvent*) {
  ++gTrappedErrors;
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
