#pragma once

#include <vector>

// Scalar maths of the signal library. Decibels always use the natural
// logarithm and exponential with the two factors below; they are not exact
// reciprocals, so a round trip through both is off in the last digits.
class MathUtils {
 public:
  MathUtils() = delete;

  static constexpr double kDBFactor = 8.685889638065037;
  static constexpr double kAmpFactor = 0.1151292546497;

  // Amplitude and decibels.
  static double AmpToDB(double amp, double eps, double minDB);
  static double AmpToDBClip(double amp, double eps, double minDB);
  static double AmpToNormDB(double amp, double eps, double minDB);
  static double NormDBToAmp(double normDB, double eps, double minDB);
  static double AmpToDBNorm(double amp, double minDB, double maxDB);
  static double AmpToDBNorm2(double amp, double minDB, double maxDB);
  static double DBNormToAmp(double t, double minDB, double maxDB);
  static double AverageAmpsDB(double amp0, double amp1, double minDB, double maxDB);

  // Linear and logarithmic positions.
  static double NormalizedToLogScale(double t, double minValue, double maxValue);
  static double NormalizedToLogScale2(double t, double minValue, double maxValue);
  static double LogScaleToNormalized(double t, double minValue, double maxValue);

  // Rounding, clipping and interpolation.
  static double Round(double value, int precision);
  static double Quantize(double value, double step);
  static void Clip(double* value, double minValue, double maxValue);
  static double Interp(double a, double b, double t);
  // 0 when no power of two of int width reaches value (above 2^30).
  static int NextPowerOfTwo(int value);

  // Shapes and powers.
  static double ExpShape(double t, double shape);
  static double ExpShape(double x, double maxX, double shape);
  static double ExpShapeInv(double y, double maxX, double shape);
  static double ComputeShapeForCenter0(double minValue, double maxValue);
  static double Pow(double exponent, double base);
  static double ApplyInvPow(double value, double exponent);

  // Number of real roots, written to roots.
  static int SolveQuadratic(double roots[2], double a, double b, double c);
  // Greatest common divisor of reals within 0.001. Negative arguments count
  // by their magnitude; a non-finite argument gives NaN.
  static double Gcd(double a, double b);
  // Folded in list order; 0 (the neutral value of Gcd) for an empty list.
  static double Gcd(const std::vector<double>& values);
  static void BalanceToGains(double* gain0, double* gain1, double balance);
  static double SafeAtan2(double y, double x);
  // Square root taken in single precision.
  static double ComputeDist(const double p0[2], const double p1[2]);
};
