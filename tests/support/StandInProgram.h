#pragma once
// Stand-in programs for the ones the plug-in starts (xdg-open, zenity...):
// shell scripts in a folder of their own, put first on PATH while the object
// lives. Hide() takes PATH away altogether, for "no such program".

#include <stdlib.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

class StandInPrograms {
 public:
  StandInPrograms() {
    const char* path = getenv("PATH");
    mHadPath = path != nullptr;
    mOldPath = path ? path : "";
    if (!mFolder.Path().empty()) setenv("PATH", (mFolder.Path() + ":" + mOldPath).c_str(), 1);
  }
  ~StandInPrograms() {
    if (mHadPath) {
      setenv("PATH", mOldPath.c_str(), 1);
    } else {
      unsetenv("PATH");
    }
  }
  StandInPrograms(const StandInPrograms&) = delete;
  StandInPrograms& operator=(const StandInPrograms&) = delete;

  // A program called name whose body (after "#!/bin/sh") is script.
  void Add(const std::string& name, const std::string& script) const {
    mFolder.Write(name, "#!/bin/sh\n" + script);
    chmod(mFolder.Path(name).c_str(), 0755);
  }
  // A program that records its arguments, one per line, then prints answer
  // and exits with status.
  void AddRecording(const std::string& name, const std::string& answer, int status = 0) const {
    mFolder.Write(name + ".answer", answer);
    Add(name, "printf '%s\\n' \"$0\" \"$@\" > '" + mFolder.Path(name + ".args") + "'\n/bin/cat '" +
                  mFolder.Path(name + ".answer") + "'\nexit " + std::to_string(status) + "\n");
  }
  // The arguments a recording program was last started with, its own name
  // first (without folder); empty when it never ran.
  std::vector<std::string> ArgsOf(const std::string& name) const {
    std::vector<std::string> args;
    std::istringstream lines(mFolder.Read(name + ".args"));
    for (std::string line; std::getline(lines, line);) args.push_back(line);
    if (!args.empty()) args[0] = args[0].substr(args[0].rfind('/') + 1);
    return args;
  }

  // Only the stand-ins' folder stays on PATH: no real program is found, and a
  // stand-in names the system tools it uses by their full path.
  void HideOthers() const { setenv("PATH", mFolder.Path().c_str(), 1); }

  const TempFolder& Folder() const { return mFolder; }

 private:
  TempFolder mFolder{"cvm-programs"};
  std::string mOldPath;
  bool mHadPath = false;
};
