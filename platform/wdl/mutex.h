#pragma once
// The kit's lock. Recursive: a thread that holds it may enter it again (the
// plug-in and editor locks are re-entered by design). The audio thread takes
// the plug-in lock in every block, so entering and leaving a free lock are
// one atomic operation each, inline, with no call into the C library; a
// thread that finds it held sleeps in the kernel (a futex) until the holder
// leaves.

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

class WDL_Mutex {
 public:
  WDL_Mutex() = default;
  WDL_Mutex(const WDL_Mutex&) = delete;
  WDL_Mutex& operator=(const WDL_Mutex&) = delete;

  void Enter() {
    const uintptr_t self = ThisThread();
    // Only the holder can find itself here: it clears the mark before it leaves.
    if (mOwner.load(std::memory_order_relaxed) == self) {
      ++mDepth;
      return;
    }
    int expected = kFree;
    if (!mState.compare_exchange_strong(expected, kHeld, std::memory_order_acquire)) Wait();
    mOwner.store(self, std::memory_order_relaxed);
    mDepth = 1;
  }

  void Leave() {
    if (--mDepth > 0) return;
    mOwner.store(kNoOwner, std::memory_order_relaxed);
    if (mState.exchange(kFree, std::memory_order_release) == kHeldWithWaiters) WakeOne();
  }

 private:
  enum { kFree, kHeld, kHeldWithWaiters };
  static constexpr uintptr_t kNoOwner = 0;

  // The thread's control block: unique among live threads (it is what
  // pthread_self answers) and read from the thread register, without a call.
  static uintptr_t ThisThread() { return reinterpret_cast<uintptr_t>(__builtin_thread_pointer()); }

  // Marks the lock as awaited, then sleeps until a leave wakes this thread;
  // a woken thread takes it still marked, as others may be sleeping too.
  // Out of line, so that the free lock's path stays small enough to inline.
  [[gnu::noinline]] void Wait() {
    while (mState.exchange(kHeldWithWaiters, std::memory_order_acquire) != kFree) {
      syscall(SYS_futex, StateWord(), FUTEX_WAIT_PRIVATE, kHeldWithWaiters, nullptr, nullptr, 0);
    }
  }
  [[gnu::noinline]] void WakeOne() { syscall(SYS_futex, StateWord(), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0); }
  int* StateWord() { return reinterpret_cast<int*>(&mState); }

  static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free,
                "the futex word is the atomic itself");
  std::atomic<int> mState{kFree};
  std::atomic<uintptr_t> mOwner{kNoOwner};
  // Read and written only by the holder.
  int mDepth = 0;
};

class WDL_MutexLock {
 public:
  explicit WDL_MutexLock(WDL_Mutex* mutex) : mMutex(mutex) {
    if (mMutex) mMutex->Enter();
  }
  ~WDL_MutexLock() {
    if (mMutex) mMutex->Leave();
  }
  WDL_MutexLock(const WDL_MutexLock&) = delete;
  WDL_MutexLock& operator=(const WDL_MutexLock&) = delete;

 private:
  WDL_Mutex* mMutex;
};
