#pragma once
// Assembles the one player character of the main scene.
namespace eng {
class World;
}
class PlayerControl;

// The player: figure with one skin per hero, the bush of the camouflage, the ten
// weapon objects, his perception and vision target, and a walking character body.
PlayerControl& BuildPlayer(eng::World& world);
