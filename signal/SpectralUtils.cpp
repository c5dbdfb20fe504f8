/*
 * Converts spectral frames between complex, polar and cartesian form, maps bins to frequencies,
 * unwraps phases and resamples frames onto log or dB axes. A second group turns the phase step
 * between neighbouring bins into a sample id, and uses that id either to re-order a buffer around
 * a gain step or to look up an envelope value for each bin. Phase unwrapping and the ids share one
 * helper that only adds whole turns, and the axis mappings share one interpolation loop. Nothing
 * is kept between calls, so results depend only on the arguments.
 */
#include "signal/SpectralUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "signal/BufferEdit.h"
#include "signal/SignalTools.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;
// These two pair with the natural std::log and std::exp: 20 / ln(10) and its inverse, so that
// log(0.1) * kAmpToDb is -20.
constexpr double kAmpToDb = 8.685889638065037;
constexpr double kDbToAmp = 0.1151292546497;
// Beyond this many turns they are added at once instead of one by one.
constexpr double kBulkTurns = 64.0;

// Adds whole turns to *value (and to *offset when given) until it is no
// longer below floor, so that every call ends however far apart the two are.
void RaiseByTurns(double* value, double floor, double* offset) {
  // An infinite operand would make the gap infinite or NaN, so the value is left as it came.
  if (!std::isfinite(*value) || !std::isfinite(floor)) return;
  const double gap = floor - *value;
  if (gap > kBulkTurns * kTwoPi) {
    // One turn fewer than the whole turns in the gap is added, so rounding here cannot overshoot
    // and the loop below settles the end. For a gap of 100.5 turns, 99 are added at once and the
    // loop adds two more, ending half a turn above floor.
    const double bulk = (std::floor(gap / kTwoPi) - 1.0) * kTwoPi;
    *value += bulk;
    if (offset) *offset += bulk;
  }
  while (*value < floor) {
    const double raised = *value + kTwoPi;
    // For very large magnitudes adding 2pi rounds back to the same double, and without this exit
    // the loop would not end.
    if (raised == *value) break;  // a turn below the value's precision
    *value = raised;
    if (offset) *offset += kTwoPi;
  }
}

// Converting a NaN or out-of-range double to int is undefined in C++, so those cases are settled
// first. NaN needs its own test because it fails both range comparisons.
int TruncToInt(double x) {
  if (std::isnan(x)) return 0;
  if (x >= INT_MAX) return INT_MAX;
  if (x <= INT_MIN) return INT_MIN;
  return static_cast<int>(x);
}

// s[i] = (phase step into bin i, raised into [0, ...) by turns) * n / 2pi; s[0] = 0.
std::vector<double> SampleIds(const WDL_TypedBuf<double>& phases) {
  const int n = phases.GetSize();
  std::vector<double> ids(static_cast<size_t>(n), 0.0);
  for (int i = 1; i < n; i++) {
    double d = phases.Get()[i] - phases.Get()[i - 1];
    RaiseByTurns(&d, 0.0, nullptr);
    // A step of -pi/2 with n = 8 is first raised to 3pi/2, which gives 6. Steps above one turn are
    // not reduced, so an id can reach n or more: 2.5 turns give 20.
    ids[i] = d * n / kTwoPi;
  }
  return ids;
}

// On failure nothing is written and the caller must stop. The clearing matters to callers that
// fill only some entries.
template <class T>
bool ResizeCleared(WDL_TypedBuf<T>* buf, int n) {
  if (!BufferEdit::ResizeOrEmpty(buf, n)) return false;
  std::fill(buf->Get(), buf->Get() + n, T());
  return true;
}

