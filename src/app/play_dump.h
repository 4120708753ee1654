#pragma once
// The play part of the state dump: the player, the guards, the boss and the projectiles.
#include <nlohmann/json.hpp>

namespace eng {
class World;
}

// Adds the keys "player", "guards", "boss" and "projectiles" to `dump`.
void dumpPlay(eng::World& world, nlohmann::json& dump);
