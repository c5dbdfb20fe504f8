#pragma once
// Reading the desktop's clipboard, the X11 CLIPBOARD selection: the owner is
// asked to convert it to text on the requestor window, and the answer is
// awaited for a bounded time, so that an owner that never answers cannot
// hang the editor. Main thread only, on the connection that owns requestor.

#include <X11/Xlib.h>

#include "platform/wdl/wdlstring.h"

constexpr int kClipboardWaitMs = 1000;

// The clipboard's text as UTF-8 into pOut; false (pOut unchanged) when
// nobody owns the clipboard, it holds no text, the text comes in pieces
// (the INCR protocol, for very large texts) or the owner does not answer within timeoutMs.
bool ReadClipboardText(Display* display, Window requestor, WDL_String* pOut, int timeoutMs = kClipboardWaitMs);
