#pragma once
// The desktop's file chooser: kdialog on a KDE desktop, zenity elsewhere,
// the other one when the first is not installed. Neither the start folder nor
// the extensions nor the answer ever reach a shell (see DesktopDialog.h).

#include <string>

enum class FilePromptMode { kOpen, kSave };

// The path the user chose, or "" for no file: cancelled, or no chooser
// installed. startFolder may be null or empty; extensions is a list such as
// "wav aif" (".wav" and "*.wav" read the same), empty or null for any file.
std::string PromptForFilePath(FilePromptMode mode, const char* startFolder, const char* extensions);
