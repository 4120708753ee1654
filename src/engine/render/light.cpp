/*
 * Normalises the light's direction; lengths below about 1e-6 count as zero, giving straight down.
 */
#include "engine/render/light.h"

namespace eng {

glm::vec3 Light::unitDirection() const {
  const float len2 = glm::dot(direction, direction);
  if (len2 < 1e-12f) return {0.0f, -1.0f, 0.0f};
  return direction / std::sqrt(len2);
}

}  // namespace eng
