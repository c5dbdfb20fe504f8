/*
 * Smooths a signal twice by feeding the output of one moving average into a second through a
 * temporary block. Streaming calls keep their history in the two member smoothers, so blocks must
 * arrive in order, with Reset before an unrelated signal. The one-shot forms are static and leave
 * that history alone.
 */
#include "signal/CMA2Smoother.h"

CMA2Smoother::CMA2Smoother(int bufferSize, int windowSize)
    : mSmoother0(bufferSize, windowSize), mSmoother1(bufferSize, windowSize) {}

CMA2Smoother::~CMA2Smoother() = default;

bool CMA2Smoother::Process(const double* data, double* smoothedData, int nFrames) {
  if (!data) return false;
  WDL_TypedBuf<double> firstStage;
  if (!firstStage.ResizeOK(nFrames)) return false;
  // Stopping here leaves the second smoother's history and smoothedData untouched.
  if (!mSmoother0.Process(data, firstStage.Get(), nFrames)) return false;
  return mSmoother1.Process(firstStage.Get(), smoothedData, nFrames);
}

bool CMA2Smoother::ProcessOne(const double* data, double* smoothedData, int nFrames, int windowSize) {
  // Stricter than CMASmoother::ProcessOne, which accepts a window of 1.
  if (windowSize < 2) return false;
  if (nFrames < windowSize) return false;
  WDL_TypedBuf<double> firstStage;
  if (!firstStage.ResizeOK(nFrames)) return false;
  if (!CMASmoother::ProcessOne(data, firstStage.Get(), nFrames, windowSize)) return false;
  return CMASmoother::ProcessOne(firstStage.Get(), smoothedData, nFrames, windowSize);
}

bool CMA2Smoother::ProcessOne(const WDL_TypedBuf<double>& data, WDL_TypedBuf<double>* smoothed,
                              int windowSize) {
  const int size = data.GetSize();
  smoothed->Resize(size);
  if (smoothed->GetSize() != size) {
    smoothed->Resize(0);
    return false;
  }
  return ProcessOne(data.Get(), smoothed->Get(), size, windowSize);
}

void CMA2Smoother::Reset() {
  mSmoother0.Reset();
  mSmoother1.Reset();
}
