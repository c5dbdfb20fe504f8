#pragma once

#include "platform/wdl/heapbuf.h"
#include "signal/CMASmoother.h"

// Two moving averages in cascade, streaming or one-shot.
class CMA2Smoother {
 public:
  CMA2Smoother(int bufferSize, int windowSize);
  virtual ~CMA2Smoother();

  bool Process(const double* data, double* smoothedData, int nFrames);

  static bool ProcessOne(const double* data, double* smoothedData, int nFrames, int windowSize);
  // smoothed takes the size of data, also when the result is false.
  static bool ProcessOne(const WDL_TypedBuf<double>& data, WDL_TypedBuf<double>* smoothed, int windowSize);

  void Reset();

 private:
  CMASmoother mSmoother0;
  CMASmoother mSmoother1;
};
