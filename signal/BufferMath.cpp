/*
 * Does sample-by-sample arithmetic on buffers: gains, powers, sums, differences, limits, blends,
 * fades and decibel conversions. Operations on one buffer mostly hand a small function to
 * MapInPlace, while those with a separate output go through FillResult, which sizes the output
 * first. The fades turn an index into a weight with FadeT and differ in what they do with that
 * weight. No state is kept between calls. Many functions take their length from one input and read
 * the others up to that length without checking, so the caller must supply inputs that are long
 * enough.
 */
#include "signal/BufferMath.h"

#include <climits>
#include <cmath>

#include "signal/BufferEdit.h"
#include "signal/BufferStats.h"
#include "signal/MathUtils.h"

namespace {

// An absolute distance, not a relative one. Above 8, neighbouring doubles lie more than 1e-15
// apart, so there ReplaceValue matches equal values only.
constexpr double kMatchTolerance = 1e-15;
// Both sides of a ratio must exceed this, which rules out zero and negative values as well as tiny
// ones.
constexpr double kRatioFloor = 1e-15;

// Resizes an output to size; an output that cannot take that size ends empty.
template <class T>
bool ResizeOrEmpty(WDL_TypedBuf<T>* buf, int size) {
  // Success is judged by the size the buffer reports afterwards. Emptying it on failure keeps old
  // values from being taken for a result.
  buf->Resize(size);
  if (buf->GetSize() == size) return true;
  buf->Resize(0);
  return false;
}

// f receives each value by copy and its return value is stored, so the size never changes and
// nothing is allocated. An empty buffer runs no steps.
template <class F>
void MapInPlace(WDL_TypedBuf<double>* buf, F f) {
  double* x = buf->Get();
  for (int i = 0; i < buf->GetSize(); i++) x[i] = f(x[i]);
}

// result takes the size n and result[i] = f(i); the data pointers are taken
// after the resize, so the result may be one of the inputs.
template <class T, class F>
void FillResult(WDL_TypedBuf<T>* result, int n, F f) {
  if (!ResizeOrEmpty(result, n)) return;
  // The callers' functions fetch their input pointers inside f, after the resize, and read only
  // index i. Overwriting value i therefore cannot disturb a later step when the result is also an
  // input.
  for (int i = 0; i < n; i++) result->Get()[i] = f(i);
}

// 0 before the fade, 1 from its end on, linear in between; a fade of zero
// length is a step.
double FadeT(int index, double fadeStartPos, double fadeEndPos, double scale) {
  // Positions are fractions that scale turns into indices. With scale 10, start 0.2 and end 0.6
  // the fade covers indices 2 to 6: index 1 gives 0, index 4 gives (4 - 2) / 4 = 0.5, and index 6
  // onwards gives 1.
  const double i = index;
  const double lo = scale * fadeStartPos;
  const double hi = scale * fadeEndPos;
  const double span = (fadeEndPos - fadeStartPos) * scale;
  // When lo equals hi this test cannot hold, so the division by a zero span is never reached.
  if (lo <= i && i < hi) return (i - lo) / span;
  if (i >= hi) return 1.0;
  return 0.0;
}

void FadeGain(double* buf, int nFrames, double fadeStartPos, double fadeEndPos, bool fadeIn) {
  for (int i = 0; i < nFrames; i++) {
    // Scaling by nFrames - 1 places position 1.0 exactly on the last sample. A single sample has
    // scale 0 and gets t = 1, so a fade-in keeps it and a fade-out silences it.
    const double t = FadeT(i, fadeStartPos, fadeEndPos, nFrames - 1);
    buf[i] *= fadeIn ? t : 1.0 - t;
  }
}

// Leads from buf0 into buf1 during the first half and back to buf0 during the second. With 11
// frames and a fade from 0 to 0.4, index 2 is an even mix, indices 4 to 6 are buf1 alone, index 8
// is an even mix again and index 10 is buf0 alone.
void CrossFadeTwoSidedRaw(double* buf0, const double* buf1, int nFrames, double fadeStartPos,
                          double fadeEndPos) {
  // Rounds down, so the middle sample of an odd count belongs to the second half: 11 frames split
  // into 5 and 6.
  const int half = static_cast<int>(nFrames * 0.5);
  for (int i = 0; i < half; i++) {
    const double t = FadeT(i, fadeStartPos, fadeEndPos, nFrames - 1);
    buf0[i] = buf0[i] * (1.0 - t) + buf1[i] * t;
  }
  for (int i = half; i < nFrames; i++) {
    // The fade positions are mirrored around the centre, and t now weights buf0 instead of buf1.
    const double t = FadeT(i, 1.0 - fadeEndPos, 1.0 - fadeStartPos, nFrames - 1);
    buf0[i] = buf1[i] * (1.0 - t) + buf0[i] * t;
  }
}

double Clamp01(double x) {
  if (x < 0.0) x = 0.0;
  if (x > 1.0) x = 1.0;
  return x;
}

}  // namespace

