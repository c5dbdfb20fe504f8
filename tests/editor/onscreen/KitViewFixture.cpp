/*
 * Pumps the host, then waits for the server to process the view's requests.
 */
#include "tests/editor/onscreen/KitViewFixture.h"

#include <X11/Xlib.h>

void KitViewFixture::Pump(int milliseconds) {
  mHost->Pump(milliseconds);
  if (Cocoa()) XSync(Cocoa()->GetDisplay(), False);
}
