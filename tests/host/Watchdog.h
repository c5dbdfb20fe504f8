#pragma once
// Ends the whole test program, saying what it watched, when its scope has
// not ended within the time: a host thread stuck in a call of the plug-in
// cannot be joined, and a test that waits for it would hang for good.
//
//   Watchdog watchdog(std::chrono::seconds(60), [&] { return "seed " + std::to_string(seed); });

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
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
    mDone = true;
    mThread.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  void Watch(std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!mDone.load()) {
      if (std::chrono::steady_clock::now() > deadline) {
        std::fprintf(stderr, "hangs: %s\n", mWhat().c_str());
        std::abort();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  std::function<std::string()> mWhat;
  std::atomic<bool> mDone{false};
  std::thread mThread;  // last: it starts once the rest is made
};

}  // namespace cvmtest
