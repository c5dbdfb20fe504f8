#pragma once
// Value types shared by the signal library's buffer operations.

#include <vector>

#include "platform/wdl/heapbuf.h"

// One complex spectral value. The library holds no FFT: frames come from,
// and go back to, a transform that the caller owns.
struct FftComplex {
  double re;
  double im;
};

// One buffer per copied channel, lowest channel first.
using ChannelBufferList = std::vector<WDL_TypedBuf<double>>;