void BufferMath::ComputeSquare(WDL_TypedBuf<double>* buf) {
  MapInPlace(buf, [](double x) { return x * x; });
}

void BufferMath::AddValue(WDL_TypedBuf<double>* buf, double value) {
  MapInPlace(buf, [value](double x) { return x + value; });
}

void BufferMath::MultValue(WDL_TypedBuf<double>* buf, double value) {
  MultValue(buf->Get(), buf->GetSize(), value);
}

void BufferMath::MultValue(double* buf, int nFrames, double value) {
  for (int i = 0; i < nFrames; i++) buf[i] *= value;
}

void BufferMath::ApplyPow(WDL_TypedBuf<double>* buf, double exponent) {
  MapInPlace(buf, [exponent](double x) { return std::pow(x, exponent); });
}

void BufferMath::ApplyInvPow(WDL_TypedBuf<double>* buf, double exponent) {
  const double inv = 1.0 / exponent;
  MapInPlace(buf, [inv](double x) { return std::pow(x, inv); });
}

void BufferMath::ApplyInvPowSigned(WDL_TypedBuf<double>* buf, double exponent) {
  const double inv = 1.0 / exponent;
  // pow of a negative base with a fractional exponent is NaN, so the root is taken of the
  // magnitude and the sign put back: -8 with exponent 3 gives about -2.
  MapInPlace(buf, [inv](double x) { return x < 0.0 ? -std::pow(-x, inv) : std::pow(x, inv); });
}

void BufferMath::ApplySqrt(WDL_TypedBuf<double>* buf) {
  // Zero and negative values pass through unchanged, so -4 stays -4 instead of turning into NaN.
  MapInPlace(buf, [](double x) { return x > 0.0 ? std::sqrt(x) : x; });
}

void BufferMath::ComputeAbs(WDL_TypedBuf<double>* buf) {
  MapInPlace(buf, [](double x) { return std::fabs(x); });
}

void BufferMath::Round(double* buf, int nFrames, int precision) {
  for (int i = 0; i < nFrames; i++) buf[i] = MathUtils::Round(buf[i], precision);
}

void BufferMath::AddBuffersChecked(const WDL_TypedBuf<double>& buf0, const WDL_TypedBuf<double>& buf1,
                                   WDL_TypedBuf<double>* result) {
  // A size mismatch leaves result as it was, neither resized nor emptied, so the caller may still
  // see its earlier contents.
  if (buf0.GetSize() != buf1.GetSize()) return;
  FillResult(result, buf0.GetSize(), [&](int i) { return buf0.Get()[i] + buf1.Get()[i]; });
}

void BufferMath::MultBuffersChecked(const WDL_TypedBuf<double>& buf0, const WDL_TypedBuf<double>& buf1,
                                    WDL_TypedBuf<double>* result) {
  if (buf0.GetSize() != buf1.GetSize()) return;
  FillResult(result, buf0.GetSize(), [&](int i) { return buf0.Get()[i] * buf1.Get()[i]; });
}

void BufferMath::AddValues(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf0,
                           const WDL_TypedBuf<double>& buf1) {
  // The length comes from buf0 alone; buf1 must hold at least as many values.
  FillResult(result, buf0.GetSize(), [&](int i) { return buf0.Get()[i] + buf1.Get()[i]; });
}

