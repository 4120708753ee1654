/*
 * Stores an unscaled shape with its centre and surface values, and tells the physics system when
 * they change. Setters write the fields and go through changed(), which asks for a rebuild only
 * while the collider is active. Values set before that wait in the fields until enabling registers
 * the collider.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"

namespace eng {

void Collider::setBox(glm::vec3 size, glm::vec3 center) {
  shape_ = ShapeDef::box(size * 0.5f);
  center_ = center;
  changed();
}

void Collider::setSphere(float radius, glm::vec3 center) {
  shape_ = ShapeDef::sphere(radius);
  center_ = center;
  changed();
}

void Collider::setCapsule(float radius, float height, glm::vec3 center) {
  shape_ = ShapeDef::capsule(radius, height);
  center_ = center;
  changed();
}

void Collider::setMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
  shape_ = ShapeDef::mesh(std::move(vertices), std::move(indices));
  // Clears the offset an earlier box, sphere or capsule may have left, which would shift the
  // vertices.
  center_ = glm::vec3(0.0f);
  changed();
}

void Collider::setTrigger(bool trigger) {
  // An equal value must not cause a rebuild, after which standing contacts would be reported
  // again.
  if (trigger_ == trigger) return;
  trigger_ = trigger;
  changed();
}

void Collider::setMaterial(float friction, float restitution) {
  friction_ = friction;
  restitution_ = restitution;
  changed();
}

ShapeDef Collider::scaledShape(glm::vec3 scale) const {
  ShapeDef s = shape_;
  switch (s.type) {
    case ShapeType::Box:
      s.halfExtents *= scale;
      break;
    case ShapeType::Sphere:
      s.radius *= std::max({scale.x, scale.y, scale.z});
      break;
    case ShapeType::Capsule:
      // Round across x and z, long along y; never shorter than its two caps.
      s.radius *= std::max(scale.x, scale.z);
      // Radius 0.5 and height 2 under scale (3, 1, 1) become radius 1.5 and height max(2, 3) = 3.
      s.height = std::max(s.height * scale.y, 2.0f * s.radius);
      break;
    case ShapeType::Mesh:
      for (glm::vec3& v : s.vertices) v *= scale;
      break;
  }
  return s;
}

void Collider::changed() {
  if (!isActiveAndEnabled()) return;
  if (PhysicsSystem* s = world().findSystem<PhysicsSystem>()) s->colliderChanged(*this);
}

void Collider::onEnable() { world().system<PhysicsSystem>().colliderEnabled(*this); }

void Collider::onDisable() {
  if (PhysicsSystem* s = world().findSystem<PhysicsSystem>()) s->colliderDisabled(*this);
}

}  // namespace eng
