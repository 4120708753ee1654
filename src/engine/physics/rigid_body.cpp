/*
 * Keeps the body's settings in the component and tells the physics system when they change.
 * Velocity is the exception: setVelocity also writes straight to a live dynamic body, and velocity
 * reads it back from there. Without a body, or with a static one, both work on pendingVelocity_.
 */
#include "engine/physics/rigid_body.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"

namespace eng {

void RigidBody::setMass(float kg) {
  mass_ = kg;
  changed();
}

void RigidBody::setKinematic(bool kinematic) {
  if (kinematic_ == kinematic) return;
  kinematic_ = kinematic;
  changed();
}

void RigidBody::setFreezeRotation(glm::bvec3 axes) {
  freezeRotation_ = axes;
  changed();
}

void RigidBody::setFreezePosition(glm::bvec3 axes) {
  freezePosition_ = axes;
  changed();
}

void RigidBody::setDamping(float linear) {
  damping_ = linear;
  changed();
}

glm::vec3 RigidBody::velocity() const {
  const PhysicsSystem* s = world().findSystem<PhysicsSystem>();
  const BodyId body = s ? s->bodyOf(object()) : kNullBody;
  if (body.isNull() || s->physics().motionType(body) == MotionType::Static) {
    return pendingVelocity_;
  }
  return s->physics().linearVelocity(body);
}

void RigidBody::setVelocity(glm::vec3 velocity) {
  if (kinematic_) {
    Log::warning("RigidBody::setVelocity on kinematic \"" + object().path() +
                 "\": move its transform instead");
    return;
  }
  // Stored before the body is looked up, so a velocity set while no body exists is kept.
  pendingVelocity_ = velocity;
  PhysicsSystem* s = world().findSystem<PhysicsSystem>();
  const BodyId body = s ? s->bodyOf(object()) : kNullBody;
  if (!body.isNull() && s->physics().motionType(body) == MotionType::Dynamic) {
    s->physics().setLinearVelocity(body, velocity);
  }
}

void RigidBody::changed() {
  // While inactive, a setter only stores its value; onEnable reports the object later.
  if (!isActiveAndEnabled()) return;
  if (PhysicsSystem* s = world().findSystem<PhysicsSystem>()) s->objectChanged(object());
}

void RigidBody::onEnable() { world().system<PhysicsSystem>().objectChanged(object()); }

// Notifies directly, because changed() would skip an object that no longer counts as active.
void RigidBody::onDisable() {
  if (PhysicsSystem* s = world().findSystem<PhysicsSystem>()) s->objectChanged(object());
}

}  // namespace eng
