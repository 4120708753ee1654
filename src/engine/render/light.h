#pragma once
// Light: the scene's one directional light with its ambient term. The renderer
// uses the first active Light it finds; with none it lights from a default sky.
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace eng {

class Light : public Component {
 public:
  glm::vec3 direction{-0.35f, -1.0f,
                      0.45f};              // world direction the light travels (need not be unit)
  glm::vec3 color{0.85f, 0.84f, 0.80f};    // diffuse colour times intensity
  glm::vec3 ambient{0.42f, 0.44f, 0.50f};  // added to every lit surface

  // Unit direction the light travels; straight down when `direction` is zero.
  glm::vec3 unitDirection() const;

  std::string typeName() const override { return "Light"; }
};

}  // namespace eng
