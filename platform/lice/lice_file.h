#pragma once

#include <cstddef>
#include <vector>

// Reading the files the editor draws from: its images and its fonts. Only
// regular files are read, and opening never waits: a FIFO would wait for a
// writer, and the host with it.

// The file at path opened for reading, or -1 with errno set; anything but a
// regular file answers -1 with ENOENT, as a missing one does.
int LiceOpenRegularFile(const char* path);

// Whether a file that could not be opened for this errno is still there and
// opens later: descriptors or memory ran out for a time.
bool LiceMayOpenLater(int error);

// The whole file at path into *pBytes, or false. A file longer than maxBytes
// counts as unreadable: a damaged one (a sparse one costs no disk) may claim
// any length, and reading it whole would fail to allocate. *pMayOpenLater,
// when given, tells a failure that LiceMayOpenLater allows.
bool LiceReadWholeFile(const char* path, size_t maxBytes, std::vector<unsigned char>* pBytes,
                       bool* pMayOpenLater = nullptr);
