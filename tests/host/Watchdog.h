#pragma once
// Ends the whole test program, saying what it watched, when its scope has
// not ended within the time: a host thread stuck in a call of the plug-in
// cannot be joined, and a test that waits for it would hang for good. Its
// end wakes it at once, so one may watch each step of a long run.
//
//   Watchdog watchdog(std::chrono::seconds(60), [&] { return "seed " + std::to_string(seed); });

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace cvmtest {

class Watchdog {
 public:
  // what is asked only when the time is up; it may read only what other
  // threads share safely (atomics, or values fixed before the watch).
  Watchdog(std::chrono::milliseconds patience, std::function<std::string()> what)
      : mWhat(std::move(what)), mThread([this, patience] { Watch(patience); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mDone = true;
    }
    mEnded.notify_one();
    mThread.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  void Watch(std::chrono::milliseconds patience) {
    std::unique_lock<std::mutex> lock(mMutex);
    if (mEnded.wait_for(lock, patience, [this] { return mDone; })) return;
    std::fprintf(stderr, "hangs: %s\n", mWhat().c_str());
    std::abort();
  }

  std::function<std::string()> mWhat;
  std::mutex mMutex;
  std::condition_variable mEnded;
  bool mDone = false;
  std::thread mThread;  // last: it starts once the rest is made
};

}  // namespace cvmtest
