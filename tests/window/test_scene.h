#pragma once
// A small stage built from engine components for the pixel tests: floor, walls,
// figures, pickups, a vision cone, and a canvas with a start button, a Chinese
// label and a half-filled bar.
#include <glm/glm.hpp>

#include "engine/core/world.h"

namespace eng {
class Object;
}

namespace testwin {

struct TestScene {
  eng::Object* button = nullptr;  // Image + Button, rounded
  eng::Object* label = nullptr;   // Text "开始游戏" on the button
  eng::Object* bar = nullptr;     // Image filled horizontally to 0.5
  eng::Object* camera = nullptr;
  glm::vec4 buttonColor{0.95f, 0.55f, 0.10f, 1.0f};
  glm::vec4 labelColor{1.0f, 1.0f, 1.0f, 1.0f};
  glm::vec4 barColor{0.20f, 0.80f, 0.30f, 1.0f};
};

// Builds the 3D part (camera, light, floor, walls, figures, cone).
void buildStage(eng::World& world, TestScene& scene);
// Builds the canvas part.
void buildMenuCanvas(eng::World& world, TestScene& scene);

}  // namespace testwin
