#include "signal/CMASmoother.h"

#include <cstring>

namespace {

// Running-sum pass over in[0..size): appends size - 2h means, starting from
// *runningMean and leaving the last one there. Answers the count appended,
// -1 when out could not grow.
int RunningMeanPass(const double* in, int size, int windowSize, double* runningMean,
                    WDL_TypedBuf<double>* out) {
  const int h = windowSize / 2;
  if (h >= size - h) return 0;
  const int count = size - 2 * h;
  const int start = out->GetSize();
  if (!out->ResizeOK(start + count, false)) return -1;
  double* dst = out->Get() + start;
  double d = *runningMean;
  for (int i = 0; h + i < size - h; i++) {
    d += (in[2 * h + i] - in[i]) / windowSize;
    dst[i] = d;
  }
  *runningMean = d;
  return count;
}

}  // namespace

CMASmoother::CMASmoother(int bufferSize, int windowSize)
    : mBufferSize(bufferSize), mWindowSize(windowSize), mFirstTime(true), mRunningMean(0.0) {}

CMASmoother::~CMASmoother() = default;

bool CMASmoother::Process(const double* data, double* smoothedData, int nFrames) {
  if (mFirstTime) {
    mFirstTime = false;
    // Priming with zeros leaves 2h samples pending as input, the steady state
    // in which every call computes exactly its own nFrames outputs.
    WDL_TypedBuf<double> zeros;
    WDL_TypedBuf<double> scratch;
    if (nFrames > 0 && zeros.ResizeOK(nFrames) && scratch.ResizeOK(nFrames)) {
      std::memset(zeros.Get(), 0, sizeof(double) * static_cast<size_t>(nFrames));
      ProcessInternal(zeros.Get(), scratch.Get(), nFrames);
    }
  }
  return ProcessInternal(data, smoothedData, nFrames);
}

bool CMASmoother::ProcessInternal(const double* data, double* smoothedData, int nFrames) {
  if (nFrames > 0) {
    UpdatePrevValue(data, nFrames);
    if (!mPendingInput.Add(data, nFrames)) return false;
  }

  const int pendingSize = mPendingInput.GetSize();
  if (pendingSize < mWindowSize) return false;

  const int computed =
      RunningMeanPass(mPendingInput.Get(), pendingSize, mWindowSize, &mRunningMean, &mPendingOutput);
  if (computed > 0) mPendingInput.Delete(0, computed);

  if (nFrames <= 0) return true;
  const int pendingOutputSize = mPendingOutput.GetSize();
  if (pendingOutputSize < nFrames) return false;
  // Only the newest nFrames outputs are delivered and older ones are dropped,
  // so output j of a block always belongs to input j of that block, whatever
  // the block sizes were (a pass never computes more than nFrames outputs).
  std::memcpy(smoothedData, mPendingOutput.Get() + pendingOutputSize - nFrames,
              sizeof(double) * static_cast<size_t>(nFrames));
  mPendingOutput.Resize(0, false);
  return true;
}

void CMASmoother::UpdatePrevValue(const double* data, int nFrames) {
  // A negative count is treated like an empty block; a null block as zeros.
  if (nFrames <= 0) return;
  const double first = data ? data[0] : 0.0;
  bool constant = true;
  if (data) {
    for (int i = 1; i < nFrames; i++) {
      if (!(data[i] == first)) {
        constant = false;
        break;
      }
    }
  }
  if (nFrames == 1 || constant) mRunningMean = (first + mRunningMean) * 0.5;
}

bool CMASmoother::ComputeRunningMean(const WDL_TypedBuf<double>& data, WDL_TypedBuf<double>* smoothed,
                                     int windowSize) {
  if (data.GetSize() < windowSize) return false;
  return RunningMeanPass(data.Get(), data.GetSize(), windowSize, &mRunningMean, smoothed) >= 0;
}

void CMASmoother::Reset() {
  mPendingInput.Resize(0);
  mPendingOutput.Resize(0);
  mFirstTime = true;
  mRunningMean = 0.0;
}

bool CMASmoother::ProcessOne(const double* data, double* smoothedData, int nFrames, int windowSize) {
  const int w = windowSize;
  if (nFrames < w || nFrames <= 0 || w <= 0) return false;

  // w zeros, the start mirrored without data[0], the block, the end mirrored
  // with the last sample repeated.
  WDL_TypedBuf<double> padded;
  if (!padded.ResizeOK(nFrames + 3 * w)) return false;
  double* p = padded.Get();
  for (int i = 0; i < w; i++) p[i] = 0.0;
  for (int i = 0; i < w; i++) {
    // A block of exactly w samples has no data[w]; that sample cancels out of
    // every output, so the last sample stands in for it.
    const int src = w - i < nFrames ? w - i : nFrames - 1;
    p[w + i] = data[src];
  }
  std::memcpy(p + 2 * w, data, sizeof(double) * static_cast<size_t>(nFrames));
  for (int i = 0; i < w; i++) p[2 * w + nFrames + i] = data[nFrames - 1 - i];

  const int h = w / 2;
  const int len = padded.GetSize();
  WDL_TypedBuf<double> out;
  if (!out.ResizeOK(len - 2 * h)) return false;
  double* o = out.Get();
  double s = 0.0;
  for (int i = 0; h + i < len - h; i++) {
    s += (p[2 * h + i] - p[i]) / w;
    o[i] = s;
  }
  for (int j = 0; j < nFrames; j++) smoothedData[j] = o[h + w + j];
  return true;
}
