#include "signal/BufferEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// glibc's RAND_MAX; the divisor keeps the values in [0, 1].
constexpr double kRandDivisor = 2147483647.0;

long long Mod(long long a, long long m) {
  const long long r = a % m;
  return r < 0 ? r + m : r;
}

// Builds the new contents of buf in a zeroed temporary (fill reads the old
// values from buf) and copies them back; a size that cannot be allocated
// leaves buf empty.
template <class Fill>
void Rebuild(WDL_TypedBuf<double>* buf, long long size, Fill fill) {
  WDL_TypedBuf<double> tmp;
  if (!BufferEdit::ResizeOrEmpty(&tmp, size)) {
    buf->Resize(0);
    return;
  }
  std::fill(tmp.Get(), tmp.Get() + tmp.GetSize(), 0.0);
  fill(tmp.Get());
  BufferEdit::SetBuf(buf, tmp.Get(), tmp.GetSize());
}

// The size left after cutting numToCut values of buf; a cut of all of them
// empties buf and leaves 0. -1 for a negative count, which cuts nothing.
int SizeAfterCut(WDL_TypedBuf<double>* buf, int numToCut) {
  if (numToCut < 0) return -1;
  if (numToCut >= buf->GetSize()) {
    buf->Resize(0);
    return 0;
  }
  return buf->GetSize() - numToCut;
}

// Resizes keeping the values that fit and sets the added ones to value.
template <class T>
void ResizeFill(WDL_TypedBuf<T>* buf, int newSize, const T& value) {
  const int oldSize = buf->GetSize();
  if (!BufferEdit::ResizeOrEmpty(buf, newSize)) return;
  if (newSize > oldSize) std::fill(buf->Get() + oldSize, buf->Get() + newSize, value);
}

template <class T>
void ReverseValues(WDL_TypedBuf<T>* buf) {
  std::reverse(buf->Get(), buf->Get() + buf->GetSize());
}

// Scatter (forward) or gather with ids; stops at the first id outside the
// values and keeps what was written so far.
template <class Target, class Source>
void PermuteValues(Target& values, const Source& copy, int n, const WDL_TypedBuf<int>& ids, bool forward) {
  for (int i = 0; i < n; i++) {
    const int id = ids.Get()[i];
    if (id < 0 || id >= n) break;
    if (forward) {
      values[id] = copy[i];
    } else {
      values[i] = copy[id];
    }
  }
}

// Writes the outputs that fall between two input values; the others are left
// to the caller. The read position is accumulated, not recomputed per index.
void Interpolate(double* out, int newSize, const double* old, int n) {
  const double step = (n - 1.0) / newSize;
  double x = 0.0;
  for (int i = 0; i < newSize; i++) {
    const double k = std::trunc(x);
    if (k < n - 1) {
      const int ki = static_cast<int>(k);
      const double t = x - k;
      out[i] = (1.0 - t) * old[ki] + t * old[ki + 1];
    }
    x += step;
  }
}

}  // namespace

void BufferEdit::FillAllZero(WDL_TypedBuf<double>* buf) { FillAllZero(buf->Get(), buf->GetSize()); }

void BufferEdit::FillAllZero(WDL_TypedBuf<int>* buf) {
  std::fill(buf->Get(), buf->Get() + buf->GetSize(), 0);
}

void BufferEdit::FillAllZero(WDL_TypedBuf<FftComplex>* buf) {
  std::fill(buf->Get(), buf->Get() + buf->GetSize(), FftComplex{0.0, 0.0});
}

void BufferEdit::FillAllZero(double* buf, int nFrames) {
  if (nFrames > 0) std::fill(buf, buf + nFrames, 0.0);
}

void BufferEdit::FillAllValue(WDL_TypedBuf<double>* buf, double value) {
  std::fill(buf->Get(), buf->Get() + buf->GetSize(), value);
}

void BufferEdit::FillRandom(WDL_TypedBuf<double>* buf) {
  for (int i = 0; i < buf->GetSize(); i++) buf->Get()[i] = std::rand() / kRandDivisor;
}

void BufferEdit::ResizeFillZeros(WDL_TypedBuf<double>* buf, int newSize) { ResizeFill(buf, newSize, 0.0); }

void BufferEdit::ResizeFillZeros(WDL_TypedBuf<FftComplex>* buf, int newSize) {
  ResizeFill(buf, newSize, FftComplex{0.0, 0.0});
}

