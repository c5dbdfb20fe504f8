#pragma once
// The seeds a random test runs and the steps of each: its own few, or what
// the environment asks for a longer exploration:
//   CVM_RANDOM_SEEDS=first-last (or one seed)   CVM_RANDOM_STEPS=steps
// A failure names its seed, which then runs alone.

#include <cstdio>
#include <cstdlib>

namespace cvmtest {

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