void BufferMath::AddValues(WDL_TypedBuf<double>* buf, const double* values) {
  double* x = buf->Get();
  for (int i = 0; i < buf->GetSize(); i++) x[i] = values[i] + x[i];
}

void BufferMath::AddValues(WDL_TypedBuf<double>* buf, const WDL_TypedBuf<double>& values) {
  // Only the common length is added; values of buf beyond the end of values stay as they are.
  const int n = buf->GetSize() < values.GetSize() ? buf->GetSize() : values.GetSize();
  double* x = buf->Get();
  const double* v = values.Get();
  for (int i = 0; i < n; i++) x[i] = x[i] + v[i];
}

// Unlike the AddValues overload that stops at the shorter buffer, this one runs over the whole of
// buf, so values must be at least as long. SubtractValues and MultValues need the same.
void BufferMath::AddValues2(WDL_TypedBuf<double>* buf, const WDL_TypedBuf<double>& values) {
  double* x = buf->Get();
  const double* v = values.Get();
  for (int i = 0; i < buf->GetSize(); i++) x[i] = x[i] + v[i];
}

void BufferMath::SubtractValues(WDL_TypedBuf<double>* buf, const WDL_TypedBuf<double>& values) {
  double* x = buf->Get();
  const double* v = values.Get();
  for (int i = 0; i < buf->GetSize(); i++) x[i] = x[i] - v[i];
}

void BufferMath::MultValues(WDL_TypedBuf<double>* buf, const WDL_TypedBuf<double>& values) {
  double* x = buf->Get();
  const double* v = values.Get();
  for (int i = 0; i < buf->GetSize(); i++) x[i] = v[i] * x[i];
}

void BufferMath::MultValues2(WDL_TypedBuf<double>* buf, const WDL_TypedBuf<double>& values) {
  if (buf->GetSize() != values.GetSize()) return;
  double* x = buf->Get();
  const double* v = values.Get();
  for (int i = 0; i < buf->GetSize(); i++) x[i] = x[i] * v[i];
}

void BufferMath::MultValuesResample(WDL_TypedBuf<double>* buf, const WDL_TypedBuf<double>& values) {
  const int n = buf->GetSize();
  const int valueCount = values.GetSize();
  if (n == 0) return;
  // Stretches or thins values to the length of buf without interpolating. Four values over eight
  // samples give r = 0.5 and the indices 0, 0, 1, 1, 2, 2, 3, 3; eight over four give 0, 2, 4, 6.
  const double r = static_cast<double>(valueCount) / static_cast<double>(n);
  double* x = buf->Get();
  const double* v = values.Get();
  for (int i = 0; i < n; i++) {
    const int j = static_cast<int>(i * r);
    // Keeps rounding in i * r from reaching past the end. It also makes an empty values leave buf
    // unchanged, since j is then 0 and valueCount is 0.
    if (j < valueCount) x[i] *= v[j];
  }
}

void BufferMath::ComputeDiff(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf0,
                             const WDL_TypedBuf<double>& buf1) {
  // The order is second minus first: {1, 2} and {5, 5} give {4, 3}. The other ComputeDiff
  // overloads and ComputeDiff2 keep this sign.
  FillResult(result, buf0.GetSize(), [&](int i) { return buf1.Get()[i] - buf0.Get()[i]; });
}

void BufferMath::ComputeDiff(WDL_TypedBuf<FftComplex>* result, const WDL_TypedBuf<FftComplex>& buf0,
                             const WDL_TypedBuf<FftComplex>& buf1) {
  FillResult(result, buf0.GetSize(), [&](int i) {
    const FftComplex& a = buf0.Get()[i];
    const FftComplex& b = buf1.Get()[i];
    return FftComplex{b.re - a.re, b.im - a.im};
  });
}

void BufferMath::ComputeDiff(WDL_TypedBuf<FftComplex>* result, const std::vector<FftComplex>& buf0,
                             const std::vector<FftComplex>& buf1) {
  // A list longer than any buffer can hold is an output that cannot be sized.
  if (buf0.size() > static_cast<size_t>(INT_MAX)) {
    result->Resize(0);
    return;
  }
  FillResult(result, static_cast<int>(buf0.size()), [&](int i) {
    return FftComplex{buf1[i].re - buf0[i].re, buf1[i].im - buf0[i].im};
  });
}

