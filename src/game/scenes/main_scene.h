#pragma once
// Scene 1, the main scene: every screen and manager, built in code.
#include "game/services/scene_names.h"

namespace eng {
class World;
class Scene;
}  // namespace eng

namespace main_scene {

// Builds the main scene into `scene`; the scene builder registered for build index 1.
bool Build(eng::World& world, eng::Scene& scene);

}  // namespace main_scene
