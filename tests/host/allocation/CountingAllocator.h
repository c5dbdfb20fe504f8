#pragma once
// Counts the heap allocations that one thread makes, wherever they come from
// (the loaded plug-in included): the program that links this replaces the C
// allocator's entry points and passes every call on to the C library.
//
//   AllocationCount count;          // counting starts on this thread
//   processor->process(data);
//   EXPECT_EQ(count.Allocations(), 0);
//
// It can also make this thread's allocations fail, as they do when memory
// runs out: malloc answers null and operator new throws std::bad_alloc.
//
//   AllocationFailure fail(3);      // the third allocation from here fails
//   controller->initialize(host);
//
// Not for builds with a sanitizer or under valgrind, which own the allocator.

namespace cvmtest {

class AllocationCount {
 public:
  AllocationCount();
  ~AllocationCount();
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;

  // malloc, calloc, realloc and the aligned forms since construction;
  // operator new and the C++ containers allocate through them.
  long Allocations() const { return mAllocations; }

 private:
  friend bool CountAllocation(const void* caller);
  long mAllocations = 0;
  AllocationCount* mOuter;
};

// While it lives, the nth allocation of this thread (1 for the next one, 0
// for none)
// fails and, when persistent, every one after it too; a memory that never
// comes back. Failures do not nest: the innermost one rules.
class AllocationFailure {
 public:
  explicit AllocationFailure(long nth, bool persistent = false);
  ~AllocationFailure();
  AllocationFailure(const AllocationFailure&) = delete;
  AllocationFailure& operator=(const AllocationFailure&) = delete;

  // Allocations asked for since construction, the failed ones included.
  long Attempts() const { return mAttempts; }
  long Failures() const { return mFailures; }

 private:
  friend bool CountAllocation(const void* caller);
  long mNth;
  bool mPersistent;
  long mAttempts = 0;
  long mFailures = 0;
  AllocationFailure* mOuter;
};

// The allocations that a loaded library makes, itself or through the C
// library's helpers (strdup), never fail from here on and are no attempts
// (though AllocationCount counts them). For libraries that crash when their
// own fail, or allocate as many times as the events they happen to read. False when no loaded
// library's file name contains the name.
bool SpareAllocationsOf(const char* libraryName);

// Heap blocks allocated and not yet freed, by every thread of the process.
// Compared before and after a call that made and should have freed its
// objects, it shows a leak.
long LiveBlocks();

}  // namespace cvmtest
