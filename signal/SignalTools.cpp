/*
 * Shrinks, searches, smooths and reshapes sample buffers, keeping no state between calls:
 * smoothers that need history take the previous buffer from the caller and write the new one back.
 * The public methods check sizes and hand the work to the helpers in the unnamed namespace, which
 * share one loop per family, such as the accumulator decimators or the two gap fillers. Methods
 * that write while still reading neighbours work from a copy, so their in-place forms just pass
 * the same buffer twice. When a result cannot be sized, the methods that resize it stop before
 * writing any sample.
 */
#include "signal/SignalTools.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "signal/BufferEdit.h"
#include "signal/BufferStats.h"
#include "signal/CMA2Smoother.h"

namespace {

// Where the window filters' searches start: a window with no sample in
// range leaves these values.
constexpr double kMinFilterStart = 1e16;
constexpr double kMaxFilterStart = -1e16;

// The number of values a decimation by factor keeps; 0 for factors that are
// not positive numbers.
long long DecimatedSize(int n, double factor) {
  // Truncation drops a partial last bucket: 10 samples at 0.25 give 2.5, so 2 values. The test
  // below is negated so that NaN also ends as 0.
  const double m = std::trunc(n * factor);
  if (!(m > 0.0)) return 0;
  // Anything too large for an int becomes INT_MAX + 1, a mark that the resize helper turns into an
  // empty buffer; converting the huge double directly would be undefined.
  return m > INT_MAX ? static_cast<long long>(INT_MAX) + 1 : static_cast<long long>(m);
}

// Callers compare the resulting size with the one they asked for, and that comparison is how they
// learn that the resize did not happen.
void ResizeKeepingZeroGrowth(WDL_TypedBuf<double>* result, long long size) {
  if (size > INT_MAX) {
    result->Resize(0);
    return;
  }
  BufferEdit::ResizeFillZeros(result, static_cast<int>(size));
}

// The frame shared by the accumulator decimators: a Bucket takes samples
// (Add) and gives its value when the accumulator completes a bucket (Emit).
template <class Bucket>
void DecimateByAccumulator(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf, double factor,
                           Bucket bucket) {
  const int n = buf.GetSize();
  // An empty input leaves result as it was; it is not emptied.
  if (n == 0) return;
  // This never upsamples: a factor of 1 or more is a plain copy.
  if (factor >= 1.0) {
    if (result != &buf) BufferEdit::SetBuf(result, buf.Get(), n);
    return;
  }
  const WDL_TypedBuf<double> input = buf;  // result may be buf itself
  const long long m = DecimatedSize(n, factor);
  ResizeKeepingZeroGrowth(result, m);
  if (result->GetSize() != m) return;
  double accum = 0.0;
  int j = 0;
  // The bound on j is needed because rounding in accum may complete a bucket at a slightly
  // different sample than the truncated size assumes.
  for (int i = 0; i < n && j < m; i++) {
    const double sample = input.Get()[i];
    bucket.Add(sample);
    accum += factor;
    if (accum >= 1.0) {
      result->Get()[j++] = bucket.Emit(sample);
      // Subtracting 1 instead of clearing carries the remainder over, so buckets vary in length
      // but average 1 / factor. With 4 samples at 0.75, accum reaches 0.75, 1.5, 1.25 and 1.0,
      // giving the buckets {0, 1}, {2} and {3}.
      accum -= 1.0;
    } else {
      bucket.Keep();
    }
  }
}

// Compares magnitudes but keeps the signed sample, so 0.2, -0.7, 0.5 gives -0.7. On a tie the
// earlier sample stays, and a NaN never replaces the candidate.
struct LargestMagnitude {
  double candidate = 0.0;
  void Add(double sample) {
    if (std::fabs(sample) > std::fabs(candidate)) candidate = sample;
  }
  void Keep() {}
  double Emit(double) {
    const double value = candidate;
    candidate = 0.0;
    return value;
  }
};

// startValue is a floor as well as a start: a bucket with nothing above it gives startValue
// itself.
struct Maximum {
  double startValue;
  double candidate;
  explicit Maximum(double start) : startValue(start), candidate(start) {}
  void Add(double sample) {
    if (candidate < sample) candidate = sample;
  }
  void Keep() {}
  double Emit(double) {
    const double value = candidate;
    candidate = startValue;
    return value;
  }
};

// Alternates between minimum and maximum by the polarity of the last value
// written, switching after a zero crossing.
struct MinMax {
  // hi and lo are the extremes before the current sample, hiNext and loNext include it. Add
  // computes the latter, and then Keep or Emit must run to carry them over.
  double hi, lo, hiNext = 0.0, loNext = 0.0, written = 0.0, previous;
  bool crossed = true;
  explicit MinMax(double first) : hi(first), lo(first), previous(first) {}
  void Add(double f) {
    hiNext = f > hi ? f : hi;
    loNext = f < lo ? f : lo;
    // Both signs are tested strictly, so a sample of exactly 0 between -1 and 1 hides the
    // crossing.
    if ((f > 0.0 && previous < 0.0) || (f < 0.0 && previous > 0.0)) crossed = true;
    previous = f;
  }
  void Keep() {
    hi = hiNext;
    lo = loNext;
  }
  double Emit(double f) {
    // After a crossing the side opposite to the last written value is taken, otherwise the same
    // side. written starts at 0 with crossed set, so the first bucket gives its minimum. For 1, 3,
    // -2, -1 at factor 0.5 the first bucket writes 1, then the crossing from 3 to -2 makes the
    // second write -2.
    const bool takeMax = crossed ? written < 0.0 : written >= 0.0;
    if (takeMax) {
      written = hiNext;
      // Only the extreme just written restarts, from the current sample; the other keeps growing
      // across buckets until its turn comes.
      hi = f;
      lo = loNext;
    } else {
      written = loNext;
      lo = f;
      hi = hiNext;
    }
    crossed = false;
    return written;
  }
};

// Returns the index of the last entry before the first one greater than x, with *t as the fraction
// of the way to that greater entry; xs must ascend. In {0, 10, 20}, x = 12 gives index 1 and t =
// 0.2. An x below the first entry gives 0 and t = 0; an x at or past the last one, a NaN or an
// empty array gives -1.
int FindIndexIn(double x, const double* xs, int n, double* t) {
  if (t) *t = 0.0;
  int i = 0;
  while (i < n && !(xs[i] > x)) i++;
  if (i == n) return -1;
  const int k = std::max(0, i - 1);
  // The distance test covers i == k, where x lies before the first entry, as well as entries too
  // close together to divide by.
  if (t && std::fabs(xs[i] - xs[k]) > 1e-15) *t = (x - xs[k]) / (xs[i] - xs[k]);
  return k;
}

// Only xs that have a y are searched; the count of ys bounds the
// interpolation, so no xs at all still gives the first y.
double MatchSorted(double x, const double* xs, int xCount, const double* ys, int yCount) {
  if (yCount <= 0) return 0.0;
  double t = 0.0;
  int k = FindIndexIn(x, xs, std::min(xCount, yCount), &t);
  if (k < 0) {
    k = 0;
    t = 0.0;
  }
  // A single y has no right neighbour to blend with.
  if (k + 1 < yCount) return (1.0 - t) * ys[k] + t * ys[k + 1];
  return ys[k];
}

// Keeps each y with its x through the sort. Without ys the second members are 0 and only the xs
// matter.
std::vector<std::pair<double, double>> SortedPairs(const double* xs, const double* ys, int n) {
  std::vector<std::pair<double, double>> pairs(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) pairs[i] = {xs[i], ys ? ys[i] : 0.0};
  // stable_sort stays within bounds even when NaN x values break the ordering.
  std::stable_sort(pairs.begin(), pairs.end(), SignalTools::PairLess);
  return pairs;
}

// The smoothed magnitudes of signal; unsmoothed when the smoother refuses
// the window.
void SmoothedMagnitudes(const WDL_TypedBuf<double>& signal, double smoothFactor,
                        WDL_TypedBuf<double>* smoothed) {
  const int n = signal.GetSize();
  WDL_TypedBuf<double> magns;
  if (!BufferEdit::ResizeOrEmpty(&magns, n)) {
    smoothed->Resize(0);
    return;
  }
  for (int i = 0; i < n; i++) magns.Get()[i] = std::fabs(signal.Get()[i]);
  const double w = std::trunc(n * smoothFactor);
  // A negative, NaN or oversized product becomes window 0, since converting it to int would be
  // undefined.
  const int window = (w >= 0.0 && w <= INT_MAX) ? static_cast<int>(w) : 0;
  if (!CMA2Smoother::ProcessOne(magns, smoothed, window)) BufferEdit::SetBuf(smoothed, magns.Get(), n);
}

// Replaces each run of undefined values by a straight line between its defined neighbours. With
// undefinedValue 0, {2, 0, 0, 8} becomes {2, 4, 6, 8}. The fallback is where a gap at the very
// start begins when the bounds are not extended.
void FillGaps(WDL_TypedBuf<double>* buf, bool extendBounds, double undefinedValue, double fallback) {
  const int n = buf->GetSize();
  double* v = buf->Get();
  // Undefined means at or below undefinedValue, not just equal to it; NaN counts as undefined too.
  auto defined = [&](int i) { return v[i] > undefinedValue; };
  if (extendBounds) {
    int j = n - 1;
    while (j >= 1 && !defined(j)) j--;
    // The last defined value is repeated to the end. When only sample 0 is defined this does not
    // apply, and the main loop handles the rest.
    if (j >= 1) std::fill(v + j + 1, v + n, v[j]);
  }
  // This seed reaches the output only for a leading gap with extendBounds: the gap then runs from
  // the buffer's last defined value to its first, so with undefinedValue 0, {0, 0, 6, 4} becomes
  // {4, 5, 6, 4}.
  double d = fallback;
  for (int i = n - 1; i >= 0; i--) {
    if (defined(i)) {
      d = v[i];
      break;
    }
  }
  int e = 0;
  int l = 0;
  while (l < n) {
    if (defined(l)) {
      d = v[l];
      e = l++;
      continue;
    }
    // e is the last defined sample, or 0 when the buffer opens with a gap. The line is written
    // from e itself, which gives a defined sample its own value again.
    const double left = (l == 0 && !extendBounds) ? fallback : d;
    int r = e + 1;
    while (r < n && !defined(r)) r++;
    // A gap that reaches the end aims at the undefined value still stored in the last sample: with
    // undefinedValue 0 and no extension, {6, 0, 0} becomes {6, 4, 2}. The division by k puts the
    // target one step past the last sample written.
    const double right = r < n ? v[r] : (n == 1 ? fallback : v[n - 1]);
    const int k = r - e;
    for (int h = 0; h < k; h++) {
      const double a = static_cast<double>(h) / k;
      v[e + h] = (1.0 - a) * left + a * right;
    }
    d = left;
    l = r;
  }
}

// Scans the full window for every sample, so the cost grows with buffer size times window size.
// NaN samples lose every comparison and are passed over.
template <class Better>
void ApplyWindowExtreme(WDL_TypedBuf<double>* buf, int windowSize, double start, Better better) {
  const int n = buf->GetSize();
  // Later windows still need the values that this loop overwrites.
  const WDL_TypedBuf<double> old = *buf;
  // The window starts hw samples before i, so size 3 spans i - 1 to i + 1 and size 4 spans i - 2
  // to i + 1. The 64-bit arithmetic keeps a huge window from overflowing the end index.
  const long long hw = windowSize / 2;
  for (int i = 0; i < n; i++) {
    double extreme = start;
    const long long first = std::max(0LL, i - hw);
    const long long last = std::min(static_cast<long long>(n) - 1, i - hw + windowSize - 1);
    for (long long j = first; j <= last; j++) {
      if (better(old.Get()[j], extreme)) extreme = old.Get()[j];
    }
    buf->Get()[i] = extreme;
  }
}

// smoothFactor is the weight of the past: 0 keeps the new samples, 1 repeats the previous ones.
// prevBuf must have at least as many samples as buf, which the callers check.
void BlendOnePole(WDL_TypedBuf<double>* buf, const WDL_TypedBuf<double>& prevBuf, double smoothFactor) {
  for (int i = 0; i < buf->GetSize(); i++) {
    buf->Get()[i] = buf->Get()[i] * (1.0 - smoothFactor) + prevBuf.Get()[i] * smoothFactor;
  }
}

}  // namespace

