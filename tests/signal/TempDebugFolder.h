#pragma once
// A temporary folder that stands as the debug folder while it lives; the
// folder before it is put back after.

#include <string>

#include "signal/DebugDump.h"
#include "tests/support/TempFolder.h"

class TempDebugFolder : public TempFolder {
 public:
  explicit TempDebugFolder(const std::string& prefix)
      : TempFolder(prefix), mPreviousFolder(DebugDump::GetDebugFolder()) {
    DebugDump::SetDebugFolder(Path().c_str());
  }
  ~TempDebugFolder() { DebugDump::SetDebugFolder(mPreviousFolder.c_str()); }

 private:
  std::string mPreviousFolder;
};
