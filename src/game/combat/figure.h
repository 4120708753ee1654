#pragma once
// The low-poly figures of the game's characters: a body with head, arms and legs
// named for the pose driver ("Body", "Head", "ArmL", "ArmR", "LegL", "LegR").
#include <glm/glm.hpp>
#include <string>

namespace eng {
class Animator;
class Object;
class World;
}  // namespace eng

struct FigureLook {
  glm::vec4 body{0.2f, 0.2f, 0.25f, 1.0f};
  glm::vec4 head{0.93f, 0.78f, 0.62f, 1.0f};
  glm::vec4 limbs{0.15f, 0.15f, 0.18f, 1.0f};
  glm::vec4 accent{0.8f, 0.1f, 0.1f, 1.0f};  // sash or helmet band
  float height = 1.8f;                       // metres
};

// Builds a figure under `parent` (feet at the parent's origin, facing +Z); returns its
// "Body" object.
eng::Object& BuildFigure(eng::World& world, eng::Object& parent, const std::string& name,
                         const FigureLook& look);

// The animator of a walking, running, striking character: bools "isRun" and "isWalk",
// trigger "TriggerAttack", integer "WeaponID", float "Speed" (the boss), with states
// Idle, Walk, Run and Strike (and the pose driver that shows them).
eng::Animator& AddCharacterAnimator(eng::Object& character);

// A small weapon look in the figure's right hand for `type` (1..10).
void BuildWeaponLook(eng::World& world, eng::Object& weaponObject, int type);
