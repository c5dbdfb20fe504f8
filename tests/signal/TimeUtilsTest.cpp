/*
 * Checks that TimeUtils::GetTimeMillis reads the system clock in whole milliseconds and that two
 * readings differ by the time elapsed between them.
 */
#include "signal/TimeUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(TimeUtilsTest, ReadingIsWallClockInWholeMilliseconds) {
  using namespace std::chrono;
  auto millisNow = [] {
    return static_cast<uint64_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
  };
  const uint64_t before = millisNow();
  const uint64_t reading = TimeUtils::GetTimeMillis();
  const uint64_t after = millisNow();
  EXPECT_GE(reading, before);
  EXPECT_LE(reading, after);
}

TEST(TimeUtilsTest, DifferenceOfTwoReadingsIsTheElapsedTime) {
  const uint64_t first = TimeUtils::GetTimeMillis();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const uint64_t elapsed = TimeUtils::GetTimeMillis() - first;
  // The sleep may be timed by another clock than the reading, hence one millisecond of slack below
  // 30.
  EXPECT_GE(elapsed, 29u);
  EXPECT_LT(elapsed, 1000u);
}