void BufferMath::ComputeDiff2(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf0,
                              const WDL_TypedBuf<double>& buf1) {
  // The length comes from buf1 here, whereas ComputeDiff takes it from buf0.
  FillResult(result, buf1.GetSize(), [&](int i) { return buf1.Get()[i] - buf0.Get()[i]; });
}

void BufferMath::AverageValues(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf0,
                               const WDL_TypedBuf<double>& buf1) {
  FillResult(result, buf0.GetSize(), [&](int i) { return (buf0.Get()[i] + buf1.Get()[i]) * 0.5; });
}

void BufferMath::AverageValues(WDL_TypedBuf<double>* result, const ChannelBufferList& bufs) {
  if (bufs.empty()) return;
  const double count = static_cast<double>(bufs.size());
  // The first buffer sets the length, so the others must be at least that long. An empty list has
  // returned already, leaving result untouched and avoiding a division by zero.
  FillResult(result, bufs[0].GetSize(), [&](int i) {
    double sum = 0.0;
    for (const WDL_TypedBuf<double>& buf : bufs) sum += buf.Get()[i];
    return sum / count;
  });
}

void BufferMath::MultRatioClamped(WDL_TypedBuf<double>* buf, const WDL_TypedBuf<double>& num,
                                  const WDL_TypedBuf<double>& denom) {
  double* x = buf->Get();
  const double* nu = num.Get();
  const double* de = denom.Get();
  for (int i = 0; i < buf->GetSize(); i++) {
    // A ratio that cannot be formed counts as 0 and silences the sample instead of producing an
    // infinity. Otherwise x = 0.5 with num 3 and denom 1 gives 1.5, which is then limited to 1.
    const double r = (nu[i] > kRatioFloor && de[i] > kRatioFloor) ? nu[i] / de[i] : 0.0;
    double y = x[i] * r;
    if (y > 1.0) y = 1.0;
    if (y < -1.0) y = -1.0;
    x[i] = y;
  }
}

void BufferMath::ClipMax(WDL_TypedBuf<double>* buf, double maxValue) {
  MapInPlace(buf, [maxValue](double x) { return x > maxValue ? maxValue : x; });
}

void BufferMath::ClipMax2(WDL_TypedBuf<double>* buf, double maxValue) { ClipMax(buf, maxValue); }

void BufferMath::ClipMin(WDL_TypedBuf<double>* buf, double minValue) {
  MapInPlace(buf, [minValue](double x) { return x < minValue ? minValue : x; });
}

void BufferMath::ClipSymmetric(WDL_TypedBuf<double>* buf, double maxValue) {
  MapInPlace(buf, [maxValue](double x) {
    if (x > maxValue) x = maxValue;
    if (x < -maxValue) x = -maxValue;
    return x;
  });
}

void BufferMath::Clip(WDL_TypedBuf<double>* buf, double minValue, double maxValue) {
  MapInPlace(buf, [minValue, maxValue](double x) {
    MathUtils::Clip(&x, minValue, maxValue);
    return x;
  });
}

void BufferMath::ThresholdMin(WDL_TypedBuf<double>* buf, double threshold) {
  // The comparison is signed, not by magnitude: with a threshold of 0.1, a value of -5 also
  // becomes 0.
  MapInPlace(buf, [threshold](double x) { return x < threshold ? 0.0 : x; });
}

void BufferMath::ThresholdMinRel(WDL_TypedBuf<double>* buf, double ratio) {
  // The threshold is computed before any value changes, so it stays fixed for the pass. A maximum
  // of 2 and a ratio of 0.1 clear everything below 0.2.
  ThresholdMin(buf, BufferStats::FindMaxValue(*buf) * ratio);
}

void BufferMath::ReplaceValue(WDL_TypedBuf<double>* buf, double srcValue, double dstValue) {
  MapInPlace(buf, [=](double x) { return std::fabs(x - srcValue) < kMatchTolerance ? dstValue : x; });
}

void BufferMath::Interp(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf0,
                        const WDL_TypedBuf<double>& buf1, double t) {
  // t is not limited to 0..1; a value outside that range extrapolates beyond the two inputs.
  FillResult(result, buf0.GetSize(), [&](int i) { return buf0.Get()[i] * (1.0 - t) + buf1.Get()[i] * t; });
}

