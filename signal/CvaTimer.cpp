/*
 * A millisecond stopwatch: finished runs add up in a total, and a read while running adds the open
 * span to it. StopAndDump works on a call counter the caller owns and writes to disk only once per
 * full round.
 */
#include "signal/CvaTimer.h"

#include <cstdio>

#include "signal/DebugDump.h"
#include "signal/TimeUtils.h"

namespace {

constexpr int64_t kDumpEvery = 52;
constexpr int kLineBufferSize = 1024;

}  // namespace

CvaTimer::CvaTimer() : mStartTime(TimeUtils::GetTimeMillis()), mAccumulated(0), mIsRunning(false) {}

CvaTimer::~CvaTimer() = default;

void CvaTimer::Reset() {
  mStartTime = TimeUtils::GetTimeMillis();
  mAccumulated = 0;
  mIsRunning = false;
}

void CvaTimer::Reset(int64_t* counter) {
  Reset();
  *counter = 0;
}

void CvaTimer::Start() {
  mStartTime = TimeUtils::GetTimeMillis();
  mIsRunning = true;
}

void CvaTimer::Stop() {
  mAccumulated += TimeUtils::GetTimeMillis() - mStartTime;
  // Moving the start forward keeps a second Stop from adding the same span again.
  mStartTime = TimeUtils::GetTimeMillis();
  mIsRunning = false;
}

void CvaTimer::Start2() { Start(); }

void CvaTimer::Stop2() { Stop(); }

uint64_t CvaTimer::Get() const {
  if (mIsRunning) return TimeUtils::GetTimeMillis() - mStartTime + mAccumulated;
  return mAccumulated;
}

void CvaTimer::StopAndDump(int64_t* counter, const char* fileName, const char* format) {
  Stop();
  const int64_t old = *counter;
  *counter = old + 1;
  // The test uses the count before this call: 51 means the 52nd call, which goes on to write.
  if (old < kDumpEvery - 1) return;

  // A longer line is cut to what the buffer holds.
  char line[kLineBufferSize];
  std::snprintf(line, sizeof(line), format, static_cast<long long>(Get()));
  DebugDump::AppendLine(fileName, line);

  Reset(counter);
}