void SignalTools::DecimateSamples(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf,
                                  double factor) {
  DecimateByAccumulator(result, buf, factor, LargestMagnitude());
}

void SignalTools::DecimateSamples(WDL_TypedBuf<double>* buf, double factor) {
  DecimateSamples(buf, *buf, factor);
}

void SignalTools::DecimateSamplesMax(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf,
                                     double factor, double startValue) {
  DecimateByAccumulator(result, buf, factor, Maximum(startValue));
}

void SignalTools::DecimateSamplesMinMax(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf,
                                        double factor) {
  // Must come before the next line, which reads sample 0 to seed the extremes.
  if (buf.GetSize() == 0) return;
  DecimateByAccumulator(result, buf, factor, MinMax(buf.Get()[0]));
}

void SignalTools::DecimateSamplesMinMax(WDL_TypedBuf<double>* buf, double factor) {
  DecimateSamplesMinMax(buf, *buf, factor);
}

// Halves repeatedly until at most twice the target size remains, then makes up the difference in
// one pass. 1000 samples at 0.1 have a target of 100: they shrink to 500, 250 and 125, and the
// last pass runs at 0.8.
void SignalTools::DecimateSamplesMinMaxFast(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf,
                                            double factor) {
  const double target = buf.GetSize() * factor;
  WDL_TypedBuf<double> work = buf;
  bool halved = false;
  // An empty work buffer cannot shrink further (a target below 0 would never be met).
  while (work.GetSize() > 0 && work.GetSize() > 2.0 * target) {
    DecimateSamplesMinMax(&work, 0.5);
    halved = true;
  }
  // Without a halving the caller's factor is used as given, which also avoids 0 / 0 for an empty
  // input.
  DecimateSamplesMinMax(&work, halved ? target / work.GetSize() : factor);
  BufferEdit::SetBuf(result, work.Get(), work.GetSize());
}

