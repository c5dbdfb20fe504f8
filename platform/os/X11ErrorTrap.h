#pragma once
// Xlib's default error handler ends the process, and the host shares that
// handler with us. Calls that can fail for reasons outside the editor (a
// parent window that the host already destroyed, focus on a window that is not
// viewable) run inside a trap: errors are counted instead, and the handler
// that was installed before is put back. Main thread only, like all X calls
// of the editor; errors of any other connection (the host's, another
// plug-in's, on any thread) go to the handler before.

#include <X11/Xlib.h>

class X11ErrorTrap {
 public:
  explicit X11ErrorTrap(Display* display);
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

  // Waits for the server's answers; true when none of the trapped calls failed.
  bool Ok();

 private:
  Display* mDisplay;
  int (*mPrevious)(Display*, XErrorEvent*);
  int mErrorsBefore;
};

// Xlib's handler of a broken connection (the server gone, or a client killed
// by xkill) ends the process, and the host shares that handler with us too.
// While a trap is up, a break of its display's connection comes back to the
// caller instead: Xlib then calls the display's exit handler
// (XSetIOErrorExitHandler), which must return as well, and answers every
// later call on that display at once. A break of any other display goes to
// the handler that was installed before. Traps of other displays inside a
// trap do nothing.
class X11ConnectionTrap {
 public:
  explicit X11ConnectionTrap(Display* display);
  ~X11ConnectionTrap();
  X11ConnectionTrap(const X11ConnectionTrap&) = delete;
  X11ConnectionTrap& operator=(const X11ConnectionTrap&) = delete;

 private:
  bool mInstalled = false;
};
