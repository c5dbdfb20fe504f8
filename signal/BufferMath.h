/*
 * Operates on sample arrays without keeping anything between calls: the class has no fields, so
 * all a call needs comes in through its arguments and its output leaves through a non-const
 * pointer. In-place calls can be chained on one buffer, each reading what the last one wrote, so
 * their order counts: with the value 1, AddValue 2 then MultValue 3 gives 9, while the reverse
 * gives 5. Since the functions return void, a failed resize shows only in the size of the result
 * buffer, which callers must compare with the input size before they index it.
 */
#pragma once

#include <vector>

#include "platform/wdl/heapbuf.h"
#include "signal/BufferTypes.h"

// Element-wise operations on sample buffers. Result buffers come first (the
// two checked forms excepted), are resized to the named input and end empty
// when they cannot be resized; in-place forms keep the size.
class BufferMath {
 public:
  BufferMath() = delete;

  // In place, with a constant.
  static void ComputeSquare(WDL_TypedBuf<double>* buf);
  static void AddValue(WDL_TypedBuf<double>* buf, double value);
  static void MultValue(WDL_TypedBuf<double>* buf, double value);
  // The pointer type picks the overload. A plain double* carries no length, so nFrames must not
  // exceed the elements behind it.
  static void MultValue(double* buf, int nFrames, double value);
  static void ApplyPow(WDL_TypedBuf<double>* buf, double exponent);
  static void ApplyInvPow(WDL_TypedBuf<double>* buf, double exponent);
  static void ApplyInvPowSigned(WDL_TypedBuf<double>* buf, double exponent);
  static void ApplySqrt(WDL_TypedBuf<double>* buf);
  static void ComputeAbs(WDL_TypedBuf<double>* buf);
  static void Round(double* buf, int nFrames, int precision);

  // With a second buffer.
  static void AddBuffersChecked(const WDL_TypedBuf<double>& buf0, const WDL_TypedBuf<double>& buf1,
                                WDL_TypedBuf<double>* result);
  static void MultBuffersChecked(const WDL_TypedBuf<double>& buf0, const WDL_TypedBuf<double>& buf1,
                                 WDL_TypedBuf<double>* result);
  static void AddValues(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf0,
                        const WDL_TypedBuf<double>& buf1);
  // The size of buf is the only length at hand here, so values must hold at least that many
  // elements.
  static void AddValues(WDL_TypedBuf<double>* buf, const double* values);
  // Over the shorter of the two sizes.
  static void AddValues(WDL_TypedBuf<double>* buf, const WDL_TypedBuf<double>& values);
  static void AddValues2(WDL_TypedBuf<double>* buf, const WDL_TypedBuf<double>& values);
  static void SubtractValues(WDL_TypedBuf<double>* buf, const WDL_TypedBuf<double>& values);
  static void MultValues(WDL_TypedBuf<double>* buf, const WDL_TypedBuf<double>& values);
  // Only for equal sizes.
  static void MultValues2(WDL_TypedBuf<double>* buf, const WDL_TypedBuf<double>& values);
  static void MultValuesResample(WDL_TypedBuf<double>* buf, const WDL_TypedBuf<double>& values);
  static void ComputeDiff(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf0,
                          const WDL_TypedBuf<double>& buf1);
  static void ComputeDiff(WDL_TypedBuf<FftComplex>* result, const WDL_TypedBuf<FftComplex>& buf0,
                          const WDL_TypedBuf<FftComplex>& buf1);
  // Both inputs must be vectors, as no overload pairs a vector with a heap buffer; the result is a
  // heap buffer all the same.
  static void ComputeDiff(WDL_TypedBuf<FftComplex>* result, const std::vector<FftComplex>& buf0,
                          const std::vector<FftComplex>& buf1);
  static void ComputeDiff2(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf0,
                           const WDL_TypedBuf<double>& buf1);
  static void AverageValues(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf0,
                            const WDL_TypedBuf<double>& buf1);
  static void AverageValues(WDL_TypedBuf<double>* result, const ChannelBufferList& bufs);
  static void MultRatioClamped(WDL_TypedBuf<double>* buf, const WDL_TypedBuf<double>& num,
                               const WDL_TypedBuf<double>& denom);

