#pragma once
// The parts of the state dump that show what guides a player and hold no simulated
// state: "guide" (the goal hint, the exit arrow, the death's fade) and "weaponScreen".
// They stay out of the state digest.
#include <nlohmann/json.hpp>

namespace eng {
class World;
}

// Adds the keys "guide" and "weaponScreen" to `dump`.
void dumpGuide(eng::World& world, nlohmann::json& dump);
