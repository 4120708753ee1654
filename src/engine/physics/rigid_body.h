#pragma once
// RigidBody: makes the object's colliders move. Dynamic (the default) bodies are
// moved by gravity, contacts and velocity and write their pose to the transform
// after every physics step; kinematic ones follow the transform and push dynamic
// bodies out of their way. A kinematic body reports entries with triggers and
// dynamic bodies only, not with static or other kinematic ones (a walking guard
// would otherwise report the floor every time it steps); a CharacterBody does.
//
// Only the first enabled collider of the object follows the body's motion type;
// further colliders on it are kinematic and follow its transform. An object that
// also has a CharacterBody moves as a character.
#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace eng {

class RigidBody : public Component {
 public:
  // kg [> 0]; takes effect at the next physics step (the body is rebuilt).
  void setMass(float kg);
  float mass() const { return mass_; }
  // A kinematic body follows its transform; rebuilt at the next step.
  void setKinematic(bool kinematic);
  bool isKinematic() const { return kinematic_; }
  // Whether the world's gravity pulls the body (dynamic bodies only).
  void setUseGravity(bool on) { useGravity_ = on; }
  bool useGravity() const { return useGravity_; }
  // World axes the body may not turn about / move along; rebuilt at the next step.
  void setFreezeRotation(glm::bvec3 axes);
  void setFreezePosition(glm::bvec3 axes);
  glm::bvec3 freezeRotation() const { return freezeRotation_; }
  glm::bvec3 freezePosition() const { return freezePosition_; }
  // Linear damping [0, 1]; rebuilt at the next step.
  void setDamping(float linear);
  float damping() const { return damping_; }

  // m/s. For a kinematic body, the velocity its last move implied; before the
  // body exists, the velocity it will start with.
  glm::vec3 velocity() const;
  // Dynamic bodies only (kinematic ones are logged and ignored).
  void setVelocity(glm::vec3 velocity);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsSystem;
  void changed();

  float mass_ = 1.0f;
  bool kinematic_ = false;
  bool useGravity_ = true;
  glm::bvec3 freezeRotation_{false};
  glm::bvec3 freezePosition_{false};
  float damping_ = 0.0f;
  glm::vec3 pendingVelocity_{0.0f};
};

}  // namespace eng
