#pragma once
// Runs a desktop dialog program (zenity, kdialog...) and reads its answer:
// the program is found on PATH and started without a shell, every argument
// its own argv entry, passed unchanged; what it writes on stdout is the
// answer; its exit status, which a host that reaps its children takes
// away, is only a hint where the output says nothing. The call waits for
// the dialog to end, as a modal dialog does, and leaves no child behind; it
// does not wait for processes the dialog left running with its output.

#include <string>
#include <vector>

struct DesktopDialogAnswer {
  enum EOutcome {
    kNoProgram,  // no such program on PATH, or it could not be started
    kFailed,     // it could not be watched (no pipe), or it died from a signal
    kExited,     // it ended by itself: mExitStatus and mOutput hold what it said
  };
  EOutcome mOutcome = kNoProgram;
  // The program's exit status, or -1 when the host reaped it before we could.
  int mExitStatus = -1;
  std::string mOutput;

  // The dialog ended with exit status 0 (what zenity and kdialog give for OK).
  bool Accepted() const { return mOutcome == kExited && mExitStatus == 0; }
};

// argv[0] is the program's name; an empty argv starts nothing.
DesktopDialogAnswer RunDesktopDialog(const std::vector<std::string>& argv);

// The desktop's own dialog program comes first: kdialog on a KDE desktop
// (XDG_CURRENT_DESKTOP names KDE), zenity elsewhere.
bool PrefersKdialog();
