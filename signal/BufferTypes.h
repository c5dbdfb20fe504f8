#pragma once
// Value types shared by the signal library's buffer operations.

#include "platform/wdl/heapbuf.h"
#include "signal/ChannelBufferList.h"

// One complex spectral value. The library holds no FFT: frames come from,
// and go back to, a transform that the caller owns.
struct FftComplex {
  double re;
  double im;
};
