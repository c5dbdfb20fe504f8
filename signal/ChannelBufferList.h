#pragma once
// An ordered list of channel buffers held by value. Buffers past the size
// keep their storage, so a list that is emptied and refilled every block
// allocates nothing once it has grown to its largest use.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/wdl/heapbuf.h"

class ChannelBufferList {
 public:
  using Buffer = WDL_TypedBuf<double>;

  ChannelBufferList() = default;
  ChannelBufferList(std::initializer_list<Buffer> bufs) : mBufs(bufs), mSize(bufs.size()) {}
  explicit ChannelBufferList(size_t count, const Buffer& value = Buffer()) : mBufs(count, value), mSize(count) {}

  size_t size() const { return mSize; }
  bool empty() const { return mSize == 0; }
  Buffer& operator[](size_t i) { return mBufs[i]; }
  const Buffer& operator[](size_t i) const { return mBufs[i]; }
  Buffer* begin() { return mBufs.data(); }
  Buffer* end() { return mBufs.data() + mSize; }
  const Buffer* begin() const { return mBufs.data(); }
  const Buffer* end() const { return mBufs.data() + mSize; }

  void push_back(const Buffer& buf) { AppendSpare() = buf; }
  void push_back(Buffer&& buf) { AppendSpare() = std::move(buf); }
  // Appends the next buffer with whatever samples and storage it kept.
  Buffer& AppendSpare() {
    if (mSize == mBufs.size()) mBufs.emplace_back();
    return mBufs[mSize++];
  }
  // Drops the first buffer; its storage moves to the spares.
  void PopFront() {
    if (mSize == 0) return;
    std::rotate(mBufs.begin(), mBufs.begin() + 1, mBufs.begin() + static_cast<std::ptrdiff_t>(mSize));
    --mSize;
  }
  // Empties the list; the buffers stay as spares.
  void clear() { mSize = 0; }

  // Room for count buffers of nFrames samples each, made once (at set-up) so
  // that later blocks up to that size allocate nothing; false when the memory
  // could not be had.
  bool Reserve(size_t count, int nFrames) {
    if (mBufs.size() < count) mBufs.resize(count);
    bool ok = true;
    for (Buffer& buf : mBufs) {
      const int size = buf.GetSize();
      ok = buf.ResizeOK(std::max(size, nFrames), false) && ok;
      buf.Resize(size, false);
    }
    return ok;
  }

 private:
  std::vector<Buffer> mBufs;
  size_t mSize = 0;
};