void BufferEdit::ResizeFillValue(WDL_TypedBuf<double>* buf, int newSize, double value) {
  ResizeFill(buf, newSize, value);
}

void BufferEdit::ResizeAndFill(WDL_TypedBuf<double>* buf, int newSize, double value) {
  if (ResizeOrEmpty(buf, newSize)) FillAllValue(buf, value);
}

void BufferEdit::ResizeFillRandom(WDL_TypedBuf<double>* buf, int newSize, double coeff) {
  if (!ResizeOrEmpty(buf, newSize)) return;
  for (int i = 0; i < buf->GetSize(); i++) buf->Get()[i] = (std::rand() / kRandDivisor) * coeff;
}

void BufferEdit::AddZeros(WDL_TypedBuf<double>* buf, int numZeros) {
  const long long newSize = std::max(0LL, static_cast<long long>(buf->GetSize()) + numZeros);
  const int oldSize = buf->GetSize();
  if (!ResizeOrEmpty(buf, newSize)) return;
  if (newSize > oldSize) std::fill(buf->Get() + oldSize, buf->Get() + newSize, 0.0);
}

void BufferEdit::AddZeros2(WDL_TypedBuf<double>* buf, int numZeros) { AddZeros(buf, numZeros); }

// A negative count pads nothing.
void BufferEdit::PadZerosRight(WDL_TypedBuf<double>* buf, int numZeros) {
  if (numZeros > 0) AddZeros(buf, numZeros);
}

// A negative count pads nothing.
void BufferEdit::PadZerosLeft(WDL_TypedBuf<double>* buf, int numZeros) {
  if (numZeros <= 0) return;
  const int n = buf->GetSize();
  Rebuild(buf, static_cast<long long>(n) + numZeros, [&](double* out) {
    if (n > 0) std::memcpy(out + numZeros, buf->Get(), sizeof(double) * n);
  });
}

void BufferEdit::AppendValues(WDL_TypedBuf<double>* buf, const WDL_TypedBuf<double>& values) {
  if (buf->GetSize() == 0) {
    SetBuf(buf, values.Get(), values.GetSize());
    return;
  }
  if (&values == buf) {
    // Growing buf would move the values being read.
    const WDL_TypedBuf<double> copy = values;
    buf->Add(copy.Get(), copy.GetSize());
    return;
  }
  buf->Add(values.Get(), values.GetSize());
}

// An index outside 0..n or a negative count leaves the buffer unchanged.
void BufferEdit::InsertZeros(WDL_TypedBuf<double>* buf, int index, int numZeros) {
  const int n = buf->GetSize();
  if (index < 0 || index > n || numZeros < 0) return;
  Rebuild(buf, static_cast<long long>(n) + numZeros, [&](double* out) {
    if (index > 0) std::memcpy(out, buf->Get(), sizeof(double) * index);
    if (n > index) std::memcpy(out + index + numZeros, buf->Get() + index, sizeof(double) * (n - index));
  });
}

// Grows once instead of value by value: the same result, and a buffer that
// cannot grow by numValues gets none of them.
void BufferEdit::InsertValues(WDL_TypedBuf<double>* buf, int index, int numValues, double value) {
  const int n = buf->GetSize();
  if (numValues <= 0 || index < 0 || index > n) return;
  const long long newSize = static_cast<long long>(n) + numValues;
  if (newSize > INT_MAX || !buf->ResizeOK(static_cast<int>(newSize), false)) return;
  double* data = buf->Get();
  std::memmove(data + index + numValues, data + index, sizeof(double) * (n - index));
  std::fill(data + index, data + index + numValues, value);
}

// A negative count consumes nothing.
void BufferEdit::ConsumeLeft(WDL_TypedBuf<double>* buf, int numToConsume) {
  const int n = buf->GetSize();
  if (numToConsume < 0) return;
  if (numToConsume >= n) {
    buf->Resize(0);
    return;
  }
  Rebuild(buf, n - numToConsume, [&](double* out) {
    std::memcpy(out, buf->Get() + numToConsume, sizeof(double) * (n - numToConsume));
  });
}

void BufferEdit::ConsumeLeft(ChannelBufferList* bufs) {
  bufs->PopFront();
}

// A negative count consumes nothing.
void BufferEdit::ConsumeRight(WDL_TypedBuf<double>* buf, int numToConsume) {
  if (numToConsume < 0) return;
  ResizeOrEmpty(buf, std::max(0, buf->GetSize() - numToConsume));
}

