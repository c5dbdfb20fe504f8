#pragma once
// Opens a document or an address with the desktop's default application.

// Starts "xdg-open" (found on PATH) with path as its one argument, without a
// shell, and returns without waiting for it; false when it could not be started.
bool OpenDocument(const char* path);

// True for the addresses that may go to the desktop: http, https, file and
// mailto (scheme in any case). Anything else could start whatever program a
// desktop associates with its scheme.
bool IsOpenableAddress(const char* url);
// OpenDocument for an openable address; false, and nothing started, for any other.
bool OpenAddress(const char* url);
