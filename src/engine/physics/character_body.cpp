/*
 * Flags a character's jump for the next physics step and has the colliders on and under its object
 * rebuilt whenever it is enabled or disabled.
 */
#include "engine/physics/character_body.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"

namespace eng {

void CharacterBody::teleport(glm::vec3 position) {
  transform().setPosition(position);
  teleportPending_ = true;
}

void CharacterBody::onEnable() { world().system<PhysicsSystem>().objectChanged(object()); }

void CharacterBody::onDisable() {
  if (PhysicsSystem* s = world().findSystem<PhysicsSystem>()) s->objectChanged(object());
}

}  // namespace eng
