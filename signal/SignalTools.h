#pragma once
// Whole-signal tools: decimation, search and interpolation, envelopes,
// smoothing and extrema.

#include <utility>

#include "platform/wdl/heapbuf.h"
#include "signal/BufferTypes.h"

class SignalTools {
 public:
  SignalTools() = delete;

  // Decimation: factor in (0, 1) keeps factor times as many values; a factor
  // of 1 or more copies. An empty input leaves result untouched.
  static void DecimateSamples(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf, double factor);
  static void DecimateSamples(WDL_TypedBuf<double>* buf, double factor);
  static void DecimateSamplesMax(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf, double factor,
                                 double startValue);
  static void DecimateSamplesMinMax(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf,
                                    double factor);
  static void DecimateSamplesMinMax(WDL_TypedBuf<double>* buf, double factor);
  static void DecimateSamplesMinMaxFast(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf,
                                        double factor);
  static void DecimateSamplesSimple(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf,
                                    double factor);
  static void DecimateSamplesSimple(WDL_TypedBuf<double>* buf, double factor);
  // A step below 1 leaves the buffer unchanged.
  static void DecimateStep(WDL_TypedBuf<double>* buf, int step);

  // Search: -1 when no value of xs exceeds x.
  static int FindValueIndex(double x, const WDL_TypedBuf<double>& xs, double* t);
  // Only the pairs that both xs and ys hold take part; with none the answer is 0.
  static double FindMatchingValueSorted(double x, const WDL_TypedBuf<double>& xs,
                                        const WDL_TypedBuf<double>& ys);
  static double FindMatchingValue(double x, const WDL_TypedBuf<double>& xs, const WDL_TypedBuf<double>& ys);
  // ys may be null; a ys shorter than xs leaves both unsorted.
  static void SortXY(WDL_TypedBuf<double>* xs, WDL_TypedBuf<double>* ys);
  static bool PairLess(const std::pair<double, double>& a, const std::pair<double, double>& b);

  // Envelopes. A one-sample signal has the envelope 0.
  static void ComputeEnvelope(const WDL_TypedBuf<double>& signal, WDL_TypedBuf<double>* envelope,
                              bool extendEnd);
  // A window the smoother refuses (below 2, or longer than the signal)
  // leaves the magnitudes unsmoothed.
  static void ComputeEnvelopeSmooth(const WDL_TypedBuf<double>& signal, WDL_TypedBuf<double>* envelope,
                                    bool extendEnd, double smoothFactor);
  static void ComputeEnvelopeSmooth2(const WDL_TypedBuf<double>& signal, WDL_TypedBuf<double>* envelope,
                                     double smoothFactor);

  // A value is defined when it is greater than undefinedValue.
  static void FillMissingValues(WDL_TypedBuf<double>* buf, bool extendBounds, double undefinedValue);
  static void FillMissingValues2(WDL_TypedBuf<double>* buf, bool extendBounds, double undefinedValue);

  // startIdx is clamped to [0, n/2].
  static void DivideByEnvelope(WDL_TypedBuf<double>* buf, const WDL_TypedBuf<double>& envelope, int startIdx);
  static void ApplyExpWarp(WDL_TypedBuf<double>* buf, double shape);

  static void SmoothByWindow(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf,
                             const WDL_TypedBuf<double>& window);
  static void SmoothByWindow(WDL_TypedBuf<double>* buf, const WDL_TypedBuf<double>& window);
  static void SmoothDataPyramid(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf, int numLevels);
  static void ApplyMinFilter(WDL_TypedBuf<double>* buf, int windowSize);
  static void ApplyMaxFilter(WDL_TypedBuf<double>* buf, int windowSize);
  static void FixSign(WDL_TypedBuf<double>* buf, bool positive);

  // Frame-to-frame smoothing: prevBuf carries the previous frame and must
  // hold as many values as buf, else nothing happens.
  static void SmoothOnePole(WDL_TypedBuf<double>* buf, WDL_TypedBuf<double>* prevBuf, double smoothFactor);
  static void SmoothOnePole(ChannelBufferList* bufs, ChannelBufferList* prevBufs, double smoothFactor);
  static void SmoothMax(WDL_TypedBuf<double>* buf, WDL_TypedBuf<double>* prevBuf, double smoothFactor);

  static void FindLocalMaxima(const WDL_TypedBuf<double>& buf, WDL_TypedBuf<double>* maxima);
  static void FindLocalMaxima(WDL_TypedBuf<double>* buf);
  static void FindLocalMinima(const WDL_TypedBuf<double>& buf, WDL_TypedBuf<double>* minima,
                              double fillValue);
  static void ComputeDerivative(const WDL_TypedBuf<double>& buf, WDL_TypedBuf<double>* result);
  static void ComputeDerivative(WDL_TypedBuf<double>* buf);
};
