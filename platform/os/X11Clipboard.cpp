#include "platform/os/X11Clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <string>

#include "signal/TimeUtils.h"

namespace {

// The largest answer read in one piece, in 32-bit units as Xlib counts.
constexpr long kMaxLength32 = 1 << 22;

// The owner's answer to this read's request for target: other answers (late
// or repeated ones to an earlier request) are dropped, and other events stay
// queued for the editor's own loop.
bool AwaitAnswer(Display* display, Window window, Atom target, Atom property, uint64_t deadline,
                 XEvent* pEvent) {
  for (;;) {
    while (XCheckTypedWindowEvent(display, window, SelectionNotify, pEvent)) {
      const XSelectionEvent& answer = pEvent->xselection;
      if (answer.target == target && (answer.property == property || answer.property == None)) return true;
    }
    const uint64_t now = TimeUtils::GetTimeMillis();
    if (now >= deadline) return false;
    pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(deadline - now));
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
EAnswer Convert(Display* display, Window window, Atom clipboard, Atom target, uint64_t deadline,
                WDL_String* pOut) {
  const Atom property = XInternAtom(display, "CVM_CLIPBOARD", False);
  XConvertSelection(display, clipboard, target, property, window, CurrentTime);
  XFlush(display);
  XEvent event;
  if (!AwaitAnswer(display, window, target, property, deadline, &event)) return EAnswer::kNoAnswer;
  if (event.xselection.property == None) return EAnswer::kRefused;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, window, property, 0, kMaxLength32, True, AnyPropertyType,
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
  // One bound for the whole read, however many targets are tried.
  const uint64_t deadline = TimeUtils::GetTimeMillis() + static_cast<uint64_t>(timeoutMs > 0 ? timeoutMs : 0);
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  if (XGetSelectionOwner(display, clipboard) == None) return false;
  // Each read asks on a window of its own: an answer to an earlier read, late
  // or repeated, is addressed to a window that is gone and is never taken for
  // this one's.
  const Window window = XCreateWindow(display, requestor, -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                                      CopyFromParent, 0, nullptr);
  // UTF-8 first; owners that only speak Latin-1 answer STRING. An owner
  // that did not answer at all is not asked again.
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  EAnswer answer = Convert(display, window, clipboard, utf8, deadline, pOut);
  if (answer == EAnswer::kRefused) answer = Convert(display, window, clipboard, XA_STRING, deadline, pOut);
  XDestroyWindow(display, window);
  XFlush(display);
  return answer == EAnswer::kText;
}