void BufferMath::Interp(WDL_TypedBuf<FftComplex>* result, const WDL_TypedBuf<FftComplex>& buf0,
                        const WDL_TypedBuf<FftComplex>& buf1, double t) {
  FillResult(result, buf0.GetSize(), [&](int i) {
    const FftComplex& a = buf0.Get()[i];
    const FftComplex& b = buf1.Get()[i];
    return FftComplex{a.re * (1.0 - t) + b.re * t, a.im * (1.0 - t) + b.im * t};
  });
}

void BufferMath::Interp(double* result, const double* buf0, const double* buf1, int nFrames, double t) {
  for (int i = 0; i < nFrames; i++) result[i] = buf0[i] * (1.0 - t) + buf1[i] * t;
}

// The four buffers are the corners of a square: u leads from 0 to 2 and from 1 to 3, then v leads
// from the first blend to the second. With u = v = 0.5 each corner weighs 0.25.
void BufferMath::Interp2D(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double> bufs[4], double u,
                          double v) {
  WDL_TypedBuf<double> a;
  WDL_TypedBuf<double> b;
  Interp(&a, bufs[0], bufs[2], u);
  Interp(&b, bufs[1], bufs[3], u);
  Interp(result, a, b, v);
}

void BufferMath::ApplyGainRamp(WDL_TypedBuf<double>* buf, double startGain, double endGain) {
  const int n = buf->GetSize();
  // Dividing by n - 1 makes the last sample receive endGain: 0 to 1 over five samples steps by
  // 0.25. A single sample has no step and gets startGain.
  const double step = n >= 2 ? (endGain - startGain) / (n - 1) : 0.0;
  double gain = startGain;
  double* x = buf->Get();
  for (int i = 0; i < n; i++) {
    x[i] *= gain;
    gain += step;
  }
}

void BufferMath::Fade(const WDL_TypedBuf<double>& buf0, const WDL_TypedBuf<double>& buf1, double* result,
                      double fadeStartPos, double fadeEndPos) {
  const int n = buf0.GetSize();
  const double* x0 = buf0.Get();
  const double* x1 = buf1.Get();
  for (int i = 0; i < n; i++) {
    const double t = FadeT(i, fadeStartPos, fadeEndPos, n - 1);
    result[i] = x0[i] * (1.0 - t) + x1[i] * t;
  }
}

void BufferMath::Fade(WDL_TypedBuf<double>* buf, double fadeStartPos, double fadeEndPos, bool fadeIn) {
  FadeGain(buf->Get(), buf->GetSize(), fadeStartPos, fadeEndPos, fadeIn);
}

void BufferMath::Fade(double* buf, int nFrames, double fadeStartPos, double fadeEndPos, bool fadeIn) {
  FadeGain(buf, nFrames, fadeStartPos, fadeEndPos, fadeIn);
}

void BufferMath::Fade(const WDL_TypedBuf<double>& buf0, const WDL_TypedBuf<double>& buf1, double* result,
                      double fadeStartPos, double fadeEndPos, double startT, double endT) {
  const int n = buf0.GetSize();
  const double* x0 = buf0.Get();
  const double* x1 = buf1.Get();
  for (int i = 0; i < n; i++) {
    // The weight runs from startT before the fade to endT after it; with 0.2 and 0.8, the midpoint
    // of the fade gives 0.5. Positions are scaled by n here, not n - 1.
    const double w = FadeT(i, fadeStartPos, fadeEndPos, n) * (endT - startT) + startT;
    result[i] = x0[i] * (1.0 - w) + x1[i] * w;
  }
}

