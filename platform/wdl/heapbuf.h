#pragma once
// Growable heap buffers of the kit's container family.
//
// Capacity grows in steps of a granularity (bytes). A resize that cannot be
// made (size overflow or allocation failure) keeps the old contents and size,
// so callers detect it by comparing GetSize() with what they asked for.

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <type_traits>

class WDL_HeapBuf {
 public:
  explicit WDL_HeapBuf(int granularity = 4096) : mGranularity(granularity > 0 ? granularity : 1) {}
  WDL_HeapBuf(const WDL_HeapBuf& other) : mGranularity(other.mGranularity) { CopyFrom(other); }
  WDL_HeapBuf& operator=(const WDL_HeapBuf& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }
  WDL_HeapBuf(WDL_HeapBuf&& other) noexcept
      : mBuf(other.mBuf), mSize(other.mSize), mCapacity(other.mCapacity), mGranularity(other.mGranularity) {
    other.mBuf = nullptr;
    other.mSize = other.mCapacity = 0;
  }
  WDL_HeapBuf& operator=(WDL_HeapBuf&& other) noexcept {
    if (this != &other) {
      std::free(mBuf);
      mBuf = other.mBuf;
      mSize = other.mSize;
      mCapacity = other.mCapacity;
      mGranularity = other.mGranularity;
      other.mBuf = nullptr;
      other.mSize = other.mCapacity = 0;
    }
    return *this;
  }
  ~WDL_HeapBuf() { std::free(mBuf); }

  void* Get() const { return mSize > 0 ? mBuf : nullptr; }
  int GetSize() const { return mSize; }
  int GetGranularity() const { return mGranularity; }
  void SetGranularity(int granularity) { mGranularity = granularity > 0 ? granularity : 1; }

  // Sets the size in bytes; with resizeDown false, a smaller size keeps the
  // allocation (useful for buffers that only grow).
  void* Resize(int newSize, bool resizeDown = true) {
    if (newSize < 0) newSize = 0;
    if (newSize > mCapacity || (resizeDown && NeedsShrink(newSize))) {
      if (!Reallocate(newSize)) return Get();
    }
    mSize = newSize;
    return Get();
  }

  // Like Resize, but answers null exactly when the size could not be set. A
  // size of 0 that was set answers a pointer too (nothing may be written
  // through it), so that an empty result is not taken for a failure.
  void* ResizeOK(int newSize, bool resizeDown = true) {
    Resize(newSize, resizeDown);
    if (mSize != (newSize < 0 ? 0 : newSize)) return nullptr;
    return mSize > 0 ? mBuf : EmptyBlock();
  }

  void CopyFrom(const WDL_HeapBuf& other) {
    if (Resize(other.mSize, true) && mSize == other.mSize)
      std::memcpy(mBuf, other.mBuf, static_cast<size_t>(mSize));
  }

 private:
  static void* EmptyBlock() {
    alignas(alignof(std::max_align_t)) static unsigned char block[alignof(std::max_align_t)];
    return block;
  }

  bool NeedsShrink(int newSize) const { return mCapacity - RoundUp(newSize) >= mGranularity; }

  long long RoundUp(long long size) const {
    return size == 0 ? 0 : ((size + mGranularity - 1) / mGranularity) * mGranularity;
  }

  bool Reallocate(int newSize) {
    const long long capacity = RoundUp(newSize);
    if (capacity > INT_MAX) return false;
    if (capacity == 0) {
      std::free(mBuf);
      mBuf = nullptr;
      mCapacity = 0;
      return true;
    }
    void* grown = std::realloc(mBuf, static_cast<size_t>(capacity));
    if (!grown) return false;
    mBuf = grown;
    mCapacity = static_cast<int>(capacity);
    return true;
  }

  void* mBuf = nullptr;
  int mSize = 0;
  int mCapacity = 0;
  int mGranularity;
};

// A heap buffer of trivially copyable values, sized in elements.
template <class T>
class WDL_TypedBuf {
  static_assert(std::is_trivially_copyable<T>::value, "WDL_TypedBuf holds plain values only");

 public:
  explicit WDL_TypedBuf(int granularity = 4096) : mHeap(granularity) {}

  T* Get() const { return static_cast<T*>(mHeap.Get()); }
  int GetSize() const { return mHeap.GetSize() / static_cast<int>(sizeof(T)); }
  int GetGranularity() const { return mHeap.GetGranularity(); }
  void SetGranularity(int granularity) { mHeap.SetGranularity(granularity); }

  T* Resize(int newSize, bool resizeDown = true) {
    if (newSize < 0) newSize = 0;
    if (static_cast<long long>(newSize) * sizeof(T) > INT_MAX) return Get();
    return static_cast<T*>(mHeap.Resize(newSize * static_cast<int>(sizeof(T)), resizeDown));
  }

  // Null exactly when the size could not be set (see WDL_HeapBuf::ResizeOK).
  T* ResizeOK(int newSize, bool resizeDown = true) {
    if (newSize < 0) newSize = 0;
    if (static_cast<long long>(newSize) * sizeof(T) > INT_MAX) return nullptr;
    return static_cast<T*>(mHeap.ResizeOK(newSize * static_cast<int>(sizeof(T)), resizeDown));
  }

  // Appends count values (zeros when values is null); answers where they went,
  // or null when the buffer could not grow.
  T* Add(const T* values, int count) {
    const int oldSize = GetSize();
    if (count <= 0) return nullptr;
    // Written through what the resize answered: Get() is null for an empty
    // buffer, and the compiler cannot tell that this one no longer is.
    T* const start = ResizeOK(oldSize + count, false);
    if (!start) return nullptr;
    T* at = start + oldSize;
    if (values) {
      std::memmove(at, values, sizeof(T) * static_cast<size_t>(count));
    } else {
      std::memset(static_cast<void*>(at), 0, sizeof(T) * static_cast<size_t>(count));
    }
    return at;
  }
  T* Add(const T& value) { return Add(&value, 1); }

  // Inserts one value before index (clamped to the ends).
  T* Insert(const T& value, int index) {
    const int oldSize = GetSize();
    if (index < 0) index = 0;
    if (index > oldSize) index = oldSize;
    const T copy = value;  // value may live inside this buffer
    if (!ResizeOK(oldSize + 1, false)) return nullptr;
    T* at = Get() + index;
    std::memmove(at + 1, at, sizeof(T) * static_cast<size_t>(oldSize - index));
    *at = copy;
    return at;
  }

  // Removes count values from index on; out-of-range parts are ignored.
  void Delete(int index, int count = 1) {
    const int size = GetSize();
    if (index < 0 || index >= size || count <= 0) return;
    if (count > size - index) count = size - index;
    T* at = Get() + index;
    std::memmove(at, at + count, sizeof(T) * static_cast<size_t>(size - index - count));
    Resize(size - count, false);
  }

 private:
  WDL_HeapBuf mHeap;
};
