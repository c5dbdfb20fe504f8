#pragma once
// Opens a document with the desktop's default application.

// Starts "xdg-open" (found on PATH) with path as its one argument, without a
// shell, and returns without waiting for it; false when it could not be started.
bool OpenDocument(const char* path);
