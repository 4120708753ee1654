#pragma once
// Scene 0, the loading scene: the loading screen, the boot components and the sound
// manager (which survives into the main scene). Built in code.
#include "game/services/scene_names.h"

namespace eng {
class World;
class Scene;
}  // namespace eng

namespace boot_scene {

// Data asset with the loading screen's tips: {"tips": ["...", ...]}, 1 to 100 tips of
// 1 to 200 bytes. When it is missing or refused the screen keeps its own tips.
constexpr const char* kTipsAsset = "LoadingTips";

// Builds the loading scene into `scene`; the scene builder registered for build index 0.
bool Build(eng::World& world, eng::Scene& scene);

}  // namespace boot_scene
