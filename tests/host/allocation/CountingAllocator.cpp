#include "tests/host/allocation/CountingAllocator.h"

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

}  // namespace

void CountAllocation() {
  if (tCount) ++tCount->mAllocations;
}

AllocationCount::AllocationCount() : mOuter(tCount) { tCount = this; }
AllocationCount::~AllocationCount() { tCount = mOuter; }

}  // namespace cvmtest

extern "C" {

void* malloc(size_t size) {
  cvmtest::CountAllocation();
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
  cvmtest::CountAllocation();
  return __libc_calloc(count, size);
}

void* realloc(void* ptr, size_t size) {
  cvmtest::CountAllocation();
  return __libc_realloc(ptr, size);
}

void free(void* ptr) { __libc_free(ptr); }

void* memalign(size_t alignment, size_t size) {
  cvmtest::CountAllocation();
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
  cvmtest::CountAllocation();
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
  cvmtest::CountAllocation();
  void* ptr = __libc_memalign(alignment, size);
  if (!ptr) return ENOMEM;
  *out = ptr;
  return 0;
}

}  // extern "C"
