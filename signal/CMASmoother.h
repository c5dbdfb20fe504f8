#pragma once

#include "platform/wdl/heapbuf.h"

// Moving average computed as a running sum: one subtraction, one division and
// one addition per output whatever the window size. With h = w / 2 each step
// covers 2h samples divided by w (a true mean for an even w).
class CMASmoother {
 public:
  CMASmoother(int bufferSize, int windowSize);
  virtual ~CMASmoother();

  // Streaming step; true when nFrames smoothed samples were written. The
  // first call primes the smoother with a block of zeros.
  bool Process(const double* data, double* smoothedData, int nFrames);

  // Streaming step without the first-time priming. A null data block counts
  // as zeros.
  bool ProcessInternal(const double* data, double* smoothedData, int nFrames);

  // A constant (or one-sample) block pulls the running mean halfway to it.
  void UpdatePrevValue(const double* data, int nFrames);

  // One running-mean pass over data, appended to smoothed.
  bool ComputeRunningMean(const WDL_TypedBuf<double>& data, WDL_TypedBuf<double>* smoothed, int windowSize);

  void Reset();

  // Centred one-shot average of a whole block, mirrored at both ends.
  static bool ProcessOne(const double* data, double* smoothedData, int nFrames, int windowSize);

 private:
  int mBufferSize;
  int mWindowSize;
  bool mFirstTime;
  double mRunningMean;
  WDL_TypedBuf<double> mPendingInput;
  WDL_TypedBuf<double> mPendingOutput;
};
