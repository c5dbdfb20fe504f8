#pragma once
// What this process has open, counted before and after a test's work to
// find what the work left behind.

#include <filesystem>

namespace cvmtest {

inline int EntriesOf(const char* folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    ++count;
  }
  return count;
}

inline int OpenFileDescriptors() { return EntriesOf("/proc/self/fd"); }
inline int ThreadCount() { return EntriesOf("/proc/self/task"); }

}  // namespace cvmtest
