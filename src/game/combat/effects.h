#pragma once
// The game's particle effects, made in code.
#include <glm/glm.hpp>

namespace eng {
class Object;
class ParticleSystem;
class World;
}  // namespace eng

// Red sparks that burst from the player on every hit; played by the health bar.
eng::ParticleSystem& AddHitSparks(eng::Object& holder);
// The puff of smoke a guard leaves when it dies, made at `position` under `parent`;
// it removes itself when it has faded.
void SpawnVanish(eng::World& world, eng::Object& parent, const glm::vec3& position);
