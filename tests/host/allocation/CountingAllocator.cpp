#include "tests/host/allocation/CountingAllocator.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

// The C library's own allocator, under the names it exports for programs
// that replace malloc.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* ptr, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* ptr);
}

namespace cvmtest {
namespace {

// Zero-initialised and trivially destroyed, so reading it never allocates.
thread_local AllocationCount* tCount = nullptr;
thread_local AllocationFailure* tFailure = nullptr;

// Lock-free and constant-initialised: the allocator may run before any constructor.
std::atomic<long> gLiveBlocks{0};

void* Counted(void* ptr) {
  if (ptr) gLiveBlocks.fetch_add(1, std::memory_order_relaxed);
  return ptr;
}

}  // namespace

// True when this allocation is to fail.
bool CountAllocation() {
  if (tCount) ++tCount->mAllocations;
  AllocationFailure* failure = tFailure;
  if (!failure) return false;
  const long attempt = ++failure->mAttempts;
  const bool fails = attempt == failure->mNth || (failure->mPersistent && failure->mNth > 0 && attempt > failure->mNth);
  if (fails) ++failure->mFailures;
  return fails;
}

AllocationCount::AllocationCount() : mOuter(tCount) { tCount = this; }
AllocationCount::~AllocationCount() { tCount = mOuter; }

AllocationFailure::AllocationFailure(long nth, bool persistent)
    : mNth(nth), mPersistent(persistent), mOuter(tFailure) {
  tFailure = this;
}
AllocationFailure::~AllocationFailure() { tFailure = mOuter; }

long LiveBlocks() { return gLiveBlocks.load(std::memory_order_relaxed); }

}  // namespace cvmtest

extern "C" {

void* malloc(size_t size) {
  if (cvmtest::CountAllocation()) return nullptr;
  return cvmtest::Counted(__libc_malloc(size));
}

void* calloc(size_t count, size_t size) {
  if (cvmtest::CountAllocation()) return nullptr;
  return cvmtest::Counted(__libc_calloc(count, size));
}

void* realloc(void* ptr, size_t size) {
  // A failed realloc leaves the block as it was.
  if (cvmtest::CountAllocation()) return nullptr;
  void* grown = __libc_realloc(ptr, size);
  if (!ptr) return cvmtest::Counted(grown);
  // The C library frees the block for a size of 0.
  if (!grown && size == 0) cvmtest::gLiveBlocks.fetch_sub(1, std::memory_order_relaxed);
  return grown;
}

void free(void* ptr) {
  if (ptr) cvmtest::gLiveBlocks.fetch_sub(1, std::memory_order_relaxed);
  __libc_free(ptr);
}

void* memalign(size_t alignment, size_t size) {
  if (cvmtest::CountAllocation()) return nullptr;
  return cvmtest::Counted(__libc_memalign(alignment, size));
}

void* aligned_alloc(size_t alignment, size_t size) {
  if (cvmtest::CountAllocation()) return nullptr;
  return cvmtest::Counted(__libc_memalign(alignment, size));
}

int posix_memalign(void** out, size_t alignment, size_t size) {
  if (cvmtest::CountAllocation()) return ENOMEM;
  void* ptr = cvmtest::Counted(__libc_memalign(alignment, size));
  if (!ptr) return ENOMEM;
  *out = ptr;
  return 0;
}

}  // extern "C"
