#pragma once
// Assembles the one player character of the main scene.
#include <vector>

namespace eng {
class World;
}
class PlayerControl;
struct FigureLook;

// One look per hero of the roster, in hero order; the saved skin number picks one.
const std::vector<FigureLook>& HeroLooks();

// The player: figure with one skin per hero, the bush of the camouflage, the ten
// weapon objects, his perception and vision target, and a walking character body.
PlayerControl& BuildPlayer(eng::World& world);
