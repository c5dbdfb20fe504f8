#pragma once
// Counts the heap allocations that one thread makes, wherever they come from
// (the loaded plug-in included): the program that links this replaces the C
// allocator's entry points and passes every call on to the C library.
//
//   AllocationCount count;          // counting starts on this thread
//   processor->process(data);
//   EXPECT_EQ(count.Allocations(), 0);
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
  friend void CountAllocation();
  long mAllocations = 0;
  AllocationCount* mOuter;
};

}  // namespace cvmtest
