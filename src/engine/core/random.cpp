#include "engine/core/random.h"

namespace eng {

// Distributions of the standard library differ between implementations, so the
// mapping from raw draws to ranges is done here to keep seeds portable.
int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  return minInclusive + static_cast<int>(next() % span);
}

float Random::range(float minInclusive, float maxInclusive) {
  const double unit = static_cast<double>(next() >> 11) / static_cast<double>((1ull << 53) - 1);
  return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * unit);
}

}  // namespace eng
