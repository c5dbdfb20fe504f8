/*
 * Reduces sample buffers to single figures or yes/no answers, mostly by forwarding the buffer
 * overloads to pointer overloads or to the file-local loops. Nothing is kept between calls; only
 * the element-wise maximum writes to a caller's buffer, which lets the caller build up a running
 * peak. The answer for empty input differs by function: 0, a very low start value, index -1 or
 * true, so check it before swapping one function for a similar one.
 */
#include "signal/BufferStats.h"

#include <cmath>
#include <limits>

namespace {

double SumOfSquares(const double* buf, int nFrames) {
  double sum = 0.0;
  for (int i = 0; i < nFrames; i++) sum += buf[i] * buf[i];
  return sum;
}

double Sum(const double* buf, int nFrames) {
  double sum = 0.0;
  for (int i = 0; i < nFrames; i++) sum += buf[i];
  return sum;
}

double AbsSum(const double* buf, int nFrames) {
  double sum = 0.0;
  for (int i = 0; i < nFrames; i++) sum += std::fabs(buf[i]);
  return sum;
}

// The result is never below start, which is also the answer for an empty buffer. NaN samples fail
// the comparison and are passed over.
double MaxFrom(double start, const double* buf, int nFrames) {
  double maxValue = start;
  for (int i = 0; i < nFrames; i++) {
    if (buf[i] > maxValue) maxValue = buf[i];
  }
  return maxValue;
}

// Mean of f(x[i]) over startIdx..endIdx inclusive, indexes outside the
// buffer skipped; 0 when none is counted.
template <class F>
double RangeMean(const WDL_TypedBuf<double>& buf, int startIdx, int endIdx, F f) {
  if (startIdx > endIdx) return 0.0;
  const double* x = buf.Get();
  const int size = buf.GetSize();
  double sum = 0.0;
  int count = 0;
  // Clamping both ends keeps the reads inside the buffer, and count follows the samples really
  // read. For size 4 and range -2..1, samples 0 and 1 are summed and divided by 2, not by 4.
  for (int i = startIdx < 0 ? 0 : startIdx; i < size && i <= endIdx; i++) {
    sum += f(x[i]);
    count++;
  }
  return count > 0 ? sum / count : 0.0;
}

// Stops at the first sample whose magnitude exceeds eps; an empty buffer gives true.
bool NoneAbove(const double* buf, int nFrames, double eps) {
  for (int i = 0; i < nFrames; i++) {
    if (std::fabs(buf[i]) > eps) return false;
  }
  return true;
}

constexpr double kZeroThreshold = 1e-16;
constexpr double kEqualTolerance = 1e-15;
// These two start values are visible to callers: an empty buffer gives -1e16 from ComputeMax but
// -1e15 from FindMaxValue. Merging them would change results.
constexpr double kComputeMaxStart = -1e16;
constexpr double kFindMaxStart = -1e15;

}  // namespace

double BufferStats::ComputeRms(const double* buf, int nFrames) {
  // The count is divided out inside the root: 3 and 4 give sqrt(25 / 2), about 3.54.
  return std::sqrt(SumOfSquares(buf, nFrames) / static_cast<double>(nFrames));
}

double BufferStats::ComputeRms(const WDL_TypedBuf<double>& buf) {
  return ComputeRms(buf.Get(), buf.GetSize());
}

double BufferStats::ComputeNormAvg(const double* buf, int nFrames) {
  // Here the count is divided out after the root, so 3 and 4 give 5 / 2 = 2.5 and the result
  // differs from the RMS.
  return std::sqrt(SumOfSquares(buf, nFrames)) / static_cast<double>(nFrames);
}

double BufferStats::ComputeNormAvg(const WDL_TypedBuf<double>& buf) {
  return ComputeNormAvg(buf.Get(), buf.GetSize());
}

double BufferStats::ComputeNormAvg2(const double* buf, int nFrames) {
  // Without this guard a count of 0 would divide 0 by 0 and give NaN.
  if (nFrames <= 0) return 0.0;
  return ComputeNormAvg(buf, nFrames);
}

double BufferStats::ComputeNormAvg2(const WDL_TypedBuf<double>& buf) {
  return ComputeNormAvg2(buf.Get(), buf.GetSize());
}

double BufferStats::ComputeAvg(const double* buf, int nFrames) {
  if (nFrames <= 0) return 0.0;
  return Sum(buf, nFrames) / static_cast<double>(nFrames);
}

double BufferStats::ComputeAvg(const WDL_TypedBuf<double>& buf) {
  return ComputeAvg(buf.Get(), buf.GetSize());
}