// Sample-id re-ordering around a per-bin step, then a final scaling.
template <class Step>
void ApplyInSampleIdOrder(WDL_TypedBuf<double>* buf, const WDL_TypedBuf<double>& phases, Step step,
                          double scale) {
  WDL_TypedBuf<int> ids;
  SpectralUtils::PhasesToSampleIds(phases, &ids);
  // Decided once and used for both permutations, so step must not change the size of buf. When the
  // sizes differ, step still runs, but on the values in bin order, and the scaling still applies.
  const bool reorder = buf->GetSize() == ids.GetSize();
  if (reorder) BufferEdit::Permute(buf, ids, true);
  step();
  if (reorder) BufferEdit::Permute(buf, ids, false);
  for (int i = 0; i < buf->GetSize(); i++) buf->Get()[i] *= scale;
}

// The frame shared by the axis re-mappings: position(i) gives the source
// position of output i; outputs outside the frame keep their values.
template <class Position>
void Remap(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf, Position position) {
  // Linear interpolation: position 2.25 reads 0.75 * buf[2] + 0.25 * buf[3]. The loop reads buf
  // after earlier outputs are written, so result must be a different buffer.
  const int n = buf.GetSize();
  BufferEdit::ResizeFillZeros(result, n);
  if (n == 0 || result->GetSize() != n) return;
  for (int i = 0; i < n; i++) {
    const double x = position(i);
    // NaN would pass both range tests below and reach the int cast.
    if (!std::isfinite(x)) continue;
    const double k = std::trunc(x);
    // The right-hand neighbour must exist too, so a position of exactly n - 1 is skipped. The test
    // is made on the double, before the cast, so huge positions cannot overflow.
    if (k < 0.0 || k + 1 >= n) continue;
    const int ki = static_cast<int>(k);
    const double t = x - k;
    result->Get()[i] = (1.0 - t) * buf.Get()[ki] + t * buf.Get()[ki + 1];
  }
}

}  // namespace

void SpectralUtils::MagnPhaseToComplex(FftComplex* c, double magn, double phase) {
  c->re = std::cos(phase) * magn;
  c->im = std::sin(phase) * magn;
}

// Frames of different lengths leave comp untouched.
void SpectralUtils::MagnPhaseToComplex(WDL_TypedBuf<FftComplex>* comp, const WDL_TypedBuf<double>& magns,
                                       const WDL_TypedBuf<double>& phases) {
  const int n = magns.GetSize();
  if (phases.GetSize() != n || !BufferEdit::ResizeOrEmpty(comp, n)) return;
  for (int i = 0; i < n; i++) MagnPhaseToComplex(&comp->Get()[i], magns.Get()[i], phases.Get()[i]);
}

// The phase lies in [-pi, pi]. c is a copy, so the outputs may point into the value it was taken
// from.
void SpectralUtils::ComplexToMagnPhase(double* magn, double* phase, FftComplex c) {
  *magn = std::sqrt(c.re * c.re + c.im * c.im);
  *phase = std::atan2(c.im, c.re);
}

void SpectralUtils::ComplexToMagnPhase(WDL_TypedBuf<double>* magns, WDL_TypedBuf<double>* phases,
                                       const WDL_TypedBuf<FftComplex>& comp) {
  const int n = comp.GetSize();
  if (!BufferEdit::ResizeOrEmpty(magns, n) || !BufferEdit::ResizeOrEmpty(phases, n)) return;
  for (int i = 0; i < n; i++) ComplexToMagnPhase(&magns->Get()[i], &phases->Get()[i], comp.Get()[i]);
}

void SpectralUtils::ComplexToMagn(WDL_TypedBuf<double>* magns, const WDL_TypedBuf<FftComplex>& comp) {
  const int n = comp.GetSize();
  if (!BufferEdit::ResizeOrEmpty(magns, n)) return;
  for (int i = 0; i < n; i++) {
    const FftComplex& c = comp.Get()[i];
    magns->Get()[i] = std::sqrt(c.re * c.re + c.im * c.im);
  }
}

void SpectralUtils::ComplexToPhase(WDL_TypedBuf<double>* phases, const WDL_TypedBuf<FftComplex>& comp) {
  const int n = comp.GetSize();
  if (!BufferEdit::ResizeOrEmpty(phases, n)) return;
  for (int i = 0; i < n; i++) phases->Get()[i] = std::atan2(comp.Get()[i].im, comp.Get()[i].re);
}

