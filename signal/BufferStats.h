#pragma once

#include <vector>

#include "platform/wdl/heapbuf.h"
#include "signal/BufferTypes.h"

// Statistics and tests over sample buffers. Sums run in index order into one
// accumulator; the division by the count comes after the sum.
class BufferStats {
 public:
  BufferStats() = delete;

  // Averages and norms.
  static double ComputeRms(const double* buf, int nFrames);
  static double ComputeRms(const WDL_TypedBuf<double>& buf);
  static double ComputeNormAvg(const double* buf, int nFrames);
  static double ComputeNormAvg(const WDL_TypedBuf<double>& buf);
  static double ComputeNormAvg2(const double* buf, int nFrames);
  static double ComputeNormAvg2(const WDL_TypedBuf<double>& buf);
  static double ComputeAvg(const double* buf, int nFrames);
  static double ComputeAvg(const WDL_TypedBuf<double>& buf);
  static double ComputeAvg(const WDL_TypedBuf<double>& buf, int startIdx, int endIdx);
  static double ComputeAvgAbs(const double* buf, int nFrames);
  static double ComputeAvgAbs(const WDL_TypedBuf<double>& buf);
  static double ComputeAvgAbs(const WDL_TypedBuf<double>& buf, int startIdx, int endIdx);
  static double ComputeMean(const WDL_TypedBuf<double>& buf);
  static double ComputeMean(const std::vector<double>& values);
  static double ComputeMeanAbsDeviation(const WDL_TypedBuf<double>& buf);
  // NaN for an empty list, 0 otherwise; the values are not read.
  static double ComputeNaNIfEmpty(const std::vector<double>& values);

  // Sums.
  static double ComputeSum(const WDL_TypedBuf<double>& buf);
  static double ComputeAbsSum(const WDL_TypedBuf<double>& buf);
  static double ComputePositiveSum(const WDL_TypedBuf<double>& buf);

  // Extremes.
  static double ComputeMax(const WDL_TypedBuf<double>& buf);
  static double ComputeMax(const double* buf, int nFrames);
  // Element-wise maximum; maxBuf takes the size of buf.
  static void ComputeMax(WDL_TypedBuf<double>* maxBuf, const WDL_TypedBuf<double>& buf);
  // Element-wise maximum over the size of maxBuf.
  static void ComputeMax(WDL_TypedBuf<double>* maxBuf, const double* buf);
  static double ComputeMaxAbs(const double* buf, int nFrames);
  static double ComputeMaxAbs(const WDL_TypedBuf<double>& buf);
  static double ComputeMin(const WDL_TypedBuf<double>& buf);
  static double FindMaxValue(const WDL_TypedBuf<double>& buf);
  static int FindMaxIndex(const WDL_TypedBuf<double>& buf);
  static int FindMaxIndexShift(const WDL_TypedBuf<double>& buf0, const WDL_TypedBuf<double>& buf1, int step);

  // Tests; a value exactly at the threshold counts as zero (or equal).
  static bool IsAllZero(const WDL_TypedBuf<double>& buf);
  static bool IsAllZero(const double* buf, int nFrames);
  static bool IsAllZero(const WDL_TypedBuf<FftComplex>& buf);
  static bool IsAllZero(const WDL_TypedBuf<double>& buf, double eps);
  static bool IsAllZero(const ChannelBufferList& bufs);
  static bool IsEqual(const WDL_TypedBuf<double>& buf0, const WDL_TypedBuf<double>& buf1);
  static bool IsEqual(const WDL_TypedBuf<double>& buf0, const WDL_TypedBuf<double>& buf1, double eps);

  // 1 minus the root-mean-fourth difference clamped to [0, 1].
  static double ComputeSimilarity(const double* buf0, const double* buf1, int nFrames);
};