double BufferStats::ComputeAvg(const WDL_TypedBuf<double>& buf, int startIdx, int endIdx) {
  return RangeMean(buf, startIdx, endIdx, [](double x) { return x; });
}

double BufferStats::ComputeAvgAbs(const double* buf, int nFrames) {
  return AbsSum(buf, nFrames) / static_cast<double>(nFrames);
}

double BufferStats::ComputeAvgAbs(const WDL_TypedBuf<double>& buf) {
  return ComputeAvgAbs(buf.Get(), buf.GetSize());
}

double BufferStats::ComputeAvgAbs(const WDL_TypedBuf<double>& buf, int startIdx, int endIdx) {
  return RangeMean(buf, startIdx, endIdx, [](double x) { return std::fabs(x); });
}

double BufferStats::ComputeMean(const WDL_TypedBuf<double>& buf) {
  return ComputeAvg(buf.Get(), buf.GetSize());
}

double BufferStats::ComputeMean(const std::vector<double>& values) {
  if (values.empty()) return 0.0;
  // Sum counts with an int, so the list size has to fit in one.
  return Sum(values.data(), static_cast<int>(values.size())) / static_cast<double>(values.size());
}

double BufferStats::ComputeMeanAbsDeviation(const WDL_TypedBuf<double>& buf) {
  const int n = buf.GetSize();
  if (n == 0) return 0.0;
  const double* x = buf.Get();
  // The mean must be complete before any deviation is taken, hence two passes. For 1, 2, 6 the
  // mean is 3, the deviations are 2, 1, 3 and the result is 2.
  const double mean = Sum(x, n) / static_cast<double>(n);
  double sum = 0.0;
  for (int i = 0; i < n; i++) sum += std::fabs(x[i] - mean);
  return sum / static_cast<double>(n);
}

double BufferStats::ComputeNaNIfEmpty(const std::vector<double>& values) {
  return values.empty() ? std::numeric_limits<double>::quiet_NaN() : 0.0;
}

double BufferStats::ComputeSum(const WDL_TypedBuf<double>& buf) { return Sum(buf.Get(), buf.GetSize()); }

double BufferStats::ComputeAbsSum(const WDL_TypedBuf<double>& buf) {
  return AbsSum(buf.Get(), buf.GetSize());
}

double BufferStats::ComputePositiveSum(const WDL_TypedBuf<double>& buf) {
  const double* x = buf.Get();
  double sum = 0.0;
  for (int i = 0; i < buf.GetSize(); i++) {
    if (x[i] > 0.0) sum += x[i];
  }
  return sum;
}

double BufferStats::ComputeMax(const WDL_TypedBuf<double>& buf) {
  return ComputeMax(buf.Get(), buf.GetSize());
}

double BufferStats::ComputeMax(const double* buf, int nFrames) {
  return MaxFrom(kComputeMaxStart, buf, nFrames);
}

void BufferStats::ComputeMax(WDL_TypedBuf<double>* maxBuf, const WDL_TypedBuf<double>& buf) {
  const int n = buf.GetSize();
  // Saved before resizing, because it marks where the old maxima end and the new, unset elements
  // begin. When the buffer shrinks, the maxima past n are dropped.
  const int oldSize = maxBuf->GetSize();
  if (oldSize != n) {
    maxBuf->Resize(n);
    if (maxBuf->GetSize() != n) {
      maxBuf->Resize(0);
      return;
    }
  }
  double* m = maxBuf->Get();
  const double* x = buf.Get();
  // Elements added by growing take the sample itself: the maximum of one value.
  for (int i = oldSize; i < n; i++) m[i] = x[i];
  // Elements just added equal their sample and stay as they are. With maxima {5} and samples {3,
  // 7}, the outcome is {5, 7}.
  for (int i = 0; i < n; i++) {
    if (x[i] > m[i]) m[i] = x[i];
  }
}

// maxBuf is never resized or initialised here: it must already hold maxima, and buf must have at
// least as many elements.
void BufferStats::ComputeMax(WDL_TypedBuf<double>* maxBuf, const double* buf) {
  double* m = maxBuf->Get();
  for (int i = 0; i < maxBuf->GetSize(); i++) {
    if (buf[i] > m[i]) m[i] = buf[i];
  }
}

double BufferStats::ComputeMaxAbs(const double* buf, int nFrames) {
  double maxValue = 0.0;
  for (int i = 0; i < nFrames; i++) {
    const double a = std::fabs(buf[i]);
    if (a > maxValue) maxValue = a;
  }
  return maxValue;
}

