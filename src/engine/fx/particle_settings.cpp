/*
 * Picks a new particle's starting values; a constant range leaves the seeded sequence untouched
 * for later draws.
 */
#include "engine/fx/particle_settings.h"

#include "engine/core/random.h"

namespace eng {

float FloatRange::pick(Random& random) const {
  if (min == max) return min;
  return random.range(min, max);
}

glm::vec4 ColorRange::pick(Random& random) const {
  if (a == b) return a;
  return glm::mix(a, b, random.value());
}

}  // namespace eng
