/*
 * Stateless scalar helpers for levels, axis mappings, rounding, curves and small geometry. Decibel
 * conversions all pass through DB and Amp, and the normalised forms rescale their results between
 * the given bounds. Some mappings undo each other, such as NormalizedToLogScale with
 * LogScaleToNormalized. Ranges are mostly the caller's duty: equal bounds or a zero shape divide
 * by zero.
 */
#include "signal/MathUtils.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

// The sign is dropped, and zero gives minus infinity, hence the silence thresholds in most
// callers.
double DB(double x) { return std::log(std::fabs(x)) * MathUtils::kDBFactor; }

double Amp(double d) { return std::exp(d * MathUtils::kAmpFactor); }

constexpr double kSilence = 1e-16;
constexpr double kClipSilence = 1e-8;
constexpr double kDiscriminantZero = 1e-15;
constexpr double kGcdTolerance = 0.001;
constexpr double kLnHalf = -0.6931471805599453;
constexpr double kHalfPi = 1.5707963267948966;

}  // namespace

double MathUtils::AmpToDB(double amp, double eps, double minDB) {
  return std::fabs(amp) > eps ? DB(amp) : minDB;
}

double MathUtils::AmpToDBClip(double amp, double /*eps: the threshold is fixed*/, double minDB) {
  const double d = std::fabs(amp) > kClipSilence ? DB(amp) : minDB;
  // An amplitude above the threshold can still be under minDB: 1e-5 is about -100 dB and returns
  // -80 when minDB is -80.
  return d > minDB ? d : minDB;
}

double MathUtils::AmpToNormDB(double amp, double eps, double minDB) {
  double d = std::fabs(amp) > eps ? DB(amp) : minDB;
  if (d < minDB) d = minDB;
  // Needs a negative minDB. With -120, amplitude 0.001 is -60 dB and gives 0.5.
  return (d - minDB) / -minDB;
}

double MathUtils::NormDBToAmp(double normDB, double /*eps*/, double minDB) {
  const double n = normDB > minDB ? normDB : minDB;
  return Amp(minDB - n * minDB);
}

double MathUtils::AmpToDBNorm(double amp, double minDB, double maxDB) {
  const double d = std::fabs(amp) < kSilence ? minDB : DB(amp);
  return (d - minDB) / (maxDB - minDB);
}

double MathUtils::AmpToDBNorm2(double amp, double minDB, double maxDB) {
  // Without a silence test, zero amplitude gives minus infinity when maxDB is above minDB.
  return (DB(amp) - minDB) / (maxDB - minDB);
}

double MathUtils::DBNormToAmp(double t, double minDB, double maxDB) {
  return Amp(t * (maxDB - minDB) + minDB);
}

double MathUtils::AverageAmpsDB(double amp0, double amp1, double minDB, double maxDB) {
  const double d0 = std::fabs(amp0) < kSilence ? minDB : DB(amp0);
  const double d1 = std::fabs(amp1) < kSilence ? minDB : DB(amp1);
  const double r = maxDB - minDB;
  const double t0 = (d0 - minDB) / r;
  const double t1 = (d1 - minDB) / r;
  // Averaging decibels amounts to a geometric mean: 1 and 0.01 are 0 and -40 dB, so the result is
  // -20 dB, or 0.1.
  return Amp((t0 + t1) * 0.5 * r + minDB);
}

double MathUtils::NormalizedToLogScale(double t, double minValue, double maxValue) {
  const double v = (maxValue - minValue) * t + minValue;
  const double d = v > 0.0 ? DB(v) : v;
  const double minDB = DB(minValue);
  // From 1 to 100, t = 1/11 gives v = 10, which is 20 of 40 dB, so 0.5.
  return (d - minDB) / (DB(maxValue) - minDB);
}

double MathUtils::NormalizedToLogScale2(double t, double minValue, double maxValue) {
  return NormalizedToLogScale(t, minValue, maxValue);
}

double MathUtils::LogScaleToNormalized(double t, double minValue, double maxValue) {
  const double minDB = DB(minValue);
  const double f = (DB(maxValue) - minDB) * t + minDB;
  return (Amp(f) - minValue) / (maxValue - minValue);
}

double MathUtils::Round(double value, int precision) {
  return std::round(std::pow(10.0, precision) * value) * std::pow(10.0, -precision);
}

double MathUtils::Quantize(double value, double step) {
  // Anything below one step, zero and negatives included, is raised to a full step.
  if (value < step) return step;
  const double q = value / step;
  // Truncated in double, so quotients beyond the int range still quantize.
  const double b = std::trunc(q);
  // Halves go up. With step 0.5, 1.3 gives q = 2.6 and b = 2, so the result is 1.5.
  return q - b < 0.5 ? step * b : step * (b + 1.0);
}

