#pragma once
// Keeps a canvas element at the main camera's screen point of a world position (plus an
// offset in canvas units): the bars and labels that hang over the player.
#include <glm/glm.hpp>

#include "engine/core/handle.h"

namespace eng {
class Camera;
class Object;
class RectTransform;
}  // namespace eng

class ScreenAnchor {
 public:
  // Places `element` (an object with a RectTransform) over `world` + `offset`; false
  // while there is no main camera or the element has no RectTransform.
  bool place(eng::Object& element, const glm::vec3& world, const glm::vec3& offset);

 private:
  eng::Ref<eng::Camera> camera_;  // found once: the lookup scans every object
  eng::Ref<eng::RectTransform> rect_;
};