// Picks samples at a fixed stride and ignores those between, so a short peak can vanish. The
// stride is 1 / factor truncated: 10 samples at 0.3 use stride 3 and keep samples 0, 3 and 6.
void SignalTools::DecimateSamplesSimple(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf,
                                        double factor) {
  const int n = buf.GetSize();
  const WDL_TypedBuf<double> input = buf;  // result may be buf itself
  const long long m = DecimatedSize(n, factor);
  ResizeKeepingZeroGrowth(result, m);
  if (n == 0 || m == 0 || result->GetSize() != m) return;
  const double s = factor > 0.0 ? std::trunc(1.0 / factor) : 0.0;
  const long long step = s < INT_MAX ? static_cast<long long>(s) : INT_MAX;
  for (long long j = 0; j < m; j++) {
    result->Get()[j] = input.Get()[j * step];
    // Stops before the next read would pass the end of the input; values not reached stay as the
    // resize left them.
    if ((j + 1) * step >= n) break;
  }
}

void SignalTools::DecimateSamplesSimple(WDL_TypedBuf<double>* buf, double factor) {
  DecimateSamplesSimple(buf, *buf, factor);
}

void SignalTools::DecimateStep(WDL_TypedBuf<double>* buf, int step) {
  if (step < 1) return;
  const int count = buf->GetSize() / step;
  // Works in place because the read index is never behind the write index. Step 3 on 10 samples
  // keeps 0, 3 and 6 and drops the incomplete last group.
  for (int i = 0; i < count; i++) buf->Get()[i] = buf->Get()[static_cast<long long>(i) * step];
  BufferEdit::ResizeOrEmpty(buf, count);
}

