#pragma once
// Camera: a perspective view from its object's pose. Pure maths, no GPU, so UI
// that follows actors works the same headless.
//
// Axes: the camera looks along its object's forward (+Z) with +X to the screen's
// right and +Y up. OpenGL's eye space looks down -Z, so the view matrix is
//   view = scale(1, 1, -1) * inverse(cameraPose)
// (position and rotation only; the object's scale is ignored), followed by the
// standard OpenGL perspective. That flip mirrors handedness, so triangles whose
// (b - a) x (c - a) faces the viewer arrive clockwise on the screen: the GL
// renderer treats clockwise as front-facing.
//
// Screen positions are pixels from the viewport's bottom-left corner, like canvas
// positions, so a viewport of the canvas' reference size gives canvas units.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"

namespace eng {

class World;

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit
};

class Camera : public Component {
 public:
  float fieldOfView = 50.0f;  // vertical, degrees [Limits: 1..179]
  float nearClip = 0.1f;      // metres, > 0
  float farClip = 200.0f;     // metres, > nearClip
  glm::vec4 clearColor{0.16f, 0.18f, 0.22f, 1.0f};
  int depth = 0;  // the lowest depth among active cameras is the main one

  // World to OpenGL eye space, as described above.
  glm::mat4 viewMatrix() const;
  // Standard OpenGL perspective for `aspect` = width / height (> 0).
  glm::mat4 projectionMatrix(float aspect) const;

  // x, y: pixels from the bottom-left of `viewport` (width, height); z: distance in
  // metres in front of the camera along its forward (negative behind it, where x and y
  // are meaningless).
  glm::vec3 worldToScreen(glm::vec3 world, glm::vec2 viewport) const;
  // The ray from the camera through the screen point (pixels from bottom-left).
  Ray screenPointToRay(glm::vec2 screen, glm::vec2 viewport) const;

  // The active camera with the lowest depth (creation order breaks ties), or null.
  static Camera* main(const World& world);

  std::string typeName() const override { return "Camera"; }

 private:
  // The last view and projection made and what they were made from: HUD marks place
  // themselves through worldToScreen one by one, each frame.
  mutable glm::vec3 viewPosition_{0.0f};
  mutable glm::quat viewRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::mat4 view_{1.0f};
  mutable bool viewKept_ = false;
  mutable glm::vec4 projectionInputs_{0.0f};  // field of view, near, far, aspect
  mutable glm::mat4 projection_{1.0f};
  mutable bool projectionKept_ = false;
};

}  // namespace eng
