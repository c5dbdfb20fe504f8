/*
 * Folds the real-time clock's seconds and nanoseconds into one millisecond count.
 */
#include "signal/TimeUtils.h"

#include <ctime>

uint64_t TimeUtils::GetTimeMillis() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}