void BufferMath::FadeRange(WDL_TypedBuf<double>* buf0, const WDL_TypedBuf<double>& buf1, double fadeStartPos,
                           double fadeEndPos, bool fadeIn, double startPos, double endPos) {
  const int n = buf0->GetSize();
  // startPos and endPos choose which samples are written, while the fade positions still refer to
  // the whole buffer. Clamping keeps both indices within 0..n, and a start at or after the end
  // writes nothing.
  const int i0 = static_cast<int>(Clamp01(startPos) * n);
  const int i1 = static_cast<int>(Clamp01(endPos) * n);
  double* x0 = buf0->Get();
  const double* x1 = buf1.Get();
  for (int i = i0; i < i1; i++) {
    const double t = FadeT(i, fadeStartPos, fadeEndPos, n - 1);
    x0[i] = fadeIn ? x0[i] * (1.0 - t) + x1[i] * t : x0[i] * t + x1[i] * (1.0 - t);
  }
}

void BufferMath::FadeOut(WDL_TypedBuf<double>* buf, int startIdx, int endIdx) {
  const int n = buf->GetSize();
  const int s = startIdx > 0 ? startIdx : 0;
  const int e = endIdx < n ? endIdx : n - 1;
  // Also keeps e - s above zero for the division below. Both ends belong to the ramp: indices 2 to
  // 6 get the gains 1, 0.75, 0.5, 0.25 and 0, and samples after index 6 are not touched.
  if (n == 0 || s >= e) return;
  double* x = buf->Get();
  for (int i = s; i <= e; i++) x[i] *= 1.0 - static_cast<double>(i - s) / (e - s);
}

void BufferMath::CrossFadeTwoSided(WDL_TypedBuf<double>* buf0, const WDL_TypedBuf<double>& buf1,
                                   double fadeStartPos, double fadeEndPos) {
  CrossFadeTwoSidedRaw(buf0->Get(), buf1.Get(), buf0->GetSize(), fadeStartPos, fadeEndPos);
}

void BufferMath::CrossFadeTwoSided(double* buf0, const double* buf1, int nFrames, double fadeStartPos,
                                   double fadeEndPos) {
  // Raw arrays may overlap: the steps run on copies of both, so an index never
  // reads a sample that an earlier index has already faded.
  WDL_TypedBuf<double> copy0;
  WDL_TypedBuf<double> copy1;
  // If either copy cannot be made, buf0 keeps its samples, because it is written only once the
  // whole fade is done.
  if (!copy0.Add(buf0, nFrames) || !copy1.Add(buf1, nFrames)) return;
  CrossFadeTwoSidedRaw(copy0.Get(), copy1.Get(), nFrames, fadeStartPos, fadeEndPos);
  BufferEdit::CopyBuf(buf0, copy0);
}

void BufferMath::AmpToDB(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& amps, double eps,
                         double minDB) {
  FillResult(result, amps.GetSize(), [&](int i) { return MathUtils::AmpToDB(amps.Get()[i], eps, minDB); });
}

void BufferMath::AmpToDB(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& amps) {
  // No eps or minDB applies in this overload, so a zero sample yields an infinite value from the
  // logarithm.
  FillResult(result, amps.GetSize(),
             [&](int i) { return std::log(std::fabs(amps.Get()[i])) * MathUtils::kDBFactor; });
}

void BufferMath::AmpToDB(WDL_TypedBuf<double>* buf, double eps, double minDB) {
  MapInPlace(buf, [=](double x) { return MathUtils::AmpToDB(x, eps, minDB); });
}

void BufferMath::AmpToNormDB(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& amps, double eps,
                             double minDB) {
  FillResult(result, amps.GetSize(),
             [&](int i) { return MathUtils::AmpToNormDB(amps.Get()[i], eps, minDB); });
}

void BufferMath::AmpToNormDB(WDL_TypedBuf<double>* buf, double eps, double minDB) {
  // Value by value, so no temporary copy is needed and nothing can fail.
  MapInPlace(buf, [=](double x) { return MathUtils::AmpToNormDB(x, eps, minDB); });
}

void BufferMath::DBToAmp(WDL_TypedBuf<double>* buf) {
  // The exponential is positive for finite levels in the normal range, so a sign lost in a
  // conversion to decibels does not come back; a level of 0 gives 1.
  MapInPlace(buf, [](double x) { return std::exp(x * MathUtils::kAmpFactor); });
}

void BufferMath::NormDBToAmp(WDL_TypedBuf<double>* buf, double eps, double minDB) {
  MapInPlace(buf, [=](double x) { return MathUtils::NormDBToAmp(x, eps, minDB); });
}
