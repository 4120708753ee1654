#pragma once
// Collider: the collision shape of an object. On its own the object is a static
// body (moved only when its transform is moved); with a RigidBody it is dynamic
// or kinematic, with a CharacterBody it walks where the game puts it.
//
// The body lives on the object's layer() (a PhysicsLayers number: 0 "Default",
// 4 "Obstacle" and the ones the application names). Shape sizes are local to the
// object and scaled by its world scale when the body is built; a scale changed
// later is not followed until a setter rebuilds the body.
//
// Setters take effect at the start of the next physics step (or the next query),
// where the body is rebuilt: a rebuilt body starts with no contacts, so what it
// touches reports an entry again.
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/body_def.h"
#include "engine/physics/body_id.h"

namespace eng {

struct PhysicsEntry;

class Collider : public Component {
 public:
  // Box of full size `size` (metres, each > 0) centred at `center` (local).
  void setBox(glm::vec3 size, glm::vec3 center = glm::vec3(0.0f));
  // Sphere of `radius` (metres, > 0) centred at `center`.
  void setSphere(float radius, glm::vec3 center = glm::vec3(0.0f));
  // Upright capsule: `height` end to end along local y, caps included (>= 2 * radius).
  void setCapsule(float radius, float height, glm::vec3 center = glm::vec3(0.0f));
  // Triangle mesh in local coordinates; three indices per triangle. Static or
  // kinematic only: a mesh under a dynamic RigidBody is refused (logged, no body).
  void setMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
  // A trigger lets others pass and reports trigger entries instead of collisions.
  void setTrigger(bool trigger);
  bool isTrigger() const { return trigger_; }
  // Surface friction [>= 0] and bounciness [0, 1].
  void setMaterial(float friction, float restitution);

  ShapeType shapeType() const { return shape_.type; }
  glm::vec3 center() const { return center_; }
  // Full box size; radius and height of spheres and capsules.
  glm::vec3 size() const { return shape_.halfExtents * 2.0f; }
  float radius() const { return shape_.radius; }
  float height() const { return shape_.height; }

  // The physics body, null while the collider is inactive or not yet built.
  BodyId body() const { return body_; }

  // The shape with the object's world scale applied, as the body is built.
  ShapeDef scaledShape(glm::vec3 scale) const;
  float friction() const { return friction_; }
  float restitution() const { return restitution_; }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsSystem;
  void changed();

  ShapeDef shape_ = ShapeDef::box(glm::vec3(0.5f));
  glm::vec3 center_{0.0f};
  bool trigger_ = false;
  float friction_ = 0.5f;
  float restitution_ = 0.0f;
  BodyId body_;
  PhysicsEntry* entry_ = nullptr;  // the physics system's record while enabled
};

}  // namespace eng