int SignalTools::FindValueIndex(double x, const WDL_TypedBuf<double>& xs, double* t) {
  return FindIndexIn(x, xs.Get(), xs.GetSize(), t);
}

// xs must already ascend; nothing here checks it.
double SignalTools::FindMatchingValueSorted(double x, const WDL_TypedBuf<double>& xs,
                                            const WDL_TypedBuf<double>& ys) {
  return MatchSorted(x, xs.Get(), xs.GetSize(), ys.Get(), ys.GetSize());
}

// Sorts copies of the pairs on every call and leaves the inputs alone. For many lookups in the
// same data, one SortXY followed by FindMatchingValueSorted avoids the repeated sorting.
double SignalTools::FindMatchingValue(double x, const WDL_TypedBuf<double>& xs,
                                      const WDL_TypedBuf<double>& ys) {
  const int n = std::min(xs.GetSize(), ys.GetSize());
  const std::vector<std::pair<double, double>> pairs = SortedPairs(xs.Get(), ys.Get(), n);
  std::vector<double> sortedXs(static_cast<size_t>(n));
  std::vector<double> sortedYs(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) {
    sortedXs[i] = pairs[i].first;
    sortedYs[i] = pairs[i].second;
  }
  return MatchSorted(x, sortedXs.data(), n, sortedYs.data(), n);
}

