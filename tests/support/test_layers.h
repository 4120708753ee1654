#pragma once
// Layers the engine tests name for themselves, as an application would: the engine
// names only 0 "Default" and 4 "Obstacle". Same numbers and names as the game's, so
// a scene in an engine test reads like one in the game.
#include <array>
#include <cstdint>

#include "engine/physics/physics_layers.h"

namespace testlayers {

inline constexpr std::uint32_t kDefault = eng::PhysicsLayers::kDefault;
inline constexpr std::uint32_t kBullets = 1;
inline constexpr std::uint32_t kEnemy = 2;
inline constexpr std::uint32_t kPlayer = 3;
inline constexpr std::uint32_t kObstacle = eng::PhysicsLayers::kObstacle;

inline constexpr std::array<eng::LayerName, 3> kNames{{
    {kBullets, "Bullets"},
    {kEnemy, "Enemy"},
    {kPlayer, "Player"},
}};

}  // namespace testlayers
