/*
 * Turns the object's pose and the public lens fields into matrices, and uses them to map between
 * world points and viewport pixels. The two matrix methods cache their last result and compare
 * inputs on each call, so nobody has to announce a moved transform or an edited field.
 * worldToScreen goes through those caches, while screenPointToRay works from the pose and field of
 * view directly.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace eng {

glm::mat4 Camera::viewMatrix() const {
  const glm::vec3 position = transform().position();
  const glm::quat rotation = transform().rotation();
  if (!viewKept_ || position != viewPosition_ || rotation != viewRotation_) {
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
    view_ = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
    viewPosition_ = position;
    viewRotation_ = rotation;
    viewKept_ = true;
  }
  return view_;
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
  // The raw fields are compared, not the clamped ones, so out-of-range values still hit the cache.
  const glm::vec4 inputs(fieldOfView, nearClip, farClip, aspect);
  if (!projectionKept_ || inputs != projectionInputs_) {
    const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    const float n = std::max(nearClip, 1e-4f);
    // Keeps the depth range from collapsing: near 0.1 with far 0.05 gives far 0.1001.
    const float f = std::max(farClip, n * 1.001f);
    projection_ = glm::perspective(glm::radians(fov), aspect > 0.0f ? aspect : 1.0f, n, f);
    projectionInputs_ = inputs;
    projectionKept_ = true;
  }
  return projection_;
}

glm::vec3 Camera::worldToScreen(glm::vec3 world, glm::vec2 viewport) const {
  const glm::vec4 eye = viewMatrix() * glm::vec4(world, 1.0f);
  const float aspect = viewport.y > 0.0f ? viewport.x / viewport.y : 1.0f;
  const glm::vec4 clip = projectionMatrix(aspect) * eye;
  // In this projection w is the distance in front of the camera, so a point level with it would
  // divide by zero.
  const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  const glm::vec2 ndc(clip.x / w, clip.y / w);
  return {(ndc.x * 0.5f + 0.5f) * viewport.x, (ndc.y * 0.5f + 0.5f) * viewport.y, -eye.z};
}

Ray Camera::screenPointToRay(glm::vec2 screen, glm::vec2 viewport) const {
  const float aspect = viewport.y > 0.0f ? viewport.x / viewport.y : 1.0f;
  const float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
  const glm::vec2 ndc(viewport.x > 0 ? screen.x / viewport.x * 2.0f - 1.0f : 0.0f,
                      viewport.y > 0 ? screen.y / viewport.y * 2.0f - 1.0f : 0.0f);
  // Built at distance 1 along +Z, so no flip is needed here. At 90 degrees tanHalf is 1, and the
  // right edge of a square viewport gives x = 1.
  const glm::vec3 local(ndc.x * tanHalf * aspect, ndc.y * tanHalf, 1.0f);
  const Transform& t = transform();
  return {t.position(), glm::normalize(t.rotation() * local)};
}

Camera* Camera::main(const World& world) {
  Camera* best = nullptr;
  for (Camera* c : world.findComponents<Camera>()) {
    if (!c->isActiveAndEnabled()) continue;
    // The strict comparison keeps the earlier camera when depths are equal.
    if (!best || c->depth < best->depth) best = c;
  }
  return best;
}

}  // namespace eng
