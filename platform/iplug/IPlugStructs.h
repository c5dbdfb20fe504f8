#pragma once
// Small records of the kit's plug-in side: the byte chunk that carries states
// and presets, the channel configuration and channel records, the host's time
// information and the preset record.

#include <cstdint>
#include <cstring>

#include "platform/wdl/heapbuf.h"
#include "platform/wdl/wdlstring.h"

// A growable byte buffer: values are appended at the end and read back from a
// position, each read answering the position after it, or -1 when the chunk
// ends too early (a failed read leaves the value untouched).
class ByteChunk {
 public:
  ByteChunk() : mBytes(4096) {}

  // Appends size bytes; answers the new size, or 0 when the chunk could not grow.
  int PutBytes(const void* data, int size) {
    const int at = Size();
    if (size < 0 || !mBytes.ResizeOK(at + size, false)) return 0;
    if (size > 0) std::memcpy(mBytes.Get() + at, data, static_cast<size_t>(size));
    return Size();
  }
  int GetBytes(void* data, int size, int startPos) const {
    if (startPos < 0 || size < 0 || startPos > Size() - size) return -1;
    if (size > 0) std::memcpy(data, mBytes.Get() + startPos, static_cast<size_t>(size));
    return startPos + size;
  }

  template <class T>
  int Put(const T* value) {
    return PutBytes(value, static_cast<int>(sizeof(T)));
  }
  template <class T>
  int Get(T* value, int startPos) const {
    return GetBytes(value, static_cast<int>(sizeof(T)), startPos);
  }

  void Clear() { mBytes.Resize(0, false); }
  int Size() const { return mBytes.GetSize(); }
  // New bytes are zero; answers the size reached.
  int Resize(int newSize) {
    const int oldSize = Size();
    mBytes.Resize(newSize, false);
    if (Size() > oldSize) std::memset(mBytes.Get() + oldSize, 0, static_cast<size_t>(Size() - oldSize));
    return Size();
  }
  uint8_t* GetBytes() const { return mBytes.Get(); }
  bool IsEqual(const ByteChunk& other) const {
    return Size() == other.Size() && (Size() == 0 || std::memcmp(GetBytes(), other.GetBytes(), Size()) == 0);
  }

 private:
  WDL_TypedBuf<uint8_t> mBytes;
};

// One entry of the channel-I/O string.
struct ChannelIO {
  int mIn;  // main and side-chain inputs together
  int mOut;
  int mSc;  // side-chain inputs
};

struct InChannel {
  bool mConnected = false;
  double** mSrc = nullptr;  // this channel's entry of IPlugBase::mInData
  // Holds the 64-bit copy of a 32-bit host input.
  WDL_TypedBuf<double> mScratchBuf{4096};
  // This channel's entry of IPlugBase::mInFloatData: the 32-bit host buffer
  // that the scratch takes its samples from in this block, or null.
  float** mFSrc = nullptr;
  WDL_String mLabel{"", 128};
  // In this block the input carried the same samples as its main input.
  bool mIsMainInputCopy = false;
};

struct OutChannel {
  bool mConnected = false;
  double** mDest = nullptr;  // this channel's entry of IPlugBase::mOutData
  // This channel's entry of IPlugBase::mOutFloatData: the 32-bit host buffer
  // that the 64-bit scratch goes back to in this block, or null.
  float** mFDest = nullptr;
  // 32-bit, outputs on demand: the host's samples are not in the scratch yet.
  bool mFPending = false;
  // The plug-in said it wrote the channel in this block.
  bool mWritten = false;
  WDL_TypedBuf<double> mScratchBuf{4096};
  WDL_String mLabel{"", 128};
};

// The host's transport and musical time. The defaults are what callers see
// before the time query fills the record.
struct ITimeInfo {
  double mTempo = 120.0;
  double mSamplePos = -1.0;
  double mPPQPos = -1.0;
  double mLastBar = -1.0;
  double mCycleStart = -1.0;
  double mCycleEnd = -1.0;
  int mNumerator = 4;
  int mDenominator = 4;
  bool mTransportIsRunning = false;
  bool mTransportLoopEnabled = false;
};

constexpr int kMaxPresetNameLen = 256;

struct IPreset {
  bool mInitialized = false;
  char mName[kMaxPresetNameLen] = "";
  ByteChunk mChunk;
};
