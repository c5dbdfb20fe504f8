/*
 * Edits sample buffers in place or into a result buffer through static functions that keep no
 * state between calls. Growing and shrinking mostly go through ResizeOrEmpty, so a size that
 * cannot be had generally leaves an empty buffer instead of a half-edited one. Edits that move
 * values around build the new contents in a temporary or read from a copy, because source and
 * target positions overlap.
 */
#pragma once
// Size, content and order changes of sample buffers.

#include <climits>
#include <vector>

#include "platform/wdl/heapbuf.h"
#include "signal/BufferTypes.h"

class BufferEdit {
 public:
  BufferEdit() = delete;

  // Resizes buf to size values, keeping those that fit; a buffer that cannot
  // take that size (allocation failure, or more than INT_MAX bytes) is
  // emptied. Answers whether buf now holds size values.
  template <class T>
  static bool ResizeOrEmpty(WDL_TypedBuf<T>* buf, long long size) {
    // A negative size counts as 0, so callers may pass the plain result of a subtraction.
    if (size < 0) size = 0;
    // The long long is compared with INT_MAX before the cast, so a sum or product of two ints
    // cannot wrap into a small size that looks valid.
    if (size <= INT_MAX && buf->ResizeOK(static_cast<int>(size))) return true;
    buf->Resize(0);
    return false;
  }

  static void FillAllZero(WDL_TypedBuf<double>* buf);
  static void FillAllZero(WDL_TypedBuf<int>* buf);
  static void FillAllZero(WDL_TypedBuf<FftComplex>* buf);
  static void FillAllZero(double* buf, int nFrames);
  static void FillAllValue(WDL_TypedBuf<double>* buf, double value);
  static void FillRandom(WDL_TypedBuf<double>* buf);

  static void ResizeFillZeros(WDL_TypedBuf<double>* buf, int newSize);
  static void ResizeFillZeros(WDL_TypedBuf<FftComplex>* buf, int newSize);
  static void ResizeFillValue(WDL_TypedBuf<double>* buf, int newSize, double value);
  // Overwrites the kept values too: {1, 2} resized to 4 with value 9 becomes {9, 9, 9, 9}, where
  // ResizeFillValue gives {1, 2, 9, 9}.
  static void ResizeAndFill(WDL_TypedBuf<double>* buf, int newSize, double value);
  static void ResizeFillRandom(WDL_TypedBuf<double>* buf, int newSize, double coeff);

  // A negative count shortens the buffer, down to empty at most.
  static void AddZeros(WDL_TypedBuf<double>* buf, int numZeros);
  static void AddZeros2(WDL_TypedBuf<double>* buf, int numZeros);
  static void PadZerosRight(WDL_TypedBuf<double>* buf, int numZeros);
  static void PadZerosLeft(WDL_TypedBuf<double>* buf, int numZeros);
  static void AppendValues(WDL_TypedBuf<double>* buf, const WDL_TypedBuf<double>& values);

  static void InsertZeros(WDL_TypedBuf<double>* buf, int index, int numZeros);
  static void InsertValues(WDL_TypedBuf<double>* buf, int index, int numValues, double value);

  static void ConsumeLeft(WDL_TypedBuf<double>* buf, int numToConsume);
  static void ConsumeLeft(ChannelBufferList* bufs);
  static void ConsumeRight(WDL_TypedBuf<double>* buf, int numToConsume);
  static void TakeHalf(WDL_TypedBuf<double>* buf);
  static void TakeHalf(WDL_TypedBuf<FftComplex>* buf);
  static void TakeHalf(WDL_TypedBuf<FftComplex>* res, const WDL_TypedBuf<FftComplex>& buf);

  static void CutCyclic(WDL_TypedBuf<double>* buf, int startIdx, int numToCut);
  // Removes the numToCut values that end at pos, wrapping at the start: {0, 1, 2, 3, 4} with pos 3
  // and a cut of 2 gives {0, 1, 4}.
  static void CutCyclic2(WDL_TypedBuf<double>* buf, int pos, int numToCut);
  static void RotateCyclic(WDL_TypedBuf<double>* buf, int shift);

  static void CopyBuf(WDL_TypedBuf<double>* dst, const WDL_TypedBuf<double>& src);
  static void CopyBuf(double* dst, const WDL_TypedBuf<double>& src);
  static void SetBuf(WDL_TypedBuf<double>* buf, const double* src, int nFrames);
  static void ReplaceValues(WDL_TypedBuf<double>* buf, int startIdx, const WDL_TypedBuf<double>& values);

  static void Reverse(WDL_TypedBuf<double>* buf);
  static void Reverse(WDL_TypedBuf<int>* buf);
  static void MakeMirror(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf);
  // With ids {2, 0, 1}, {a, b, c} becomes {b, c, a} forward and {c, a, b} backward, so one
  // direction undoes the other.
  static void Permute(WDL_TypedBuf<double>* values, const WDL_TypedBuf<int>& ids, bool forward);
  static void Permute(std::vector<std::vector<int>>* values, const WDL_TypedBuf<int>& ids, bool forward);

  static void ZeroEdges(WDL_TypedBuf<double>* buf);
  static void SetEdgesToAvg(WDL_TypedBuf<double>* buf);

  static void StereoToMono(WDL_TypedBuf<double>* mono, const double* in0, const double* in1, int nFrames);
  static void StereoToMono(WDL_TypedBuf<double>* mono, const WDL_TypedBuf<double>& in0,
                           const WDL_TypedBuf<double>& in1);
  static void StereoToMono(WDL_TypedBuf<double>* mono, const ChannelBufferList& in);
  static void MakeDualMono(ChannelBufferList* channels);

  static void RepeatSamples(WDL_TypedBuf<double>* buf, int factor);
  static void ResizeLinear(WDL_TypedBuf<double>* buf, int newSize);
  static void ResizeLinear(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf, int newSize);
  static void ResizeLinear2(WDL_TypedBuf<double>* buf, int newSize);
};
