#include "platform/os/X11Clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <string>

#include "signal/TimeUtils.h"

namespace {

// The largest answer read in one piece, in 32-bit units as Xlib counts.
constexpr long kMaxLength32 = 1 << 22;

// Waits for the owner's SelectionNotify; other events stay queued for the
// editor's own loop.
bool AwaitSelectionNotify(Display* display, Window requestor, int timeoutMs, XEvent* pEvent) {
  const uint64_t start = TimeUtils::GetTimeMillis();
  for (;;) {
    if (XCheckTypedWindowEvent(display, requestor, SelectionNotify, pEvent)) return true;
    const uint64_t elapsed = TimeUtils::GetTimeMillis() - start;
    if (elapsed >= static_cast<uint64_t>(timeoutMs)) return false;
    pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(static_cast<uint64_t>(timeoutMs) - elapsed));
  }
}

// Latin-1 (the STRING target) to UTF-8.
std::string Latin1AsUtf8(const unsigned char* text, unsigned long length) {
  std::string utf8;
  for (unsigned long i = 0; i < length; ++i) {
    const unsigned char c = text[i];
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

enum class EAnswer { kText, kRefused, kNoAnswer };

// One conversion: the text when the owner gave it in the target asked for.
EAnswer Convert(Display* display, Window requestor, Atom clipboard, Atom target, int timeoutMs,
                WDL_String* pOut) {
  const Atom property = XInternAtom(display, "CVM_CLIPBOARD", False);
  XDeleteProperty(display, requestor, property);
  XConvertSelection(display, clipboard, target, property, requestor, CurrentTime);
  XFlush(display);
  XEvent event;
  if (!AwaitSelectionNotify(display, requestor, timeoutMs, &event)) return EAnswer::kNoAnswer;
  if (event.xselection.property == None) return EAnswer::kRefused;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, requestor, property, 0, kMaxLength32, True, AnyPropertyType,
                                        &type, &format, &count, &remaining, &data);
  bool ok = status == Success && type == target && format == 8 && remaining == 0;
  if (ok) {
    const std::string text = !data                 ? std::string()
                             : target == XA_STRING ? Latin1AsUtf8(data, count)
                                                   : std::string(reinterpret_cast<const char*>(data), count);
    pOut->Set(text.c_str());
  }
  if (data) XFree(data);
  return ok ? EAnswer::kText : EAnswer::kRefused;
}

}  // namespace

bool ReadClipboardText(Display* display, XWindowId requestor, WDL_String* pOut, int timeoutMs) {
  if (!display || !requestor || !pOut) return false;
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  if (XGetSelectionOwner(display, clipboard) == None) return false;
  // UTF-8 first; owners that only speak Latin-1 answer STRING. An owner
  // that did not answer at all is not asked again.
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const EAnswer answer = Convert(display, requestor, clipboard, utf8, timeoutMs, pOut);
  if (answer != EAnswer::kRefused) return answer == EAnswer::kText;
  return Convert(display, requestor, clipboard, XA_STRING, timeoutMs, pOut) == EAnswer::kText;
}
