#include "tests/host/allocation/CountingAllocator.h"

#include <link.h>
#include <unwind.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// The code of the spared libraries; written before the allocations it
// spares, on the test's thread, and only read after that.
struct Range {
  uintptr_t begin, end;
};
constexpr int kMaxSpared = 16;
Range gSpared[kMaxSpared];
std::atomic<int> gSpareCount{0};

bool Spared(const void* caller) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(caller);
  const int count = gSpareCount.load(std::memory_order_acquire);
  for (int i = 0; i < count; ++i) {
    if (address >= gSpared[i].begin && address < gSpared[i].end) return true;
  }
  return false;
}

// The frames nearest the allocator: a spared library's call of strdup or
// the like is spared too.
constexpr int kSparedDepth = 5;

struct Walk {
  int depth = 0;
  bool spared = false;
};

_Unwind_Reason_Code VisitFrame(_Unwind_Context* context, void* data) {
  Walk* walk = static_cast<Walk*>(data);
  if (Spared(reinterpret_cast<const void*>(_Unwind_GetIP(context)))) {
    walk->spared = true;
    return _URC_END_OF_STACK;
  }
  return ++walk->depth < kSparedDepth ? _URC_NO_REASON : _URC_END_OF_STACK;
}

thread_local bool tWalking = false;

bool CalledBySpared(const void* caller) {
  if (gSpareCount.load(std::memory_order_acquire) == 0) return false;
  if (Spared(caller)) return true;
  // The unwinder may allocate on its first use; such an allocation never fails.
  if (tWalking) return true;
  tWalking = true;
  Walk walk;
  _Unwind_Backtrace(VisitFrame, &walk);
  tWalking = false;
  return walk.spared;
}

int AddSpared(dl_phdr_info* info, size_t, void* data) {
  const char* name = static_cast<const char*>(data);
  if (!info->dlpi_name || !std::strstr(info->dlpi_name, name)) return 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type != PT_LOAD || !(header.p_flags & PF_X)) continue;
    const int at = gSpareCount.load(std::memory_order_relaxed);
    if (at == kMaxSpared) return 1;
    gSpared[at] = {info->dlpi_addr + header.p_vaddr, info->dlpi_addr + header.p_vaddr + header.p_memsz};
    gSpareCount.store(at + 1, std::memory_order_release);
  }
  return 0;
}

// A failed allocation sets errno, as the C library's does.
void* OutOfMemory() {
  errno = ENOMEM;
  return nullptr;
}

void* Counted(void* ptr) {
  if (ptr) gLiveBlocks.fetch_add(1, std::memory_order_relaxed);
  return ptr;
}

}  // namespace

// True when this allocation, asked for by code at caller, is to fail.
bool CountAllocation(const void* caller) {
  if (tCount) ++tCount->mAllocations;
  AllocationFailure* failure = tFailure;
  if (!failure || CalledBySpared(caller)) return false;
  const long attempt = ++failure->mAttempts;
  const bool fails = attempt == failure->mNth || (failure->mPersistent && failure->mNth > 0 && attempt > failure->mNth);
  if (!fails) return false;
  ++failure->mFailures;
  return true;
}

AllocationCount::AllocationCount() : mOuter(tCount) { tCount = this; }
AllocationCount::~AllocationCount() { tCount = mOuter; }

AllocationFailure::AllocationFailure(long nth, bool persistent)
    : mNth(nth), mPersistent(persistent), mOuter(tFailure) {
  tFailure = this;
}
AllocationFailure::~AllocationFailure() { tFailure = mOuter; }

bool SpareAllocationsOf(const char* libraryName) {
  const int before = gSpareCount.load();
  dl_iterate_phdr(AddSpared, const_cast<char*>(libraryName));
  return gSpareCount.load() > before;
}

long LiveBlocks() { return gLiveBlocks.load(std::memory_order_relaxed); }

}  // namespace cvmtest

extern "C" {

void* malloc(size_t size) {
  if (cvmtest::CountAllocation(__builtin_return_address(0))) return cvmtest::OutOfMemory();
  return cvmtest::Counted(__libc_malloc(size));
}

void* calloc(size_t count, size_t size) {
  if (cvmtest::CountAllocation(__builtin_return_address(0))) return cvmtest::OutOfMemory();
  return cvmtest::Counted(__libc_calloc(count, size));
}

void* realloc(void* ptr, size_t size) {
  // A failed realloc leaves the block as it was.
  if (cvmtest::CountAllocation(__builtin_return_address(0))) return cvmtest::OutOfMemory();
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
  if (cvmtest::CountAllocation(__builtin_return_address(0))) return cvmtest::OutOfMemory();
  return cvmtest::Counted(__libc_memalign(alignment, size));
}

void* aligned_alloc(size_t alignment, size_t size) {
  if (cvmtest::CountAllocation(__builtin_return_address(0))) return cvmtest::OutOfMemory();
  return cvmtest::Counted(__libc_memalign(alignment, size));
}

int posix_memalign(void** out, size_t alignment, size_t size) {
  if (cvmtest::CountAllocation(__builtin_return_address(0))) return ENOMEM;
  void* ptr = cvmtest::Counted(__libc_memalign(alignment, size));
  if (!ptr) return ENOMEM;
  *out = ptr;
  return 0;
}

}  // extern "C"
