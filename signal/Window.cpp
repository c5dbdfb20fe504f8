#include "signal/Window.h"

#include <climits>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kSqrtTwoPi = 2.5066282746310002;
constexpr double kOverlapAddTolerance = 0.001;

// Sizes win to size points, or empties it when size <= 0 or memory is short;
// answers the points to write (null when none). The storage is kept, so that
// a window remade for a smaller block, then a larger one, allocates nothing.
double* PrepareWindow(int size, WDL_TypedBuf<double>* win) {
  if (size <= 0 || !win->ResizeOK(size, false)) {
    win->Resize(0, false);
    return nullptr;
  }
  return win->Get();
}

double HannPoint(int i, int n) { return (1.0 - std::cos(static_cast<double>(i) * kTwoPi / (n - 1))) * 0.5; }

void Scale(WDL_TypedBuf<double>* win, double factor) {
  double* w = win->Get();
  for (int i = 0; i < win->GetSize(); i++) w[i] *= factor;
}

// Hann points, each mapped through f.
template <class F>
void MakeHannMapped(int size, WDL_TypedBuf<double>* win, F f) {
  double* w = PrepareWindow(size, win);
  if (!w) return;
  for (int i = 0; i < size; i++) w[i] = f(HannPoint(i, size));
}

}  // namespace

void Window::MakeHann(int size, WDL_TypedBuf<double>* win) {
  MakeHannMapped(size, win, [](double h) { return h; });
}

void Window::MakeRootHann(int size, WDL_TypedBuf<double>* win) {
  MakeHannMapped(size, win, [](double h) { return std::sqrt(h); });
}

void Window::MakeRootHannHalf(int size, WDL_TypedBuf<double>* win) {
  MakeHannMapped(size, win, [](double h) { return std::sqrt(h) * 0.5; });
}

void Window::MakeRoot4Hann(int size, WDL_TypedBuf<double>* win) {
  MakeHannMapped(size, win, [](double h) { return std::sqrt(std::sqrt(h)); });
}

void Window::MakeHannPow(int size, WDL_TypedBuf<double>* win, double exponent) {
  MakeHannMapped(size, win, [exponent](double h) { return std::pow(h, exponent); });
}

void Window::MakeNormHann(int size, WDL_TypedBuf<double>* win) {
  MakeHann(size, win);
  const double* w = win->Get();
  double sum = 0.0;
  for (int i = 0; i < win->GetSize(); i++) sum += w[i];
  Scale(win, 2.0 / sum);
}

void Window::MakeNormHannEnergy(int size, WDL_TypedBuf<double>* win) {
  MakeNormHann(size, win);
  const double* w = win->Get();
  double energy = 0.0;
  for (int i = 0; i < win->GetSize(); i++) energy += w[i] * w[i];
  Scale(win, 1.0 / energy);
}

void Window::MakeTriangular(int size, WDL_TypedBuf<double>* win) {
  double* w = PrepareWindow(size, win);
  if (!w) return;
  const int h = size / 2;
  for (int i = 0; i < size; i++) {
    w[i] = (i < h) ? static_cast<double>(i) / h : static_cast<double>(size - i) / h;
  }
}

void Window::MakeGaussian(int size, WDL_TypedBuf<double>* win, double sigma) {
  double* w = PrepareWindow(size, win);
  if (!w) return;
  for (int i = 0; i < size; i++) {
    const double t = (static_cast<double>(i) / size) * 2.0 - 1.0;
    w[i] = Gaussian(sigma, 4.0 * t);
  }
}

void Window::MakeGaussian2(int size, WDL_TypedBuf<double>* win, double sigma) {
  double* w = PrepareWindow(size, win);
  if (!w) return;
  for (int i = 0; i < size; i++) {
    const double a = (static_cast<double>(i) - (size - 1) * 0.5) / (2.0 * size * sigma);
    w[i] = std::exp(-a * a);
  }
}

void Window::MakeConstant(int size, WDL_TypedBuf<double>* win, double value) {
  double* w = PrepareWindow(size, win);
  if (!w) return;
  for (int i = 0; i < size; i++) w[i] = value;
}

void Window::MakeHann2D(int size, WDL_TypedBuf<double>* win) {
  // A side whose square overflows an int cannot be held anyway.
  if (size <= 0 || static_cast<long long>(size) * size > INT_MAX) {
    win->Resize(0);
    return;
  }
  double* w = PrepareWindow(size * size, win);
  if (!w) return;
  const int h = size / 2;
  for (int y = 0; y < size; y++) {
    for (int x = 0; x < size; x++) {
      const int i = y - h;
      const int k = x - h;
      // Radius term: distance from the centre over h, so the window is radial,
      // reaches 0 on the circle of radius h and stays 0 in the corners beyond.
      double rho = (h == 0) ? 0.0 : std::sqrt(static_cast<double>(i * i + k * k)) / h;
      if (rho > 1.0) rho = 1.0;
      w[y * size + x] = (1.0 - std::cos((1.0 - rho) * 0.5 * kTwoPi)) * 0.5;
    }
  }
}

double Window::Gaussian(double sigma, double x) {
  return std::exp(x * x / (-2.0 * sigma * sigma)) * (1.0 / (kSqrtTwoPi * sigma));
}

double Window::CheckOverlapAdd(const WDL_TypedBuf<double>& win, int overlap) {
  const int n = win.GetSize();
  if (n == 0) return 0.0;
  // A hop below 1 would never advance.
  if (overlap < 1 || overlap > n) return -1.0;
  const int hop = static_cast<int>(static_cast<double>(n) / overlap);

  WDL_TypedBuf<double> sum;
  if (!sum.ResizeOK(n)) return -1.0;
  double* s = sum.Get();
  const double* w = win.Get();
  for (int j = 0; j < n; j++) s[j] = 0.0;
  for (int offset = 0; offset < n; offset += hop) {
    for (int j = 0; j < n; j++) s[j] += w[(offset + j) % n];
  }

  double mean = 0.0;
  for (int j = 0; j < n; j++) mean += s[j];
  mean /= n;
  for (int j = 0; j < n; j++) {
    if (std::fabs(s[j] - mean) > kOverlapAddTolerance) return -1.0;
  }
  return mean;
}

void Window::NormalizeOverlapAdd(WDL_TypedBuf<double>* win, int overlap) {
  const double constant = CheckOverlapAdd(*win, overlap);
  // Dividing by the -1.0 "no constant" answer would only flip the window.
  if (constant == -1.0) return;
  NormalizeBy(win, constant);
}

void Window::NormalizeBy(WDL_TypedBuf<double>* win, double value) {
  double* w = win->Get();
  for (int i = 0; i < win->GetSize(); i++) w[i] /= value;
}

void Window::Apply(const WDL_TypedBuf<double>& win, WDL_TypedBuf<double>* buf) {
  const int n = win.GetSize();
  if (n < 1 || buf->GetSize() != n) return;
  const double* w = win.Get();
  double* b = buf->Get();
  for (int i = 0; i < n; i++) b[i] *= w[i];
}