// Adds the two frames as complex numbers and stores the polar sum in the first pair. Magnitudes 1
// and 1 at phases 0 and pi/2 give sqrt(2) at pi/4.
void SpectralUtils::ComplexSum(WDL_TypedBuf<double>* magns0, WDL_TypedBuf<double>* phases0,
                               const WDL_TypedBuf<double>& magns1, const WDL_TypedBuf<double>& phases1) {
  const int n = std::min({magns0->GetSize(), phases0->GetSize(), magns1.GetSize(), phases1.GetSize()});
  for (int i = 0; i < n; i++) {
    // Both values of the first pair are saved before either is overwritten, as each result depends
    // on both.
    const double m0 = magns0->Get()[i];
    const double p0 = phases0->Get()[i];
    const double m1 = magns1.Get()[i];
    const double p1 = phases1.Get()[i];
    const double re = std::cos(p0) * m0 + std::cos(p1) * m1;
    const double im = std::sin(p0) * m0 + std::sin(p1) * m1;
    magns0->Get()[i] = std::sqrt(re * re + im * im);
    phases0->Get()[i] = std::atan2(im, re);
  }
}

// The phases set the length and surplus magnitudes are ignored. The inputs are read again after
// reals is written, so reals must not be one of them.
void SpectralUtils::PolarToCartesian(const WDL_TypedBuf<double>& magns, const WDL_TypedBuf<double>& phases,
                                     WDL_TypedBuf<double>* reals, WDL_TypedBuf<double>* imags) {
  const int n = phases.GetSize();
  if (magns.GetSize() < n) return;
  if (!BufferEdit::ResizeOrEmpty(reals, n) || !BufferEdit::ResizeOrEmpty(imags, n)) return;
  for (int i = 0; i < n; i++) {
    reals->Get()[i] = std::cos(phases.Get()[i]) * magns.Get()[i];
    imags->Get()[i] = std::sin(phases.Get()[i]) * magns.Get()[i];
  }
}

void SpectralUtils::PhasesPolarToCartesian(const WDL_TypedBuf<double>& phases,
                                           const WDL_TypedBuf<double>* magns, WDL_TypedBuf<double>* reals,
                                           WDL_TypedBuf<double>* imags) {
  const int n = phases.GetSize();
  const bool unit = !magns || magns->GetSize() == 0;
  if (!unit && magns->GetSize() < n) return;
  if (!BufferEdit::ResizeOrEmpty(reals, n) || !BufferEdit::ResizeOrEmpty(imags, n)) return;
  for (int i = 0; i < n; i++) {
    // Whole turns do not alter the sine or cosine, so this only brings the argument into (-pi,
    // pi].
    const double phase = MapToPi(phases.Get()[i]);
    const double magn = unit ? 1.0 : magns->Get()[i];
    reals->Get()[i] = std::cos(phase) * magn;
    imags->Get()[i] = std::sin(phase) * magn;
  }
}

// Replaces xs by a scaled angle and ys by the magnitude. Angles 0, pi/2 and pi become -1, 0 and 1;
// points below the x axis fall under -1, for example -2 for -pi/2.
void SpectralUtils::CartesianToPolarNorm(WDL_TypedBuf<double>* xs, WDL_TypedBuf<double>* ys) {
  const int n = std::min(xs->GetSize(), ys->GetSize());
  for (int i = 0; i < n; i++) {
    const double x = xs->Get()[i];
    const double y = ys->Get()[i];
    const double angle = std::atan2(y, x);
    xs->Get()[i] = (angle / kPi - 0.5) * 2.0;
    ys->Get()[i] = std::sqrt(x * x + y * y);
  }
}