void SignalTools::SortXY(WDL_TypedBuf<double>* xs, WDL_TypedBuf<double>* ys) {
  const int n = xs->GetSize();
  // Too few ys leave both buffers unsorted, so pairs are not torn apart; ys beyond the count of xs
  // keep their places.
  if (ys && ys->GetSize() < n) return;
  const std::vector<std::pair<double, double>> pairs = SortedPairs(xs->Get(), ys ? ys->Get() : nullptr, n);
  for (int i = 0; i < n; i++) {
    xs->Get()[i] = pairs[i].first;
    if (ys) ys->Get()[i] = pairs[i].second;
  }
}

// Ignores the y, so that the stable sort keeps pairs with equal x in their original order.
bool SignalTools::PairLess(const std::pair<double, double>& a, const std::pair<double, double>& b) {
  return a.first < b.first;
}

// Finds the peaks of the magnitude after the first sign change, drops those after the last one,
// and joins the rest with straight lines. A signal that never changes sign gives an envelope of
// zeros.
void SignalTools::ComputeEnvelope(const WDL_TypedBuf<double>& signal, WDL_TypedBuf<double>* envelope,
                                  bool extendEnd) {
  const int n = signal.GetSize();
  const double* s = signal.Get();
  std::vector<double> peaks(static_cast<size_t>(n), 0.0);

  int start = 1;
  while (start < n && !(s[start - 1] * s[start] < 0.0)) start++;
  if (start < n) {
    for (int k = start + 1; k <= n - 2; k++) {
      const double magn = std::fabs(s[k]);
      // The first candidate has its left neighbour taken as 0, so it only has to match or exceed
      // the one on its right.
      const double left = k >= start + 2 ? std::fabs(s[k - 1]) : 0.0;
      if (magn >= left && magn >= std::fabs(s[k + 1])) peaks[k] = magn;
    }
  }
  // The last run without a sign change ends in no crossing: its peaks are dropped.
  for (int k = n - 1; k >= 1; k--) {
    const double next = k + 1 < n ? s[k + 1] : 0.0;
    if (s[k] * next < 0.0) break;
    peaks[k] = 0.0;
  }
  if (extendEnd) {
    int j = n - 1;
    while (j >= 1 && !(peaks[j] > 0.0)) j--;
    if (j >= 1) std::fill(peaks.begin() + j + 1, peaks.end(), peaks[j]);
  }

  // signal is not read after this point, so the resize may act on the same buffer.
  if (!BufferEdit::ResizeOrEmpty(envelope, n)) return;
  double* env = envelope->Get();
  std::copy(peaks.begin(), peaks.end(), env);
  // As in FillGaps, this seed matters only for a leading gap with extendEnd, which then starts
  // from the last peak instead of 0.
  double d = 0.0;
  for (int i = n - 1; i >= 0; i--) {
    if (peaks[i] > 0.0) {
      d = peaks[i];
      break;
    }
  }
  int e = 0;
  int l = 0;
  while (l < n) {
    if (peaks[l] > 0.0) {
      d = peaks[l];
      e = l++;
      continue;
    }
    const double left = (l == 0 && !extendEnd) ? 0.0 : d;
    int r = e + 1;
    while (r < n && !(peaks[r] > 0.0)) r++;
    const double right = r < n ? peaks[r] : 0.0;
    // Unlike FillGaps, the line reaches the right value one sample before the next peak. Peaks of
    // 4 at index 2 and 8 at index 5 give m = 2, and samples 2 to 5 become 4, 6, 8, 8.
    const int m = r - e - 1;
    if (m == 0) {
      env[e] = left;  // a gap of one sample (a one-sample signal) takes the left value
    } else {
      for (int h = 0; h <= m; h++) {
        const double a = static_cast<double>(h) / m;
        env[e + h] = (1.0 - a) * left + a * right;
      }
    }
    d = left;
    l = r;
  }
}

void SignalTools::ComputeEnvelopeSmooth(const WDL_TypedBuf<double>& signal, WDL_TypedBuf<double>* envelope,
                                        bool extendEnd, double smoothFactor) {
  WDL_TypedBuf<double> smoothed;
  SmoothedMagnitudes(signal, smoothFactor, &smoothed);
  if (smoothed.GetSize() != signal.GetSize()) {
    envelope->Resize(0);
    return;
  }
  // ComputeEnvelope finds its limits by sign changes, which the magnitudes have lost, so each
  // sample gets the sign of the original back.
  for (int i = 0; i < smoothed.GetSize(); i++) {
    if (signal.Get()[i] < 0.0) smoothed.Get()[i] = -smoothed.Get()[i];
  }
  ComputeEnvelope(smoothed, envelope, extendEnd);
}

