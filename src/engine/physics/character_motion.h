#pragma once
// Moving a body that its owner places by hand (the player sets his position
// every frame instead of pushing with forces) without letting it end inside,
// or on the far side of, what it walks into.
#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/physics/body_id.h"
#include "engine/physics/physics_world.h"

namespace eng {

struct CharacterMoveSettings {
  float skinWidth = 0.01f;    // metres kept between the shape and what it touches [0, 0.1]
  int maxSlides = 4;          // sweeps per move: the first plus one per surface slid along [1, 16]
  int maxPushIterations = 4;  // depenetration passes, one contact each [1, 16]
};

// Sweeps the body's convex shape from `from` by `delta`, stopping at the first
// surface on a layer of `layerMask` and sliding along it with what is left of
// the motion; between two surfaces it slides along their crease. However long
// the step, the shape never passes through a wall. Triggers are ignored.
// Answers the end position; the body itself is not moved. A stale body is
// logged and answers `from`.
glm::vec3 moveCharacter(const PhysicsWorld& world, BodyId body, glm::vec3 from, glm::vec3 delta,
                        std::uint32_t layerMask, const CharacterMoveSettings& settings = {});

// Pushes the body's shape, placed at `desired`, out of the bodies on
// `layerMask` it overlaps, deepest overlap first. It has no memory of where the
// shape came from, so it resolves small overlaps only; a long move goes
// through moveCharacter. Answers the resolved position; the body is not moved.
glm::vec3 resolvePenetration(const PhysicsWorld& world, BodyId body, glm::vec3 desired,
                             std::uint32_t layerMask, const CharacterMoveSettings& settings = {});

}  // namespace eng