void SpectralUtils::PolarNormToCartesian(WDL_TypedBuf<double>* angles, WDL_TypedBuf<double>* magns) {
  const int n = std::min(angles->GetSize(), magns->GetSize());
  for (int i = 0; i < n; i++) {
    // Exact inverse of the scaling in CartesianToPolarNorm: -2 gives -pi/2 again.
    const double theta = (angles->Get()[i] + 1.0) * 0.5 * kPi;
    const double magn = magns->Get()[i];
    angles->Get()[i] = std::cos(theta) * magn;
    magns->Get()[i] = std::sin(theta) * magn;
  }
}

// Here numBins is the full transform size, and bins above its half answer -1. With 1024 bins at
// 48000 Hz, bin 64 is 3000 Hz.
double SpectralUtils::FftBinToFreq(int binNum, int numBins, double sampleRate) {
  if (binNum > numBins / 2) return -1.0;
  return binNum * sampleRate / numBins;
}

double SpectralUtils::FftBinToFreq2(int binNum, int numBins, double sampleRate) {
  if (binNum > numBins) return -1.0;
  return binNum * sampleRate / (2.0 * numBins);
}

// Takes the full transform size, like FftBinToFreq. For bins below numBins / 2, t is the fraction
// of the way to the next bin: with 1024 bins at 48000 Hz, 3011.71875 Hz is position 64.25, so bin
// 64 and t = 0.25. A null t skips that part.
int SpectralUtils::FreqToFftBin(double freq, int numBins, double sampleRate, double* t) {
  double x = numBins * freq / sampleRate;
  // Snapped to ten decimals, so that a hair below a whole bin counts as that bin.
  x = std::round(x * 1e10) * 1e-10;
  const int bin = TruncToInt(x);
  if (t) {
    const double f0 = FftBinToFreq(bin, numBins, sampleRate);
    const double f1 = FftBinToFreq(TruncToInt(x + 1.0), numBins, sampleRate);
    *t = (freq - f0) / (f1 - f0);
  }
  return bin;
}

// Uses the half-spectrum spacing of FftBinToFreq2, so the last entry lies one step below half the
// sample rate.
void SpectralUtils::FftFreqs(WDL_TypedBuf<double>* freqs, int numBins, double sampleRate) {
  if (!BufferEdit::ResizeOrEmpty(freqs, numBins)) return;
  for (int i = 0; i < freqs->GetSize(); i++) freqs->Get()[i] = i * sampleRate / (2.0 * numBins);
}

void SpectralUtils::MinMaxFftBinFreq(double* minFreq, double* maxFreq, int bufferSize, double sampleRate) {
  // Halved in floating point, so an odd size keeps its half, unlike the integer division in
  // ComputeFreqResolution.
  const double h = 0.5 * bufferSize;
  *minFreq = sampleRate / h;
  *maxFreq = (h - 1.0) * sampleRate / bufferSize;
}

void SpectralUtils::ComputeFreqResolution(double* hzPerBin, double* maxFreq, int bufferSize,
                                          double sampleRate) {
  *hzPerBin = sampleRate / bufferSize;
  *maxFreq = (bufferSize / 2) * *hzPerBin;
}

// The log of the frequency is taken relative to that of the last bin, then stretched over numBins
// * hzPerBin. With 101 bins of 1 Hz, bin 10 gives 101 * (1 / 2) = 50.5. Bin 0 has no finite
// logarithm and, unlike in LogScaleBin, nothing bounds the result.
double SpectralUtils::LogScaleFreq(int binIdx, int numBins, double hzPerBin) {
  return numBins * (std::log10(binIdx * hzPerBin) / std::log10((numBins - 1) * hzPerBin)) * hzPerBin;
}

