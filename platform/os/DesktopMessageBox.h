#pragma once
// A message box through the desktop's dialog program (zenity or kdialog, see
// DesktopDialog.h): the text and the caption reach it as arguments of their
// own, never through a shell, and are shown as plain text.

enum class MessageBoxButtons { kOk, kOkCancel, kYesNo, kYesNoCancel, kRetryCancel };
enum class MessageBoxAnswer { kOk, kCancel, kYes, kNo, kRetry };

// The button the user pressed. When no dialog program is installed, or its
// answer cannot be told, the answer is the button that backs out: Cancel,
// No for yes/no, OK for a box with OK alone.
MessageBoxAnswer ShowDesktopMessageBox(const char* text, const char* caption, MessageBoxButtons buttons);
