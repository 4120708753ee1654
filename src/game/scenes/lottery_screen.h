#pragma once
// The weapon lottery screen, built in code: the prize reels, their unlock buttons, the
// coin video, the skip button, the coin display the video's coins fly to and the
// decorative prop pictures. It sits on the game screen, above the HUD, hidden.
namespace eng {
class Object;
class World;
}  // namespace eng

class LotteryManager;

namespace lottery_screen {

// Builds the screen under `hud` (the game screen) and returns its manager; the caller
// wires its hooks.
LotteryManager& Build(eng::World& world, eng::Object& hud);

}  // namespace lottery_screen