// Works on half of numBins and answers within [0, numBins / 2]. With 200 bins of 1 Hz, bin 10
// gives round(1 / 2 * 100) = 50.
int SpectralUtils::LogScaleBin(int binIdx, int numBins, double hzPerBin) {
  const int h = numBins / 2;
  double r = std::round(std::log10(binIdx * hzPerBin) / std::log10(h * hzPerBin) * h);
  // With 0.0 as the first argument, std::max also turns a NaN into 0. Bin 0, whose logarithm is
  // minus infinity, ends here too when the divisor is positive.
  r = std::max(0.0, r);
  if (r > h - 1) return h;
  return TruncToInt(r);
}

// Rebuilds the upper half as the mirrored conjugate of the lower one, the symmetry that the
// spectrum of a real signal has. With n = 8, c[5] comes from c[3] and c[7] from c[1]; c[0] is kept
// and the middle bin is zeroed. Fewer than four values are left alone.
void SpectralUtils::FillSecondFftHalf(WDL_TypedBuf<FftComplex>* fftBuf) {
  const int n = fftBuf->GetSize();
  if (n < 4) return;
  const int h = n / 2;
  FftComplex* c = fftBuf->Get();
  c[h] = FftComplex{0.0, 0.0};
  for (int i = 1; i < h; i++) c[h + i] = FftComplex{c[h - i].re, -c[h - i].im};
}

// Mirrors without a sign change, which fits magnitudes; the phases of a real signal would need
// negating.
void SpectralUtils::FillSecondFftHalf(WDL_TypedBuf<double>* buf) {
  const int n = buf->GetSize();
  if (n < 4) return;
  const int h = n / 2;
  double* v = buf->Get();
  v[h] = 0.0;
  for (int i = 1; i < h; i++) v[h + i] = v[h - i];
}

// Only raises: phase 1 with reference 8 becomes 1 + 4pi, about 13.57, while a phase already above
// the reference stays, however far above.
void SpectralUtils::UnwrapPhase(double* phase, double refPhase) { RaiseByTurns(phase, refPhase, nullptr); }

void SpectralUtils::UnwrapPhases(WDL_TypedBuf<double>* phases) {
  const int n = phases->GetSize();
  double* v = phases->Get();
  bool hasPrev = false;
  double prev = 0.0;
  double offset = 0.0;
  for (int i = 0; i < n; i++) {
    if (!std::isfinite(v[i])) continue;
    if (!hasPrev) {
      // The first finite phase starts at or above 0.
      prev = v[i];
      RaiseByTurns(&prev, 0.0, nullptr);
      hasPrev = true;
    }
    double value = v[i] + offset;
    // The turns added here also go into offset, so later bins start from the same level and the
    // finite outputs never decrease. Phases 3, 1, 2 become 3, 7.28, 8.28: the second gains a turn
    // and the third inherits it.
    RaiseByTurns(&value, prev, &offset);
    v[i] = value;
    prev = value;
  }
}

double SpectralUtils::MapToPi(double phase) {
  // fmod keeps the sign and leaves less than one turn, so a single correction is enough. The
  // result lies in (-pi, pi]: 3.5 becomes about -2.78 and -pi becomes pi. Infinite input gives
  // NaN.
  double x = std::fmod(phase, kTwoPi);
  if (x <= -kPi) x += kTwoPi;
  if (x > kPi) x -= kTwoPi;
  return x;
}

void SpectralUtils::MapToPi(WDL_TypedBuf<double>* phases) {
  for (int i = 0; i < phases->GetSize(); i++) phases->Get()[i] = MapToPi(phases->Get()[i]);
}

// Drops the fraction: with n = 8 a phase step of 1 gives 1.27, so id 1. Ids may repeat or reach n
// and beyond, so check them before using them as indexes.
void SpectralUtils::PhasesToSampleIds(const WDL_TypedBuf<double>& phases, WDL_TypedBuf<int>* sampleIds) {
  const int n = phases.GetSize();
  if (!ResizeCleared(sampleIds, n)) return;
  const std::vector<double> s = SampleIds(phases);
  for (int i = 0; i < n; i++) sampleIds->Get()[i] = TruncToInt(s[i]);
}

