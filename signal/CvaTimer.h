#pragma once

#include <cstdint>

// Stopwatch on the millisecond clock. Stop adds the time since the last
// construction, reset, start or stop, whether or not it was running.
class CvaTimer {
 public:
  CvaTimer();
  virtual ~CvaTimer();

  void Reset();
  void Reset(int64_t* counter);

  void Start();
  void Stop();
  // The same as Start and Stop: second names for the same calls.
  void Start2();
  void Stop2();

  uint64_t Get() const;

  // Stops and counts; every 52nd call appends the total to the debug file
  // fileName, formatted from format with the total passed as a long long
  // (so "%lld"), and restarts from zero.
  void StopAndDump(int64_t* counter, const char* fileName, const char* format);

 private:
  uint64_t mStartTime;
  uint64_t mAccumulated;
  bool mIsRunning;
};