void MathUtils::Clip(double* value, double minValue, double maxValue) {
  if (*value < minValue) *value = minValue;
  if (*value > maxValue) *value = maxValue;
}

double MathUtils::Interp(double a, double b, double t) { return (1.0 - t) * a + b * t; }

int MathUtils::NextPowerOfTwo(int value) {
  // This must precede the loop, whose doubling would overflow int past 2^30.
  if (value > (1 << 30)) return 0;
  int candidate = 1;
  while (candidate < value) candidate *= 2;
  return candidate;
}

double MathUtils::ExpShape(double t, double shape) {
  return (std::exp(shape * t) - 1.0) / (std::exp(shape) - 1.0);
}

double MathUtils::ExpShape(double x, double maxX, double shape) {
  return (std::exp(x / maxX * shape) - 1.0) / (std::exp(shape) - 1.0) * maxX;
}

double MathUtils::ExpShapeInv(double y, double maxX, double shape) {
  // Solves the three-argument ExpShape for x, with the same maxX and shape.
  return std::log(y / maxX * (std::exp(shape) - 1.0) + 1.0) / shape * maxX;
}

double MathUtils::ComputeShapeForCenter0(double minValue, double maxValue) {
  const double p = -minValue / (maxValue - minValue);
  // Gives the exponent with which ApplyInvPow sends the position of zero to 0.5. For -1 to 3, p is
  // 0.25 and the result 2, the square root of 0.25 being 0.5. Zero must lie strictly between the
  // bounds.
  return 1.0 / (kLnHalf / std::log(p));
}

double MathUtils::Pow(double exponent, double base) { return std::pow(base, exponent); }

double MathUtils::ApplyInvPow(double value, double exponent) { return std::pow(value, 1.0 / exponent); }

int MathUtils::SolveQuadratic(double roots[2], double a, double b, double c) {
  const double disc = b * b + (-4.0 * a) * c;
  if (disc > 0.0) {
    const double s = std::sqrt(disc);
    roots[0] = (-b - s) / (a + a);
    roots[1] = (s - b) / (a + a);
    return 2;
  }
  // Positive values have already returned, so this catches zero and a double root that rounding
  // pushed slightly negative. Only roots[0] is written.
  if (std::fabs(disc) < kDiscriminantZero) {
    roots[0] = b / (a * -2.0);
    return 1;
  }
  return 0;
}

double MathUtils::Gcd(double a, double b) {
  if (!std::isfinite(a) || !std::isfinite(b)) return std::numeric_limits<double>::quiet_NaN();
  double x = std::fabs(a);
  double y = std::fabs(b);
  if (x < y) std::swap(x, y);
  while (std::fabs(y) >= kGcdTolerance) {
    // Euclid's remainder step for reals: 7.5 and 5 leave 2.5, then 5 and 2.5 leave 0, so the
    // result is 2.5.
    const double r = x - std::floor(x / y) * y;
    x = y;
    y = r;
    if (x < y) std::swap(x, y);
  }
  return x;
}

double MathUtils::Gcd(const std::vector<double>& values) {
  if (values.empty()) return 0.0;
  // A single value is returned as it stands, sign included.
  double g = values[0];
  for (size_t i = 1; i < values.size(); i++) g = Gcd(g, values[i]);
  return g;
}

void MathUtils::BalanceToGains(double* gain0, double* gain1, double balance) {
  // Only one side is lowered: 0 leaves both at 1, and 0.25 gives 0.75 and 1. Balance is not
  // clamped, so beyond -1 or 1 a gain turns negative.
  if (balance <= 0.0) {
    *gain0 = 1.0;
    *gain1 = 1.0 + balance;
  } else {
    *gain0 = 1.0 - balance;
    *gain1 = 1.0;
  }
}

double MathUtils::SafeAtan2(double y, double x) {
  // Zero y gives 0 even for negative x, where std::atan2 gives pi or -pi.
  if (y == 0.0) return 0.0;
  if (x == 0.0) return y > 0.0 ? kHalfPi : -kHalfPi;
  return std::atan2(y, x);
}

double MathUtils::ComputeDist(const double p0[2], const double p1[2]) {
  const double dx = p1[0] - p0[0];
  const double dy = p1[1] - p0[1];
  const float sum = static_cast<float>(dx * dx + dy * dy);
  return static_cast<double>(std::sqrt(sum));
}