// Same ids as PhasesToSampleIds, but with their fractions kept.
void SpectralUtils::PhasesDiffToSampleIds(const WDL_TypedBuf<double>& phases,
                                          WDL_TypedBuf<double>* sampleIds) {
  const int n = phases.GetSize();
  if (!ResizeCleared(sampleIds, n)) return;
  const std::vector<double> s = SampleIds(phases);
  for (int i = 0; i < n; i++) sampleIds->Get()[i] = s[i];
}

void SpectralUtils::PhasesDiffToSampleIds2(const WDL_TypedBuf<double>& phases, WDL_TypedBuf<int>* sampleIds) {
  const int n = phases.GetSize();
  if (!ResizeCleared(sampleIds, n)) return;
  const std::vector<double> s = SampleIds(phases);
  // The doubled id wraps round the frame: with n = 8, an id of 6 becomes 12 and then 4.
  for (int i = 0; i < n; i++) sampleIds->Get()[i] = TruncToInt(std::fmod(2.0 * s[i], n));
}

// Builds the reverse table, from sample id to bin: with n = 8, an id of 6.4 at bin 3 stores 3 in
// entry 6. When bins share an id the highest bin wins, and entries that no bin reaches stay 0.
void SpectralUtils::PhasesDiffToSampleIdsInv(const WDL_TypedBuf<double>& phases,
                                             WDL_TypedBuf<int>* sampleIds) {
  const int n = phases.GetSize();
  if (!ResizeCleared(sampleIds, n)) return;
  const std::vector<double> s = SampleIds(phases);
  for (int i = 1; i < n; i++) {
    const double k = std::trunc(s[i]);
    // Tested as a double before the cast; NaN fails the test and is skipped.
    if (k > 0.0 && k < n) sampleIds->Get()[static_cast<int>(k)] = i;
  }
}

// Subtracts the fractional ids of two frames bin by bin and divides by dt, so the result is
// negative where the id falls. Frames of different lengths leave result untouched.
void SpectralUtils::ComputePhaseDiffs(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& phases0,
                                      const WDL_TypedBuf<double>& phases1, double dt) {
  const int n = phases0.GetSize();
  if (phases1.GetSize() != n || !BufferEdit::ResizeOrEmpty(result, n)) return;
  const std::vector<double> s0 = SampleIds(phases0);
  const std::vector<double> s1 = SampleIds(phases1);
  for (int k = 0; k < n; k++) result->Get()[k] = (s1[k] - s0[k]) / dt;
}

void SpectralUtils::MultBySampleIds(WDL_TypedBuf<double>* buf, const WDL_TypedBuf<double>& phases,
                                    const WDL_TypedBuf<double>& gains) {
  ApplyInSampleIdOrder(
      buf, phases,
      [&] {
        // Only the gains are skipped on a size mismatch; the doubling that follows still takes
        // place.
        if (buf->GetSize() != gains.GetSize()) return;
        for (int j = 0; j < buf->GetSize(); j++) buf->Get()[j] *= gains.Get()[j];
      },
      2.0);
}

// The division sees the values in sample-id order, so startIdx counts in that order and not in
// bins.
void SpectralUtils::CorrectEnvelopeBySampleIds(WDL_TypedBuf<double>* buf, const WDL_TypedBuf<double>& phases,
                                               const WDL_TypedBuf<double>& envelope, int startIdx) {
  ApplyInSampleIdOrder(
      buf, phases, [&] { SignalTools::DivideByEnvelope(buf, envelope, startIdx); }, 8.0);
}

