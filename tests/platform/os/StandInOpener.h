#pragma once
// A stand-in "xdg-open" put first on PATH: it appends its argument count and
// its first argument, one call per line, to a record file.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

class StandInOpener {
 public:
  StandInOpener() {
    char folder[] = "/tmp/cvm-opener-XXXXXX";
    if (!mkdtemp(folder)) return;
    mFolder = folder;
    mRecord = mFolder + "/record.txt";
    const std::string script = mFolder + "/xdg-open";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s %s\\n' \"$#\" \"$1\" >> '" << mRecord << "'\n";
    chmod(script.c_str(), 0755);
    const char* path = getenv("PATH");
    mOldPath = path ? path : "";
    setenv("PATH", (mFolder + ":" + mOldPath).c_str(), 1);
  }
  ~StandInOpener() {
    setenv("PATH", mOldPath.c_str(), 1);
    std::remove(mRecord.c_str());
    std::remove((mFolder + "/xdg-open").c_str());
    rmdir(mFolder.c_str());
  }

  // The recorded calls, once there are at least n of them or timeoutMs passed.
  std::vector<std::string> WaitForCalls(size_t n, int timeoutMs = 5000) const {
    std::vector<std::string> calls;
    for (int tries = 0; tries <= timeoutMs / 10; ++tries) {
      calls.clear();
      std::ifstream record(mRecord);
      for (std::string line; std::getline(record, line);) calls.push_back(line);
      if (calls.size() >= n) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return calls;
  }

 private:
  std::string mFolder, mRecord, mOldPath;
};
