#pragma once
// The random tests' dice, the seeds they run and the steps of each: their
// own few, or what the environment asks for a longer exploration:
//   CVM_RANDOM_SEEDS=first-last (or one seed)   CVM_RANDOM_STEPS=steps
// A failure names its seed, which then runs alone.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace cvmtest {

// One seeded generator and the draws the random tests make of it.
class Dice {
 public:
  explicit Dice(uint32_t seed = 0) : mRandom(seed) {}
  void Seed(uint32_t seed) { mRandom.seed(seed); }
  // 0 to n - 1.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(mRandom); }
  bool Chance(int percent) { return Pick(100) < percent; }
  double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(mRandom); }
  template <class T, size_t N>
  T OneOf(const T (&values)[N]) {
    return values[Pick(static_cast<int>(N))];
  }
  // One of the steps (each with a weight), drawn by weight until allowed
  // takes it.
  template <class Step, class Allowed>
  const Step& PickStep(const std::vector<Step>& steps, Allowed allowed) {
    int total = 0;
    for (const Step& s : steps) total += s.weight;
    for (;;) {
      int at = Pick(total);
      for (const Step& s : steps) {
        if (at < s.weight) {
          if (allowed(s)) return s;
          break;
        }
        at -= s.weight;
      }
    }
  }

 private:
  std::mt19937 mRandom;
};

struct SeedRange {
  unsigned first, last;
};

inline SeedRange SeedsToRun(SeedRange own) {
  if (const char* text = std::getenv("CVM_RANDOM_SEEDS")) {
    unsigned first = 0, last = 0;
    const int n = std::sscanf(text, "%u-%u", &first, &last);
    if (n >= 1) return {first, n == 2 ? last : first};
  }
  return own;
}

inline int StepsPerSeed(int own) {
  const char* text = std::getenv("CVM_RANDOM_STEPS");
  const int steps = text ? std::atoi(text) : 0;
  return steps > 0 ? steps : own;
}

}  // namespace cvmtest
