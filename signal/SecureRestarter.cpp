#include "signal/SecureRestarter.h"

#include <algorithm>

#include "signal/Window.h"

SecureRestarter::SecureRestarter() : mFirstBlock(true), mWindowSize(-1), mWindow(4096) {}

SecureRestarter::~SecureRestarter() = default;

void SecureRestarter::Reset() { mFirstBlock = true; }

void SecureRestarter::PrepareWindow(int nFrames) {
  if (nFrames == mWindowSize) return;
  Window::MakeHann(nFrames, &mWindow);
  // A window that could not be allocated is retried on the next armed block.
  mWindowSize = (mWindow.GetSize() == std::max(nFrames, 0)) ? nFrames : -1;
}

namespace {

// Multiplies the first count samples by the window's first points.
void FadeIn(const WDL_TypedBuf<double>& window, double* samples, int count) {
  const double* w = window.Get();
  for (int j = 0; j < count; j++) samples[j] *= w[j];
}

}  // namespace

bool SecureRestarter::TakeFade(int nFrames) {
  if (!mFirstBlock) return false;
  mFirstBlock = false;
  PrepareWindow(nFrames);
  // A one-sample block spends the fade without touching a sample (its window is 0/0).
  return nFrames >= 2 && mWindowSize == nFrames;
}

void SecureRestarter::Process(ChannelBufferList& bufs) {
  // An empty list keeps a pending fade for the next block that has channels.
  if (bufs.empty()) return;
  const int n = bufs[0].GetSize();
  if (!TakeFade(n)) return;
  for (WDL_TypedBuf<double>& buf : bufs) {
    if (buf.GetSize() == n) FadeIn(mWindow, buf.Get(), n / 2);
  }
}

void SecureRestarter::Process(double* buf0, double* buf1, int nFrames) {
  if (!TakeFade(nFrames)) return;
  if (buf0) FadeIn(mWindow, buf0, nFrames / 2);
  if (buf1) FadeIn(mWindow, buf1, nFrames / 2);
}

void SecureRestarter::Process(WDL_TypedBuf<double>& buf0, WDL_TypedBuf<double>& buf1) {
  const int nFrames = buf0.GetSize();
  if (!TakeFade(nFrames)) return;
  FadeIn(mWindow, buf0.Get(), nFrames / 2);
  // A shorter second buffer is faded over the samples it has, never past its end.
  FadeIn(mWindow, buf1.Get(), std::min(nFrames / 2, buf1.GetSize()));
}