void SignalTools::ComputeEnvelopeSmooth2(const WDL_TypedBuf<double>& signal, WDL_TypedBuf<double>* envelope,
                                         double smoothFactor) {
  SmoothedMagnitudes(signal, smoothFactor, envelope);
  const double sigMax = BufferStats::ComputeMax(signal);
  const double envMax = BufferStats::ComputeMax(*envelope);
  // Smoothing lowers the peaks; the scale brings the envelope's maximum back to that of the
  // signal. A nearly zero maximum is left alone, as dividing by it would blow up the values.
  if (envMax > 1e-15) {
    const double scale = sigMax / envMax;
    for (int i = 0; i < envelope->GetSize(); i++) envelope->Get()[i] *= scale;
  }
}

// Differs from FillMissingValues2 only in the fallback: a leading gap that is not extended rises
// from 0 here, from undefinedValue there.
void SignalTools::FillMissingValues(WDL_TypedBuf<double>* buf, bool extendBounds, double undefinedValue) {
  FillGaps(buf, extendBounds, undefinedValue, 0.0);
}

void SignalTools::FillMissingValues2(WDL_TypedBuf<double>* buf, bool extendBounds, double undefinedValue) {
  FillGaps(buf, extendBounds, undefinedValue, undefinedValue);
}

// Divides the samples by the envelope, flattens both ends to the same depth and restores the
// original peak level. Buffers of different size are left untouched.
void SignalTools::DivideByEnvelope(WDL_TypedBuf<double>* buf, const WDL_TypedBuf<double>& envelope,
                                   int startIdx) {
  const int n = buf->GetSize();
  if (envelope.GetSize() != n) return;
  const int h = n / 2;
  startIdx = std::clamp(startIdx, 0, h);
  double* v = buf->Get();
  double origMax = 0.0;
  for (int i = 0; i < n; i++) origMax = std::max(origMax, std::fabs(v[i]));

  int idx = startIdx;
  for (int j = startIdx; j < n - startIdx; j++) {
    if (envelope.Get()[j] > 1e-6) {
      v[j] /= envelope.Get()[j];
    } else {
      // idx is the greatest distance from the nearer end at which the envelope was too small to
      // divide by. With n = 8, weak points at 1 and 5 lie 1 and 2 samples from their ends, so idx
      // becomes 2.
      idx = std::max(idx, j <= h ? j : n - 1 - j);
    }
  }
  if (idx >= h) return;
  if (idx > 0) {
    // The first and last idx samples take the value just inside them, so both ends are level.
    std::fill(v, v + idx, v[idx]);
    std::fill(v + n - idx, v + n, v[n - 1 - idx]);
  }
  double newMax = 0.0;
  for (int i = 0; i < n; i++) newMax = std::max(newMax, std::fabs(v[i]));
  if (newMax > 0.0) {
    // A peak of 0.5 that the division raised to 2.0 gives a scale of 0.25.
    const double scale = origMax / newMax;
    for (int i = 0; i < n; i++) v[i] *= scale;
  }
}

// Reads each sample from a position on an exponential curve that starts at 0 and would reach n at
// i = n. A positive shape reads earlier samples, a negative one later: with n = 4 and shape near
// 2.77 the sources are 0, 0, 0, 1.
void SignalTools::ApplyExpWarp(WDL_TypedBuf<double>* buf, double shape) {
  const int n = buf->GetSize();
  const WDL_TypedBuf<double> copy = *buf;
  for (int i = 0; i < n; i++) {
    const double pos = std::trunc((std::exp(i * shape / n) - 1.0) / (std::exp(shape) - 1.0) * n);
    int k = (pos >= INT_MIN && pos <= INT_MAX) ? static_cast<int>(pos) : 0;  // NaN fails both tests
    k = std::clamp(k, 0, n - 1);
    buf->Get()[i] = copy.Get()[k];
  }
}

