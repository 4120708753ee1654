#pragma once
// The one seeded random generator of a run. Every draw of the simulation comes
// from here so that a seed reproduces a run exactly.
#include <cstdint>
#include <random>

namespace eng {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : engine_(seed), seed_(seed) {}
  void reseed(std::uint64_t seed) {
    engine_.seed(seed);
    seed_ = seed;
  }
  std::uint64_t seed() const { return seed_; }

  // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  float range(float minInclusive, float maxInclusive);
  // Float in [0, 1].
  float value() { return range(0.0f, 1.0f); }

 private:
  std::uint64_t next() { return engine_(); }
  std::mt19937_64 engine_;
  std::uint64_t seed_;
};

}  // namespace eng