double BufferStats::ComputeMaxAbs(const WDL_TypedBuf<double>& buf) {
  return ComputeMaxAbs(buf.Get(), buf.GetSize());
}

double BufferStats::ComputeMin(const WDL_TypedBuf<double>& buf) {
  const int n = buf.GetSize();
  if (n == 0) return 0.0;
  const double* x = buf.Get();
  // Starting from a real sample needs no artificial upper bound, but requires the empty check
  // above.
  double minValue = x[0];
  for (int i = 1; i < n; i++) {
    if (x[i] < minValue) minValue = x[i];
  }
  return minValue;
}

double BufferStats::FindMaxValue(const WDL_TypedBuf<double>& buf) {
  return MaxFrom(kFindMaxStart, buf.Get(), buf.GetSize());
}

int BufferStats::FindMaxIndex(const WDL_TypedBuf<double>& buf) {
  const double* x = buf.Get();
  double maxValue = kFindMaxStart;
  int maxIndex = -1;
  for (int i = 0; i < buf.GetSize(); i++) {
    // The strict comparison keeps the first of several equal maxima. The index stays -1 when no
    // sample exceeds the start value.
    if (x[i] > maxValue) {
      maxValue = x[i];
      maxIndex = i;
    }
  }
  return maxIndex;
}

int BufferStats::FindMaxIndexShift(const WDL_TypedBuf<double>& buf0, const WDL_TypedBuf<double>& buf1,
                                   int step) {
  // Positive when the peak of buf1 comes later than that of buf0.
  const int shift = FindMaxIndex(buf1) - FindMaxIndex(buf0);
  if (step < 2) return shift;
  // Rounds to the nearest multiple of step, halves away from zero: with step 4, a shift of 5
  // becomes 4, 6 becomes 8 and -6 becomes -8. The cast avoids integer division, which would turn 6
  // / 4 into 1.
  return static_cast<int>(std::round(static_cast<double>(shift) / step) * step);
}

bool BufferStats::IsAllZero(const WDL_TypedBuf<double>& buf) {
  return NoneAbove(buf.Get(), buf.GetSize(), kZeroThreshold);
}

bool BufferStats::IsAllZero(const double* buf, int nFrames) {
  if (!buf) return true;
  return NoneAbove(buf, nFrames, kZeroThreshold);
}

bool BufferStats::IsAllZero(const WDL_TypedBuf<FftComplex>& buf) {
  const FftComplex* x = buf.Get();
  for (int i = 0; i < buf.GetSize(); i++) {
    // Tests each part on its own rather than the magnitude.
    if (std::fabs(x[i].re) > kZeroThreshold || std::fabs(x[i].im) > kZeroThreshold) return false;
  }
  return true;
}

bool BufferStats::IsAllZero(const WDL_TypedBuf<double>& buf, double eps) {
  return NoneAbove(buf.Get(), buf.GetSize(), eps);
}

bool BufferStats::IsAllZero(const ChannelBufferList& bufs) {
  for (const WDL_TypedBuf<double>& buf : bufs) {
    if (!IsAllZero(buf)) return false;
  }
  return true;
}

bool BufferStats::IsEqual(const WDL_TypedBuf<double>& buf0, const WDL_TypedBuf<double>& buf1) {
  return IsEqual(buf0, buf1, kEqualTolerance);
}

bool BufferStats::IsEqual(const WDL_TypedBuf<double>& buf0, const WDL_TypedBuf<double>& buf1, double eps) {
  // Must come first, since the loop reads both buffers up to the size of buf0.
  if (buf0.GetSize() != buf1.GetSize()) return false;
  const double* x0 = buf0.Get();
  const double* x1 = buf1.Get();
  for (int i = 0; i < buf0.GetSize(); i++) {
    if (std::fabs(x0[i] - x1[i]) > eps) return false;
  }
  return true;
}

double BufferStats::ComputeSimilarity(const double* buf0, const double* buf1, int nFrames) {
  double sum = 0.0;
  // The fourth power lets large differences dominate. Differences of 0 and 1 over two frames give
  // 0.5^0.25, about 0.84, and so a similarity of about 0.16.
  for (int i = 0; i < nFrames; i++) sum += std::pow(std::fabs(buf0[i] - buf1[i]), 4.0);
  double d = std::pow(sum / static_cast<double>(nFrames), 0.25);
  if (d < 0.0) d = 0.0;
  if (d > 1.0) d = 1.0;
  return 1.0 - d;
}
