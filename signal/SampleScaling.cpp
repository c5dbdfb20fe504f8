#include "signal/SampleScaling.h"

#include <immintrin.h>

namespace SampleScaling {

namespace {

template <class Sample>
void ScaleTail(const Sample* src, Sample* dst, int from, int to, double gain) {
  for (int i = from; i < to; ++i) dst[i] = static_cast<Sample>(src[i] * gain);
}

}  // namespace

bool ProcessorHasAvx() {
  // Also called while the module's constructors run, before libgcc's own.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx");
}

// Written out: the compiler's vector loop passes half of each load through
// the stack, and that reload waits on an output store whenever the two share
// their place within a page, so a block cost up to half as much again
// depending only on where the host's buffers lie.
void ScaleSse2(const float* src, float* dst, int from, int to, double gain) {
  const __m128d g = _mm_set1_pd(gain);
  const auto widened = [](const float* p) {
    return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
  };
  const auto scaled = [&](const float* p) {
    return _mm_movelh_ps(_mm_cvtpd_ps(_mm_mul_pd(widened(p), g)), _mm_cvtpd_ps(_mm_mul_pd(widened(p + 2), g)));
  };
  int i = from;
  for (; i + 8 <= to; i += 8) {
    const __m128 first = scaled(src + i);
    const __m128 second = scaled(src + i + 4);
    _mm_storeu_ps(dst + i, first);
    _mm_storeu_ps(dst + i + 4, second);
  }
  ScaleTail(src, dst, i, to, gain);
}

void ScaleSse2(const double* src, double* dst, int from, int to, double gain) {
  ScaleTail(src, dst, from, to, gain);
}

namespace {

__attribute__((target("avx"))) inline __m128 ScaledAvx(const float* p, __m256d gain) {
  return _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtps_pd(_mm_loadu_ps(p)), gain));
}

}  // namespace

// Four samples per conversion and multiply: twice the SSE2 form's rate,
// which converts two at a time.
__attribute__((target("avx"))) void ScaleAvx(const float* src, float* dst, int from, int to, double gain) {
  const __m256d g = _mm256_set1_pd(gain);
  int i = from;
  for (; i + 8 <= to; i += 8) {
    const __m128 first = ScaledAvx(src + i, g);
    const __m128 second = ScaledAvx(src + i + 4, g);
    _mm_storeu_ps(dst + i, first);
    _mm_storeu_ps(dst + i + 4, second);
  }
  ScaleTail(src, dst, i, to, gain);
}

__attribute__((target("avx"))) void ScaleAvx(const double* src, double* dst, int from, int to, double gain) {
  const __m256d g = _mm256_set1_pd(gain);
  int i = from;
  for (; i + 8 <= to; i += 8) {
    const __m256d first = _mm256_mul_pd(_mm256_loadu_pd(src + i), g);
    const __m256d second = _mm256_mul_pd(_mm256_loadu_pd(src + i + 4), g);
    _mm256_storeu_pd(dst + i, first);
    _mm256_storeu_pd(dst + i + 4, second);
  }
  ScaleTail(src, dst, i, to, gain);
}

}  // namespace SampleScaling

namespace {

// Read once as the module loads: the audio thread then only tests it.
const bool kUseAvx = SampleScaling::ProcessorHasAvx();

template <class Sample>
void ScaleOnThisProcessor(const Sample* src, Sample* dst, int from, int to, double gain) {
  if (kUseAvx) {
    SampleScaling::ScaleAvx(src, dst, from, to, gain);
  } else {
    SampleScaling::ScaleSse2(src, dst, from, to, gain);
  }
}

}  // namespace

void ScaleSamples(const float* src, float* dst, int from, int to, double gain) {
  ScaleOnThisProcessor(src, dst, from, to, gain);
}

void ScaleSamples(const double* src, double* dst, int from, int to, double gain) {
  ScaleOnThisProcessor(src, dst, from, to, gain);
}