// Weighted average with the window centred on each sample; its cost grows with buffer size times
// window size.
void SignalTools::SmoothByWindow(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf,
                                 const WDL_TypedBuf<double>& window) {
  const int n = buf.GetSize();
  const int w = window.GetSize();
  const int hw = w / 2;
  const WDL_TypedBuf<double> input = buf;  // result may be buf itself
  if (!BufferEdit::ResizeOrEmpty(result, n)) return;
  for (int i = 0; i < n; i++) {
    double sum = 0.0;
    double weights = 0.0;
    for (int j = 0; j < w; j++) {
      const long long at = static_cast<long long>(i) - hw + j;
      if (at < 0 || at >= n) continue;
      sum += window.Get()[j] * input.Get()[at];
      weights += window.Get()[j];
    }
    // Dividing by only the weights that fell inside keeps the ends from sagging: window {1, 2, 1}
    // at the start of {6, 9} gives (12 + 9) / 3 = 7. Weights that sum to about 0 or less leave the
    // plain sum.
    result->Get()[i] = weights > 0.001 ? sum / weights : sum;
  }
}

void SignalTools::SmoothByWindow(WDL_TypedBuf<double>* buf, const WDL_TypedBuf<double>& window) {
  SmoothByWindow(buf, *buf, window);
}

// Averages neighbouring pairs numLevels - 1 times, then spreads the few remaining values over the
// full length with straight lines. One level or fewer does no averaging.
void SignalTools::SmoothDataPyramid(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf,
                                    int numLevels) {
  const int n = buf.GetSize();
  if (n == 0) {
    result->Resize(0);
    return;
  }
  std::vector<double> positions(static_cast<size_t>(n));
  std::vector<double> values(buf.Get(), buf.Get() + n);
  for (int i = 0; i < n; i++) positions[i] = i;
  // A single pair averaged with itself stays as it is: later levels change nothing.
  for (int level = 1; level < numLevels && positions.size() > 1; level++) {
    const size_t count = (positions.size() + 1) / 2;
    for (size_t q = 0; q < count; q++) {
      // An odd last value is paired with itself. Writing at q while reading from 2q onwards lets
      // each level reuse the same arrays.
      const size_t b = std::min(2 * q + 1, positions.size() - 1);
      positions[q] = (positions[2 * q] + positions[b]) * 0.5;
      values[q] = (values[2 * q] + values[b]) * 0.5;
    }
    positions.resize(count);
    values.resize(count);
  }
  if (!BufferEdit::ResizeOrEmpty(result, n)) return;
  BufferEdit::FillAllZero(result);
  for (size_t i = 0; i < positions.size(); i++) {
    // Positions were averaged with their values, so each lands at the middle of its group: 4
    // samples at 2 levels have positions 0.5 and 2.5, which round to 1 and 3.
    const long long at = std::clamp(static_cast<long long>(std::round(positions[i])), 0LL, n - 1LL);
    result->Get()[at] = values[i];
  }
  // Zero marks the gaps, so averages of 0 or below are treated as gaps too, and a start without a
  // value rises from 0.
  FillMissingValues(result, false, 0.0);
}

// At the ends only the part of the window inside the buffer counts: {5, 1, 4, 3} with size 3
// becomes {1, 1, 1, 3}.
void SignalTools::ApplyMinFilter(WDL_TypedBuf<double>* buf, int windowSize) {
  ApplyWindowExtreme(buf, windowSize, kMinFilterStart, [](double v, double best) { return v < best; });
}

void SignalTools::ApplyMaxFilter(WDL_TypedBuf<double>* buf, int windowSize) {
  ApplyWindowExtreme(buf, windowSize, kMaxFilterStart, [](double v, double best) { return v > best; });
}

void SignalTools::FixSign(WDL_TypedBuf<double>* buf, bool positive) {
  const int n = buf->GetSize();
  double* v = buf->Get();
  auto wrong = [positive](double x) { return positive ? x < 0.0 : x > 0.0; };
  // Samples of the wrong sign at the start take the first acceptable value, later ones the sample
  // before them: {-1, 2, -3, 4} made positive is {2, 2, 2, 4}. With no acceptable value all become
  // 0.
  double kept = 0.0;
  for (int i = 0; i < n; i++) {
    if (positive ? v[i] >= 0.0 : v[i] <= 0.0) {
      kept = v[i];
      break;
    }
  }
  for (int i = 0; i < n; i++) {
    if (wrong(v[i])) v[i] = kept;
    kept = v[i];
  }
}

