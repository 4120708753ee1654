#pragma once
// The game's physics layers. The engine names 0 "Default" (floors) and
// 4 "Obstacle" (walls, props: block movement and sight); the game names the rest,
// by the names its templates and stages use. Register kNames with the stage kinds
// (what content may name) and with the world's physics (queries by name).
#include <array>
#include <cstdint>

#include "engine/physics/physics_layers.h"

namespace GameLayers {

inline constexpr std::uint32_t Default = eng::PhysicsLayers::kDefault;
inline constexpr std::uint32_t Bullets = 1;
inline constexpr std::uint32_t Enemy = 2;
inline constexpr std::uint32_t Player = 3;
inline constexpr std::uint32_t Obstacle = eng::PhysicsLayers::kObstacle;

inline constexpr std::array<eng::LayerName, 3> kNames{{
    {Bullets, "Bullets"},
    {Enemy, "Enemy"},
    {Player, "Player"},
}};

}  // namespace GameLayers