void BufferEdit::TakeHalf(WDL_TypedBuf<double>* buf) { ResizeOrEmpty(buf, buf->GetSize() / 2); }

void BufferEdit::TakeHalf(WDL_TypedBuf<FftComplex>* buf) { ResizeOrEmpty(buf, buf->GetSize() / 2); }

void BufferEdit::TakeHalf(WDL_TypedBuf<FftComplex>* res, const WDL_TypedBuf<FftComplex>& buf) {
  res->Resize(0);
  res->Add(buf.Get(), buf.GetSize() / 2);
}

// Any start index is taken modulo n; a negative count cuts nothing.
void BufferEdit::CutCyclic(WDL_TypedBuf<double>* buf, int startIdx, int numToCut) {
  const int n = buf->GetSize();
  const int m = SizeAfterCut(buf, numToCut);
  if (m <= 0) return;
  Rebuild(buf, m, [&](double* out) {
    for (int i = 0; i < m; i++) out[i] = buf->Get()[Mod(static_cast<long long>(startIdx) + i, n)];
  });
}

// A negative count cuts nothing.
void BufferEdit::CutCyclic2(WDL_TypedBuf<double>* buf, int pos, int numToCut) {
  const int n = buf->GetSize();
  const int m = SizeAfterCut(buf, numToCut);
  if (m <= 0) return;
  const long long p = pos < 0 ? static_cast<long long>(pos) + n : pos;
  const long long r0 = p + 1;
  const long long w0 = p + 1 - numToCut;
  Rebuild(buf, m, [&](double* out) {
    for (int i = 0; i < m; i++) out[Mod(w0 + i, m)] = buf->Get()[Mod(r0 + i, n)];
  });
}

void BufferEdit::RotateCyclic(WDL_TypedBuf<double>* buf, int shift) {
  const int n = buf->GetSize();
  if (n == 0) return;
  const WDL_TypedBuf<double> copy = *buf;
  for (int i = 0; i < n; i++) buf->Get()[Mod(static_cast<long long>(shift) + i, n)] = copy.Get()[i];
}

void BufferEdit::CopyBuf(WDL_TypedBuf<double>* dst, const WDL_TypedBuf<double>& src) {
  const int count = std::min(dst->GetSize(), src.GetSize());
  if (count > 0) std::memmove(dst->Get(), src.Get(), sizeof(double) * count);
}

void BufferEdit::CopyBuf(double* dst, const WDL_TypedBuf<double>& src) {
  if (src.GetSize() > 0) std::memmove(dst, src.Get(), sizeof(double) * src.GetSize());
}

// A negative count leaves the buffer empty.
void BufferEdit::SetBuf(WDL_TypedBuf<double>* buf, const double* src, int nFrames) {
  if (!ResizeOrEmpty(buf, nFrames)) return;
  if (nFrames > 0) std::memmove(buf->Get(), src, sizeof(double) * nFrames);
}

// Values that would land outside the buffer, before or after it, are skipped.
void BufferEdit::ReplaceValues(WDL_TypedBuf<double>* buf, int startIdx, const WDL_TypedBuf<double>& values) {
  for (int i = 0; i < values.GetSize(); i++) {
    const long long at = static_cast<long long>(startIdx) + i;
    if (at >= buf->GetSize()) break;
    if (at >= 0) buf->Get()[at] = values.Get()[i];
  }
}

void BufferEdit::Reverse(WDL_TypedBuf<double>* buf) { ReverseValues(buf); }

void BufferEdit::Reverse(WDL_TypedBuf<int>* buf) { ReverseValues(buf); }

void BufferEdit::MakeMirror(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf) {
  const int n = buf.GetSize();
  if (!ResizeOrEmpty(result, 2LL * n)) return;
  for (int j = 0; j < n; j++) {
    result->Get()[j] = buf.Get()[j];
    result->Get()[2 * n - 1 - j] = buf.Get()[j];
  }
}

void BufferEdit::Permute(WDL_TypedBuf<double>* values, const WDL_TypedBuf<int>& ids, bool forward) {
  const int n = values->GetSize();
  if (n != ids.GetSize()) return;
  double* data = values->Get();
  const std::vector<double> copy(data, data + n);
  PermuteValues(data, copy, n, ids, forward);
}

