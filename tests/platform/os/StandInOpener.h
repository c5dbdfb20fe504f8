#pragma once
// A stand-in "xdg-open" put first on PATH: it appends its argument count and
// its first argument, one call per line, to a record file.

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/StandInProgram.h"

class StandInOpener {
 public:
  StandInOpener() {
    mPrograms.Add("xdg-open",
                  "printf '%s %s\\n' \"$#\" \"$1\" >> '" + mPrograms.Folder().Path(kRecord) + "'\n");
  }

  // The recorded calls, once there are at least n of them or timeoutMs passed.
  std::vector<std::string> WaitForCalls(size_t n, int timeoutMs = 5000) const {
    std::vector<std::string> calls;
    for (int tries = 0; tries <= timeoutMs / 10; ++tries) {
      calls.clear();
      std::istringstream record(mPrograms.Folder().Read(kRecord));
      for (std::string line; std::getline(record, line);) calls.push_back(line);
      if (calls.size() >= n) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return calls;
  }

 private:
  static constexpr const char* kRecord = "record.txt";
  StandInPrograms mPrograms;
};
