#pragma once

#include "platform/wdl/heapbuf.h"

// Window functions. Makers resize win to size points (empty for size <= 0)
// and overwrite every point.
class Window {
 public:
  Window() = delete;

  // Symmetric Hann: points 0 and size - 1 are 0.
  static void MakeHann(int size, WDL_TypedBuf<double>* win);
  static void MakeRootHann(int size, WDL_TypedBuf<double>* win);
  static void MakeRootHannHalf(int size, WDL_TypedBuf<double>* win);
  static void MakeRoot4Hann(int size, WDL_TypedBuf<double>* win);
  static void MakeHannPow(int size, WDL_TypedBuf<double>* win, double exponent);
  // Hann scaled so that its points sum to 2.
  static void MakeNormHann(int size, WDL_TypedBuf<double>* win);
  static void MakeNormHannEnergy(int size, WDL_TypedBuf<double>* win);
  static void MakeTriangular(int size, WDL_TypedBuf<double>* win);
  static void MakeGaussian(int size, WDL_TypedBuf<double>* win, double sigma);
  // Unnormalised: 1 at the centre.
  static void MakeGaussian2(int size, WDL_TypedBuf<double>* win, double sigma);
  static void MakeConstant(int size, WDL_TypedBuf<double>* win, double value);
  // size x size points, row by row, 1 at row size/2, column size/2.
  static void MakeHann2D(int size, WDL_TypedBuf<double>* win);

  // Normal density of standard deviation sigma at x.
  static double Gaussian(double sigma, double x);

  // The constant that copies of win shifted cyclically by size/overlap add up
  // to, or -1.0 when they do not add up to a constant.
  static double CheckOverlapAdd(const WDL_TypedBuf<double>& win, int overlap);
  static void NormalizeOverlapAdd(WDL_TypedBuf<double>* win, int overlap);
  static void NormalizeBy(WDL_TypedBuf<double>* win, double value);

  // buf *= win point by point; buffers of different sizes are left unchanged.
  static void Apply(const WDL_TypedBuf<double>& win, WDL_TypedBuf<double>* buf);
};