void BufferEdit::Permute(std::vector<std::vector<int>>* values, const WDL_TypedBuf<int>& ids, bool forward) {
  const int n = static_cast<int>(values->size());
  if (n != ids.GetSize()) return;
  const std::vector<std::vector<int>> copy = *values;
  PermuteValues(*values, copy, n, ids, forward);
}

void BufferEdit::ZeroEdges(WDL_TypedBuf<double>* buf) {
  const int n = buf->GetSize();
  if (n == 0) return;
  buf->Get()[0] = 0.0;
  buf->Get()[n - 1] = 0.0;
}

// Fewer than two values have no mean to take and stay as they are.
void BufferEdit::SetEdgesToAvg(WDL_TypedBuf<double>* buf) {
  const int n = buf->GetSize();
  if (n < 2) return;
  double sum = 0.0;
  for (int i = 1; i < n; i++) sum += buf->Get()[i];
  const double avg = sum / (n - 1);
  buf->Get()[0] = avg;
  buf->Get()[n - 1] = avg;
}

void BufferEdit::StereoToMono(WDL_TypedBuf<double>* mono, const double* in0, const double* in1, int nFrames) {
  if (!in0 && !in1) return;
  if (!ResizeOrEmpty(mono, nFrames)) return;
  double* out = mono->Get();
  for (int i = 0; i < nFrames; i++) {
    if (in0 && in1) {
      out[i] = (in0[i] + in1[i]) * 0.5;
    } else {
      out[i] = in0 ? in0[i] : in1[i];
    }
  }
}

// Past the end of a shorter second channel the first one is taken alone.
void BufferEdit::StereoToMono(WDL_TypedBuf<double>* mono, const WDL_TypedBuf<double>& in0,
                              const WDL_TypedBuf<double>& in1) {
  const int n0 = in0.GetSize();
  const int n1 = in1.GetSize();
  if (n0 == 0 && n1 == 0) return;
  if (n0 == 0 || n1 == 0) {
    if (mono != &in0) SetBuf(mono, in0.Get(), n0);
    return;
  }
  if (!ResizeOrEmpty(mono, n0)) return;
  for (int i = 0; i < n0; i++) {
    mono->Get()[i] = i < n1 ? (in0.Get()[i] + in1.Get()[i]) * 0.5 : in0.Get()[i];
  }
}

void BufferEdit::StereoToMono(WDL_TypedBuf<double>* mono, const ChannelBufferList& in) {
  if (in.size() == 1) {
    if (mono != &in[0]) SetBuf(mono, in[0].Get(), in[0].GetSize());
  } else if (in.size() == 2) {
    StereoToMono(mono, in[0], in[1]);
  }
}

void BufferEdit::MakeDualMono(ChannelBufferList* channels) {
  if (channels->size() == 2) {
    WDL_TypedBuf<double> mono;
    StereoToMono(&mono, (*channels)[0], (*channels)[1]);
    (*channels)[0] = mono;
    (*channels)[1] = mono;
  } else if (channels->size() == 1) {
    const WDL_TypedBuf<double> copy = (*channels)[0];
    channels->push_back(copy);
  }
}

void BufferEdit::RepeatSamples(WDL_TypedBuf<double>* buf, int factor) {
  if (factor <= 0) {
    buf->Resize(0);
    return;
  }
  const long long size = static_cast<long long>(buf->GetSize()) * factor;
  Rebuild(buf, size, [&](double* out) {
    for (long long i = 0; i < size; i++) out[i] = buf->Get()[i / factor];
  });
}

void BufferEdit::ResizeLinear(WDL_TypedBuf<double>* buf, int newSize) {
  if (newSize <= 0) {
    buf->Resize(0);
    return;
  }
  Rebuild(buf, newSize, [&](double* out) { Interpolate(out, newSize, buf->Get(), buf->GetSize()); });
}

void BufferEdit::ResizeLinear(WDL_TypedBuf<double>* result, const WDL_TypedBuf<double>& buf, int newSize) {
  ResizeFill(result, newSize, 0.0);
  if (result->GetSize() > 0) Interpolate(result->Get(), newSize, buf.Get(), buf.GetSize());
}

// A negative size, like a size of 0, leaves the buffer unchanged.
void BufferEdit::ResizeLinear2(WDL_TypedBuf<double>* buf, int newSize) {
  const int n = buf->GetSize();
  if (n == 0 || newSize <= 0) return;
  const double last = buf->Get()[n - 1];
  ResizeLinear(buf, newSize);
  if (buf->GetSize() == newSize) buf->Get()[newSize - 1] = last;
}
