#include "signal/MelScale.h"

#include <cmath>

#include "signal/BufferEdit.h"

namespace {

constexpr double kMelFactor = 2595.0;
constexpr double kMelBreak = 700.0;

double Mel(double freq) { return std::log10(freq / kMelBreak + 1.0) * kMelFactor; }

// The bins up to the Nyquist frequency: the frame size halved in integer
// division on purpose, so an odd frame size truncates toward zero.
int HalfBins(int numBins) { return numBins / 2; }

// The mel-axis position of a frequency, optionally rounded, then clamped so
// that everything above half - 1 reaches the top bin.
double MelBinPosition(int numBins, double freq, double hzPerBin, bool round) {
  const int half = HalfBins(numBins);
  const double h = half;
  const double maxMel = Mel(h * hzPerBin);
  double v = Mel(freq) / maxMel * h;
  if (round) v = std::round(v);
  if (v < 0.0) v = 0.0;
  if (v > half - 1) v = h;
  return v;
}

// Linear interpolation of magns at position x when x and x + 1 both fall
// inside it; answers false for positions outside or not a number.
bool InterpolateAt(const WDL_TypedBuf<double>& magns, double x, double* value) {
  const int n = magns.GetSize();
  const double k = std::trunc(x);
  const double k2 = std::trunc(x + 1.0);
  if (!(k >= 0.0 && k < n && k2 < n)) return false;
  const double t = x - k;
  *value = (1.0 - t) * magns.Get()[static_cast<int>(k)] + t * magns.Get()[static_cast<int>(k2)];
  return true;
}

}  // namespace

double MelScale::FreqToMel(double freq) { return Mel(freq); }

double MelScale::MelToFreq(double mel) { return (std::pow(10.0, mel / kMelFactor) - 1.0) * kMelBreak; }

double MelScale::MelBinToFreq(int numBins, double melBinIdx, double hzPerBin) {
  const double h = HalfBins(numBins);
  const double l = std::log10(hzPerBin * h / kMelBreak + 1.0);
  return (std::pow(10.0, (l * kMelFactor * (melBinIdx / h)) / kMelFactor) - 1.0) * kMelBreak;
}

int MelScale::FreqBinToMelBin(int binIdx, int numBins, double hzPerBin) {
  const double v = MelBinPosition(numBins, static_cast<double>(binIdx) * hzPerBin, hzPerBin, true);
  return std::isnan(v) ? 0 : static_cast<int>(v);
}

double MelScale::FreqBinToMelBin2(int numBins, double binIdx, double hzPerBin) {
  return MelBinPosition(numBins, binIdx * hzPerBin, hzPerBin, false);
}

double MelScale::FreqToMelBin(int numBins, double freq, double hzPerBin) {
  return MelBinPosition(numBins, freq, hzPerBin, true);
}

double MelScale::FreqToMelNorm(int numBins, double freq, double hzPerBin) {
  const double h = HalfBins(numBins);
  return Mel(freq) / Mel(h * hzPerBin);
}

void MelScale::LinearToMel(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& magns, double hzPerBin,
                           double defaultValue) {
  const int n = magns.GetSize();
  BufferEdit::ResizeAndFill(result, n, defaultValue);
  if (result->GetSize() != n) return;
  const double maxFreq = (n - 1) * hzPerBin;
  if (n == 0 || maxFreq < 1e-15) return;
  const double l = std::log10(maxFreq / kMelBreak + 1.0);
  const double melStep = (l * kMelFactor) / n;
  const double scale = (1.0 / maxFreq) * n;
  for (int i = 0; i < n; i++) {
    // Positions here are never negative, so the right neighbour is k + 1.
    InterpolateAt(magns, MelToFreq(i * melStep) * scale, &result->Get()[i]);
  }
}

void MelScale::MelToLinear(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& magns, double hzPerBin,
                           double defaultValue) {
  const int n = magns.GetSize();
  BufferEdit::ResizeAndFill(result, n, defaultValue);
  if (result->GetSize() != n) return;
  const double maxMel = Mel((n - 1) * hzPerBin);
  for (int i = 0; i < n; i++) {
    const double x = Mel(i * hzPerBin) / maxMel * n;
    InterpolateAt(magns, x, &result->Get()[i]);
  }
}
