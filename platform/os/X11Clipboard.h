#pragma once
// Reading the desktop's clipboard, the X11 CLIPBOARD selection: the owner is
// asked to convert it to text on a window of the read's own inside the
// requestor window, and the answer is awaited for a bounded time, so that an
// owner that never answers cannot hang the editor; only the answer to this
// read's own request counts. Main thread only, on the connection that owns
// requestor.

#include "platform/wdl/wdlstring.h"

// Xlib's types as Xlib declares them; users of this header get none of its macros.
typedef struct _XDisplay Display;
using XWindowId = unsigned long;

constexpr int kClipboardWaitMs = 1000;

// The clipboard's text as UTF-8 into pOut; false (pOut unchanged) when
// nobody owns the clipboard, it holds no text, the text comes in pieces
// (the INCR protocol, for very large texts) or the owner does not answer
// within timeoutMs, the bound of the whole read.
bool ReadClipboardText(Display* display, XWindowId requestor, WDL_String* pOut,
                       int timeoutMs = kClipboardWaitMs);
