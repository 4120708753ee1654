#pragma once
// VisionTarget: marks its object as something perceptions can see. Targets
// register with their world's VisionRegistry while active and enabled, so a
// perception walks the short list of targets instead of every object.
#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace eng {

class VisionRegistry;

class VisionTarget : public Component {
 public:
  // Off: no perception sees this target (a disguised or dead player).
  bool visible = true;
  // Point looked at, relative to the object's position in world axes: sight
  // lines aim at the chest, not the feet [Units: m].
  glm::vec3 aimOffset{0.0f, 1.0f, 0.0f};

  // World point that sight lines aim at.
  glm::vec3 aimPoint() const;
  std::string typeName() const override { return "VisionTarget"; }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  VisionRegistry* registry_ = nullptr;
};

}  // namespace eng
