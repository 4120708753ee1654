#pragma once
// CharacterBody: for an object the game places by hand every physics step (the
// player walks by setting his position). Each step sweeps the object's collider
// from where it was last resolved to where the game put it, against the blocking
// layers, sliding along walls and never passing through one however long the
// step; the resolved position goes back to the transform. The body is kinematic:
// it still reports entries with triggers and dynamic bodies, and the system adds
// collision entries with the static and kinematic bodies it walks into or touches.
#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/physics/character_motion.h"
#include "engine/physics/physics_layers.h"

namespace eng {

class CharacterBody : public Component {
 public:
  // Layers the character cannot walk through ("Obstacle" unless told).
  void setBlockingMask(std::uint32_t mask) { blockingMask_ = mask; }
  std::uint32_t blockingMask() const { return blockingMask_; }
  CharacterMoveSettings& moveSettings() { return settings_; }
  const CharacterMoveSettings& moveSettings() const { return settings_; }
  // Puts the character at `position` without sweeping from where it was (respawns,
  // scene starts): the next step starts resolving from there.
  void teleport(glm::vec3 position);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsSystem;
  std::uint32_t blockingMask_ = layerBit(PhysicsLayers::kObstacle);
  CharacterMoveSettings settings_;
  bool teleportPending_ = false;
};

}  // namespace eng
