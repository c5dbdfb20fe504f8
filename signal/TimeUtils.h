#pragma once

#include <cstdint>

class TimeUtils {
 public:
  TimeUtils() = delete;

  // Wall-clock time in whole milliseconds since the Unix epoch. Users compare
  // differences of two readings as unsigned numbers.
  static uint64_t GetTimeMillis();
};
