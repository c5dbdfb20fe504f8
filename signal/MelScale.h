#pragma once
// Mel scale: conversions, bin maps and re-mapping of magnitude spectra.

#include "platform/wdl/heapbuf.h"

class MelScale {
 public:
  MelScale() = delete;

  static double FreqToMel(double freq);
  static double MelToFreq(double mel);

  // numBins is the size of the whole transform frame; the mel axis runs
  // from bin 0 to numBins/2.
  static double MelBinToFreq(int numBins, double melBinIdx, double hzPerBin);
  // Rounded and clamped to [0, numBins/2]; a position that is not a number gives 0.
  static int FreqBinToMelBin(int binIdx, int numBins, double hzPerBin);
  static double FreqBinToMelBin2(int numBins, double binIdx, double hzPerBin);
  static double FreqToMelBin(int numBins, double freq, double hzPerBin);
  static double FreqToMelNorm(int numBins, double freq, double hzPerBin);

  // result and magns must be different buffers.
  static void LinearToMel(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& magns, double hzPerBin,
                          double defaultValue);
  static void MelToLinear(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& magns, double hzPerBin,
                          double defaultValue);
};