  // Clipping and thresholds, in place.
  static void ClipMax(WDL_TypedBuf<double>* buf, double maxValue);
  static void ClipMax2(WDL_TypedBuf<double>* buf, double maxValue);
  static void ClipMin(WDL_TypedBuf<double>* buf, double minValue);
  static void ClipSymmetric(WDL_TypedBuf<double>* buf, double maxValue);
  static void Clip(WDL_TypedBuf<double>* buf, double minValue, double maxValue);
  static void ThresholdMin(WDL_TypedBuf<double>* buf, double threshold);
  static void ThresholdMinRel(WDL_TypedBuf<double>* buf, double ratio);
  static void ReplaceValue(WDL_TypedBuf<double>* buf, double srcValue, double dstValue);

  // Interpolation.
  static void Interp(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf0,
                     const WDL_TypedBuf<double>& buf1, double t);
  static void Interp(WDL_TypedBuf<FftComplex>* result, const WDL_TypedBuf<FftComplex>& buf0,
                     const WDL_TypedBuf<FftComplex>& buf1, double t);
  // No length travels with these three arrays and none can be resized, so each needs room for
  // nFrames elements before the call.
  static void Interp(double* result, const double* buf0, const double* buf1, int nFrames, double t);
  // Corners (u, v) = (0, 0), (0, 1), (1, 0), (1, 1) in that order.
  static void Interp2D(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double> bufs[4], double u, double v);

  // Gains and fades; positions are fractions of the buffer length.
  static void ApplyGainRamp(WDL_TypedBuf<double>* buf, double startGain, double endGain);
  // result is a plain array that cannot be resized here, so the caller allocates it first. With
  // 1000 samples, positions 0.25 and 0.5 stand for samples 250 and 500.
  static void Fade(const WDL_TypedBuf<double>& buf0, const WDL_TypedBuf<double>& buf1, double* result,
                   double fadeStartPos, double fadeEndPos);
  static void Fade(WDL_TypedBuf<double>* buf, double fadeStartPos, double fadeEndPos, bool fadeIn);
  static void Fade(double* buf, int nFrames, double fadeStartPos, double fadeEndPos, bool fadeIn);
  // The first five parameters match the shorter two-buffer form, so leaving out startT and endT
  // compiles and silently selects that one.
  static void Fade(const WDL_TypedBuf<double>& buf0, const WDL_TypedBuf<double>& buf1, double* result,
                   double fadeStartPos, double fadeEndPos, double startT, double endT);
  // fadeIn sits between two pairs of doubles, and C++ converts between double and bool implicitly.
  // Arguments in the wrong order can therefore still compile: 0.5 passed as fadeIn becomes true.
  static void FadeRange(WDL_TypedBuf<double>* buf0, const WDL_TypedBuf<double>& buf1, double fadeStartPos,
                        double fadeEndPos, bool fadeIn, double startPos, double endPos);
  // Takes sample indexes, unlike the fades that take fractions. A fraction such as 0.5 would be
  // converted to index 0.
  static void FadeOut(WDL_TypedBuf<double>* buf, int startIdx, int endIdx);
  static void CrossFadeTwoSided(WDL_TypedBuf<double>* buf0, const WDL_TypedBuf<double>& buf1,
                                double fadeStartPos, double fadeEndPos);
  static void CrossFadeTwoSided(double* buf0, const double* buf1, int nFrames, double fadeStartPos,
                                double fadeEndPos);

  // Amplitude and decibels, value by value as the scalar conversions.
  static void AmpToDB(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& amps, double eps,
                      double minDB);
  // No threshold: 0 gives minus infinity.
  static void AmpToDB(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& amps);
  // Overwrites the amplitudes; use a form with a separate result when they are needed afterwards.
  static void AmpToDB(WDL_TypedBuf<double>* buf, double eps, double minDB);
  static void AmpToNormDB(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& amps, double eps,
                          double minDB);
  static void AmpToNormDB(WDL_TypedBuf<double>* buf, double eps, double minDB);
  static void DBToAmp(WDL_TypedBuf<double>* buf);
  // eps and minDB are stored nowhere, so the caller has to carry the pair given to AmpToNormDB
  // over to this call.
  static void NormDBToAmp(WDL_TypedBuf<double>* buf, double eps, double minDB);
};