void SignalTools::SmoothOnePole(WDL_TypedBuf<double>* buf, WDL_TypedBuf<double>* prevBuf,
                                double smoothFactor) {
  if (buf->GetSize() != prevBuf->GetSize()) return;
  BlendOnePole(buf, *prevBuf, smoothFactor);
  // The smoothed output, not the raw input, becomes the history, which makes the filter recursive.
  BufferEdit::CopyBuf(prevBuf, *buf);
}

void SignalTools::SmoothOnePole(ChannelBufferList* bufs, ChannelBufferList* prevBufs, double smoothFactor) {
  // A different number of channels changes nothing, history included. A single channel of another
  // size passes unsmoothed, but the copy at the end gives its history the new size, so the next
  // call can smooth it.
  if (bufs->size() != prevBufs->size()) return;
  for (size_t i = 0; i < bufs->size(); i++) {
    if ((*bufs)[i].GetSize() == (*prevBufs)[i].GetSize())
      BlendOnePole(&(*bufs)[i], (*prevBufs)[i], smoothFactor);
  }
  *prevBufs = *bufs;
}

// Rises pass at once and falls are slowed: with a previous value of 1, an input of 0 and factor
// 0.9, successive calls give 0.9, then 0.81.
void SignalTools::SmoothMax(WDL_TypedBuf<double>* buf, WDL_TypedBuf<double>* prevBuf, double smoothFactor) {
  if (buf->GetSize() != prevBuf->GetSize()) return;
  for (int i = 0; i < buf->GetSize(); i++) {
    const double cur = buf->Get()[i];
    const double prev = prevBuf->Get()[i];
    const double m = cur > prev ? cur : prev;
    buf->Get()[i] = m * smoothFactor + (1.0 - smoothFactor) * cur;
  }
  BufferEdit::CopyBuf(prevBuf, *buf);
}

// Keeps samples strictly above both neighbours and zeroes the rest, so a flat top gives no
// maximum. Beyond the ends the neighbour is 0: {1, 3, 2, 5} becomes {0, 3, 0, 5}.
void SignalTools::FindLocalMaxima(const WDL_TypedBuf<double>& buf, WDL_TypedBuf<double>* maxima) {
  const int n = buf.GetSize();
  const WDL_TypedBuf<double> input = buf;  // maxima may be buf itself
  if (!BufferEdit::ResizeOrEmpty(maxima, n)) return;
  for (int i = 0; i < n; i++) {
    const double v = input.Get()[i];
    const double left = i > 0 ? input.Get()[i - 1] : 0.0;
    const double right = i + 1 < n ? input.Get()[i + 1] : 0.0;
    maxima->Get()[i] = (v > left && v > right) ? v : 0.0;
  }
}

void SignalTools::FindLocalMaxima(WDL_TypedBuf<double>* buf) { FindLocalMaxima(*buf, buf); }

// fillValue marks the samples that are no minimum and also stands in beyond the ends, so an end
// sample can qualify only below it: {1, 3, 2, 5} with 9 becomes {1, 9, 2, 9}.
void SignalTools::FindLocalMinima(const WDL_TypedBuf<double>& buf, WDL_TypedBuf<double>* minima,
                                  double fillValue) {
  const int n = buf.GetSize();
  const WDL_TypedBuf<double> input = buf;  // minima may be buf itself
  if (!BufferEdit::ResizeOrEmpty(minima, n)) return;
  for (int i = 0; i < n; i++) {
    const double v = input.Get()[i];
    const double left = i > 0 ? input.Get()[i - 1] : fillValue;
    const double right = i + 1 < n ? input.Get()[i + 1] : fillValue;
    minima->Get()[i] = (left > v && right > v) ? v : fillValue;
  }
}

void SignalTools::ComputeDerivative(const WDL_TypedBuf<double>& buf, WDL_TypedBuf<double>* result) {
  const int n = buf.GetSize();
  if (n == 0) return;
  const WDL_TypedBuf<double> input = buf;  // result may be buf itself
  if (!BufferEdit::ResizeOrEmpty(result, n)) return;
  // The first sample has no predecessor; the 0 keeps the length equal to the input's, so {2, 5, 4}
  // gives {0, 3, -1}.
  result->Get()[0] = 0.0;
  for (int i = 1; i < n; i++) result->Get()[i] = input.Get()[i] - input.Get()[i - 1];
}

void SignalTools::ComputeDerivative(WDL_TypedBuf<double>* buf) { ComputeDerivative(*buf, buf); }
