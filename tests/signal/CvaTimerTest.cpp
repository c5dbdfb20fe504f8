/*
 * Checks a stopwatch that sums start-stop intervals in milliseconds and, through StopAndDump,
 * writes the sum to a debug file once a counter owned by the caller passes its limit. The timing
 * tests sleep for real, so they use bounds with some slack instead of exact values. The dump tests
 * read the written file back from a temporary folder.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "signal/CvaTimer.h"
#include "tests/signal/TempDebugFolder.h"

namespace {

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Points the debug folder at a fresh temporary folder for one test.
class CvaTimerDumpTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(mFolder.Path().empty()); }
  std::string ReadDump() const { return mFolder.Read(kFileName); }

  static constexpr const char* kFileName = "timer.txt";
  TempDebugFolder mFolder{"cvatimer-test"};
};

}  // namespace

TEST(CvaTimerTest, NewStopwatchReadsZeroUntilStarted) {
  CvaTimer timer;
  SleepMs(20);
  EXPECT_EQ(timer.Get(), 0u);
}

TEST(CvaTimerTest, RunningTotalAddsStartStopPairsButNotIdleTime) {
  CvaTimer timer;
  timer.Start();
  SleepMs(30);
  timer.Stop();
  SleepMs(100);
  timer.Start();
  SleepMs(10);
  // Get is called without a Stop, so the interval still running has to be counted: 30 + 10 ms,
  // with 2 ms of slack below.
  const uint64_t total = timer.Get();
  EXPECT_GE(total, 38u);
  EXPECT_LT(total, 130u);  // the 100 ms idle would push it past this
}

TEST(CvaTimerTest, SecondStopAddsTheTimeBetweenTheStops) {
  CvaTimer timer;
  timer.Start2();
  SleepMs(30);
  timer.Stop2();
  SleepMs(20);
  timer.Stop();
  // The two sleeps make 50 ms; a total that ended at Stop2 would stay near 30.
  EXPECT_GE(timer.Get(), 48u);
}

TEST(CvaTimerTest, ResetClearsTheTotalAndTheCounter) {
  CvaTimer timer;
  timer.Start();
  SleepMs(15);
  timer.Stop();
  ASSERT_GT(timer.Get(), 0u);
  int64_t counter = 17;
  timer.Reset(&counter);
  EXPECT_EQ(timer.Get(), 0u);
  EXPECT_EQ(counter, 0);
}

TEST_F(CvaTimerDumpTest, EveryFiftySecondStopWritesOneLineAndRestarts) {
  CvaTimer timer;
  int64_t counter = 0;
  // The counter climbs to 51 without a dump; the 52nd call below writes the line and sets counter
  // and total back to zero.
  for (int i = 0; i < 51; i++) {
    timer.Start();
    timer.StopAndDump(&counter, kFileName, "total %lld ms");
  }
  EXPECT_EQ(counter, 51);
  EXPECT_EQ(ReadDump(), "");

  timer.Start();
  SleepMs(15);
  timer.StopAndDump(&counter, kFileName, "total %lld ms");
  EXPECT_EQ(counter, 0);
  EXPECT_EQ(timer.Get(), 0u);
  const std::string text = ReadDump();
  // Skips the six characters of "total "; atoll then stops at the space before "ms".
  const long long written = std::atoll(text.c_str() + 6);
  EXPECT_EQ(text.rfind("total ", 0), 0u) << text;
  EXPECT_GE(written, 14);
  EXPECT_EQ(text.substr(text.size() - 4), " ms\n");
}

TEST_F(CvaTimerDumpTest, CounterPastTheLimitDumpsAtTheNextCall) {
  CvaTimer timer;
  // Starting beyond the limit shows that the dump does not depend on the counter hitting one exact
  // value.
  int64_t counter = 60;
  timer.StopAndDump(&counter, kFileName, "%lld");
  EXPECT_EQ(counter, 0);
  EXPECT_EQ(ReadDump().back(), '\n');
}

TEST_F(CvaTimerDumpTest, OverlongLineIsCutTo1023Characters) {
  CvaTimer timer;
  int64_t counter = 51;
  // The cut falls within the x run, so the number is lost, but the line feed still follows as
  // character 1024.
  const std::string format = std::string(1100, 'x') + "%lld";
  timer.StopAndDump(&counter, kFileName, format.c_str());
  EXPECT_EQ(ReadDump(), std::string(1023, 'x') + "\n");
}