// Leaves the magnitudes in bin order and looks each gain up at the bin's sample id. With envelope0
// at 0.5 and envelope1 at -0.25 the gain is 2 * 0.25 = 0.5. Without envelope1 the magnitude is
// just divided by envelope0.
void SpectralUtils::CorrectEnvelope(WDL_TypedBuf<double>* magns, const WDL_TypedBuf<double>& phases,
                                    const WDL_TypedBuf<double>& envelope0,
                                    const WDL_TypedBuf<double>* envelope1) {
  const int n = magns->GetSize();
  if (phases.GetSize() < n) return;
  WDL_TypedBuf<int> ids;
  PhasesToSampleIds(phases, &ids);
  if (ids.GetSize() < n) return;
  for (int j = 0; j < n; j++) {
    const int id = ids.Get()[j];
    if (id < 0 || id >= envelope0.GetSize() || (envelope1 && id >= envelope1->GetSize())) continue;
    const double e0 = envelope0.Get()[id];
    // The threshold keeps the reciprocal below 1000; where envelope0 is at or under it, the gain
    // is 0.
    double g = e0 > 0.001 ? 1.0 / e0 : 0.0;
    if (envelope1) g *= std::fabs(envelope1->Get()[id]);
    // Tiny magnitudes are kept as they are, even where the gain is 0.
    if (magns->Get()[j] > 1e-6) magns->Get()[j] *= g;
  }
}

void SpectralUtils::CorrectEnvelope(WDL_TypedBuf<FftComplex>* fftBuf, const WDL_TypedBuf<double>& envelope0,
                                    const WDL_TypedBuf<double>& envelope1) {
  WDL_TypedBuf<double> magns;
  WDL_TypedBuf<double> phases;
  ComplexToMagnPhase(&magns, &phases, *fftBuf);
  // If the conversion could not size its buffers, the frame is left unchanged. Otherwise only
  // magnitudes are corrected and the phases go back as they were.
  if (magns.GetSize() != fftBuf->GetSize() || phases.GetSize() != fftBuf->GetSize()) return;
  CorrectEnvelope(&magns, phases, envelope0, &envelope1);
  MagnPhaseToComplex(fftBuf, magns, phases);
}

void SpectralUtils::LinearToLogScale(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf,
                                     double hzPerBin) {
  const int n = buf.GetSize();
  const double maxFreq = (n - 1) * hzPerBin;
  const double l = std::log10(maxFreq);
  // Covers frames of zero or one value and a zero bin width, where the division by maxFreq below
  // would have no usable meaning.
  if (maxFreq < 1e-15) {
    BufferEdit::ResizeFillZeros(result, n);
    return;
  }
  // Output i stands for a frequency evenly spaced in log10, from 1 to near maxFreq. With n = 100
  // and maxFreq = 100, output 50 reads position 10 / 100 * 100 = 10.
  Remap(result, buf, [&](int i) { return std::pow(10.0, i * l / n) / maxFreq * n; });
}

void SpectralUtils::LogToLinearScale(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf,
                                     double hzPerBin) {
  const int n = buf.GetSize();
  const double l = std::log10((n - 1) * hzPerBin);
  Remap(result, buf, [&](int i) {
    const double f = i * hzPerBin;
    // Output 0 has frequency 0, whose logarithm is replaced by 0. With n = 101 and 1 Hz per bin,
    // output 10 reads position 1 / 2 * 101 = 50.5, midway between two inputs.
    return (f > 0.0 ? std::log10(f) : 0.0) / l * n;
  });
}

// Spaces the outputs evenly in dB and reads each at its linear amplitude. For the range 0.01 to 1
// and n = 100, output 50 is -20 dB, amplitude 0.1, position 0.09 / 0.99 * 100 = 9.09. A minValue
// of 0 yields no finite position, so no output is interpolated.
void SpectralUtils::LinearToDBScale(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf,
                                    double minValue, double maxValue) {
  const int n = buf.GetSize();
  const double dbMin = std::log(std::fabs(minValue)) * kAmpToDb;
  const double dbSpan = std::log(std::fabs(maxValue)) * kAmpToDb - dbMin;
  Remap(result, buf, [&](int i) {
    const double db = static_cast<double>(i) / n * dbSpan + dbMin;
    const double amp = std::exp(db * kDbToAmp);
    return (amp - minValue) / (maxValue - minValue) * n;
  });
}
