#pragma once
// Helpers on spectral frames. The library holds no FFT: frames come from,
// and go back to, a transform that the caller owns.

#include "platform/wdl/heapbuf.h"
#include "signal/BufferTypes.h"

class SpectralUtils {
 public:
  SpectralUtils() = delete;

  static void MagnPhaseToComplex(FftComplex* c, double magn, double phase);
  static void MagnPhaseToComplex(WDL_TypedBuf<FftComplex>* comp, const WDL_TypedBuf<double>& magns,
                                 const WDL_TypedBuf<double>& phases);
  static void ComplexToMagnPhase(double* magn, double* phase, FftComplex c);
  static void ComplexToMagnPhase(WDL_TypedBuf<double>* magns, WDL_TypedBuf<double>* phases,
                                 const WDL_TypedBuf<FftComplex>& comp);
  static void ComplexToMagn(WDL_TypedBuf<double>* magns, const WDL_TypedBuf<FftComplex>& comp);
  static void ComplexToPhase(WDL_TypedBuf<double>* phases, const WDL_TypedBuf<FftComplex>& comp);
  // Works over the indexes that all four buffers hold.
  static void ComplexSum(WDL_TypedBuf<double>* magns0, WDL_TypedBuf<double>* phases0,
                         const WDL_TypedBuf<double>& magns1, const WDL_TypedBuf<double>& phases1);
  // Fewer magnitudes than phases leave the outputs untouched.
  static void PolarToCartesian(const WDL_TypedBuf<double>& magns, const WDL_TypedBuf<double>& phases,
                               WDL_TypedBuf<double>* reals, WDL_TypedBuf<double>* imags);
  // A null or empty magns counts as magnitudes of 1; a shorter one leaves the outputs untouched.
  static void PhasesPolarToCartesian(const WDL_TypedBuf<double>& phases, const WDL_TypedBuf<double>* magns,
                                     WDL_TypedBuf<double>* reals, WDL_TypedBuf<double>* imags);
  // Both work over the pairs that the two buffers hold.
  static void CartesianToPolarNorm(WDL_TypedBuf<double>* xs, WDL_TypedBuf<double>* ys);
  static void PolarNormToCartesian(WDL_TypedBuf<double>* angles, WDL_TypedBuf<double>* magns);

  static double FftBinToFreq(int binNum, int numBins, double sampleRate);
  // numBins counts the bins of a half spectrum.
  static double FftBinToFreq2(int binNum, int numBins, double sampleRate);
  // A bin position that is not a number gives bin 0; one beyond the int range is clamped to it.
  static int FreqToFftBin(double freq, int numBins, double sampleRate, double* t);
  static void FftFreqs(WDL_TypedBuf<double>* freqs, int numBins, double sampleRate);
  static void MinMaxFftBinFreq(double* minFreq, double* maxFreq, int bufferSize, double sampleRate);
  static void ComputeFreqResolution(double* hzPerBin, double* maxFreq, int bufferSize, double sampleRate);
  static double LogScaleFreq(int binIdx, int numBins, double hzPerBin);
  static int LogScaleBin(int binIdx, int numBins, double hzPerBin);

  static void FillSecondFftHalf(WDL_TypedBuf<FftComplex>* fftBuf);
  static void FillSecondFftHalf(WDL_TypedBuf<double>* buf);

  // Phases that are not finite are left as they are (and are no reference
  // for the next ones); far-off phases take their turns at once.
  static void UnwrapPhase(double* phase, double refPhase);
  static void UnwrapPhases(WDL_TypedBuf<double>* phases);
  static double MapToPi(double phase);
  static void MapToPi(WDL_TypedBuf<double>* phases);

  // Sample ids from the phase step between neighbouring bins. A step that is
  // not finite gives the id 0; ids beyond the int range are clamped to it.
  static void PhasesToSampleIds(const WDL_TypedBuf<double>& phases, WDL_TypedBuf<int>* sampleIds);
  static void PhasesDiffToSampleIds(const WDL_TypedBuf<double>& phases, WDL_TypedBuf<double>* sampleIds);
  static void PhasesDiffToSampleIds2(const WDL_TypedBuf<double>& phases, WDL_TypedBuf<int>* sampleIds);
  static void PhasesDiffToSampleIdsInv(const WDL_TypedBuf<double>& phases, WDL_TypedBuf<int>* sampleIds);
  static void ComputePhaseDiffs(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& phases0,
                                const WDL_TypedBuf<double>& phases1, double dt);

  static void MultBySampleIds(WDL_TypedBuf<double>* buf, const WDL_TypedBuf<double>& phases,
                              const WDL_TypedBuf<double>& gains);
  static void CorrectEnvelopeBySampleIds(WDL_TypedBuf<double>* buf, const WDL_TypedBuf<double>& phases,
                                         const WDL_TypedBuf<double>& envelope, int startIdx);
  // Fewer phases than magnitudes leave the magnitudes untouched; a magnitude
  // whose sample id falls outside an envelope is left as it is.
  static void CorrectEnvelope(WDL_TypedBuf<double>* magns, const WDL_TypedBuf<double>& phases,
                              const WDL_TypedBuf<double>& envelope0, const WDL_TypedBuf<double>* envelope1);
  static void CorrectEnvelope(WDL_TypedBuf<FftComplex>* fftBuf, const WDL_TypedBuf<double>& envelope0,
                              const WDL_TypedBuf<double>& envelope1);

  // Re-mapping onto another axis of the same count; outputs whose source
  // position falls outside the frame keep their values.
  static void LinearToLogScale(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf,
                               double hzPerBin);
  static void LogToLinearScale(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf,
                               double hzPerBin);
  static void LinearToDBScale(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf, double minValue,
                              double maxValue);
};
