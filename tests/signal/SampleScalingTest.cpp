/*
 * Holds the vectorized sample scaling to the exact bits of a plain scalar loop, for float and
 * double. A table lists the dispatching function and the two instruction-set versions, a generator
 * supplies noise mixed with awkward values, and one template runs each version over many gains and
 * index ranges, both into a separate buffer and in place.
 */
#include "signal/SampleScaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Source, destination, first index, end index and gain. The gain is double even for float samples.
template <class Sample>
using Kernel = void (*)(const Sample*, Sample*, int, int, double);

template <class Sample>
struct KernelCase {
  const char* name;
  Kernel<Sample> scale;
  bool needsAvx;
};

template <class Sample>
std::vector<KernelCase<Sample>> Kernels() {
  // The target type of each pointer selects the form for Sample.
  return {{"dispatched", &ScaleSamples, false},
          {"SSE2", &SampleScaling::ScaleSse2, false},
          {"AVX", &SampleScaling::ScaleAvx, true}};
}

// Noise, with the values whose rounding or conversion is easiest to get wrong.
template <class Sample>
std::vector<Sample> Samples(int n) {
  using Limits = std::numeric_limits<Sample>;
  const Sample special[] = {Sample(0), -Sample(0), Limits::denorm_min(), -Limits::min(), Limits::max(),
                            -Limits::infinity(), Limits::quiet_NaN(), Sample(1) / Sample(3)};
  std::mt19937 generator(7);
  std::uniform_real_distribution<double> noise(-1.5, 1.5);
  std::vector<Sample> samples(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // With 40 samples each special value appears once, at indices 3, 8, 13 and so on. As 5 and 8
    // share no factor, they land in different vector lanes.
    samples[static_cast<size_t>(i)] = i % 5 == 3 ? special[(i / 5) % 8] : static_cast<Sample>(noise(generator));
  }
  return samples;
}

// Comparing with == would reject equal NaNs and accept -0 for 0.
template <class Sample>
bool SameBits(Sample a, Sample b) {
  return std::memcmp(&a, &b, sizeof(Sample)) == 0;
}

template <class Sample>
void ExpectEveryKernelGivesThePlainLoopsBits() {
  // Gains that round differently: odd, huge (floats overflow), tiny (denormals).
  const double gains[] = {0.0, 1.0, -0.7071067811865476, 1000.0, 1e300, 1e-300, 1.0000001};
  for (const KernelCase<Sample>& kernel : Kernels<Sample>()) {
    // Running AVX instructions on a processor without them would crash the test.
    if (kernel.needsAvx && !SampleScaling::ProcessorHasAvx()) continue;
    for (const double gain : gains) {
      // Lengths from 0 to 37 and odd starts reach the vector body as well as leftover samples. At
      // least three samples lie past the end to reveal an overrun.
      for (int to = 0; to <= 37; ++to) {
        for (const int from : {0, 1, 3, 8}) {
          if (from > to) continue;
          const std::vector<Sample> src = Samples<Sample>(40);
          std::vector<Sample> expected = src;
          // A float is widened, multiplied in double and narrowed once; multiplying in single
          // precision could round differently.
          for (int i = from; i < to; ++i) expected[i] = static_cast<Sample>(src[i] * gain);

          std::vector<Sample> apart = src;
          kernel.scale(src.data(), apart.data(), from, to, gain);
          std::vector<Sample> inPlace = src;
          kernel.scale(inPlace.data(), inPlace.data(), from, to, gain);
          for (size_t i = 0; i < src.size(); ++i) {
            // Called only when an assertion fails, so passing samples build no strings.
            const auto where = [&] {
              return std::string(kernel.name) + " gain " + std::to_string(gain) + " [" + std::to_string(from) + ", " +
                     std::to_string(to) + ") at " + std::to_string(i);
            };
            ASSERT_TRUE(SameBits(apart[i], expected[i])) << where() << ": " << apart[i] << " for " << expected[i];
            ASSERT_TRUE(SameBits(inPlace[i], expected[i])) << where() << " in place";
          }
        }
      }
    }
  }
}

TEST(SampleScalingTest, FloatsGiveThePlainLoopsBitsInEveryForm) { ExpectEveryKernelGivesThePlainLoopsBits<float>(); }

TEST(SampleScalingTest, DoublesGiveThePlainLoopsBitsInEveryForm) { ExpectEveryKernelGivesThePlainLoopsBits<double>(); }

}  // namespace
