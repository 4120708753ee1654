/*
 * Assembles a character from primitive meshes and sets up the state machine that animates it.
 * BuildFigure hangs the pieces on one Body object, through part for those placed by their centre
 * and limb for those that swing from a pivot. The object names are what the pose driver goes by,
 * so they must stay as they are. AddCharacterAnimator declares the parameters first, then the
 * states, then the transitions that refer to both.
 */
#include "game/combat/figure.h"

#include "engine/anim/animator.h"
#include "engine/anim/pose_driver.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

namespace {

// The named object carries only the position and its child mesh the scale. With the scale on the
// object itself, whatever hangs from it, such as the Band under the Head, would be stretched too.
eng::Object& part(eng::World& w, eng::Object& parent, const char* name, eng::PrimitiveKind kind,
                  glm::vec3 position, glm::vec3 scale, glm::vec4 color) {
  eng::Object& o = w.createObject(name, &parent);
  o.transform().setLocalPosition(position);
  eng::Object& look = w.createObject(std::string(name) + "Mesh", &o);
  look.transform().setLocalScale(scale);
  look.add<eng::MeshRenderer>(kind, color);
  return o;
}

// A limb hangs from its pivot (shoulder or hip), so the mesh sits below it.
eng::Object& limb(eng::World& w, eng::Object& parent, const char* name, glm::vec3 pivot,
                  float length, float thickness, glm::vec4 color) {
  eng::Object& o = w.createObject(name, &parent);
  o.transform().setLocalPosition(pivot);
  eng::Object& look = w.createObject(std::string(name) + "Mesh", &o);
  // With the mesh centre half a length down, rotating the pivot object swings the limb about its
  // upper end.
  look.transform().setLocalPosition({0.0f, -length * 0.5f, 0.0f});
  look.transform().setLocalScale({thickness, length * 0.5f, thickness});
  look.add<eng::MeshRenderer>(eng::PrimitiveKind::Capsule, color);
  return o;
}

}  // namespace

eng::Object& BuildFigure(eng::World& w, eng::Object& parent, const std::string& name,
                         const FigureLook& look) {
  // The measures below fit a height of 1.8 and grow with s: at 2.7, s is 1.5 and the head's centre
  // rises from 1.58 to 2.37.
  const float s = look.height / 1.8f;
  eng::Object& figure = w.createObject(name, &parent);
  eng::Object& body = w.createObject("Body", &figure);
  part(w, body, "Torso", eng::PrimitiveKind::Capsule, {0, 1.1f * s, 0},
       {0.5f * s, 0.3f * s, 0.34f * s}, look.body);
  part(w, body, "Sash", eng::PrimitiveKind::Box, {0, 0.92f * s, 0},
       {0.52f * s, 0.08f * s, 0.36f * s}, look.accent);
  eng::Object& head = part(w, body, "Head", eng::PrimitiveKind::Sphere, {0, 1.58f * s, 0},
                           {0.34f * s, 0.36f * s, 0.34f * s}, look.head);
  // A band over the eyes shows which way the figure faces.
  part(w, head, "Band", eng::PrimitiveKind::Box, {0, 0.04f * s, 0.1f * s},
       {0.3f * s, 0.07f * s, 0.16f * s}, look.accent);
  limb(w, body, "ArmL", {-0.32f * s, 1.38f * s, 0}, 0.6f * s, 0.14f * s, look.limbs);
  limb(w, body, "ArmR", {0.32f * s, 1.38f * s, 0}, 0.6f * s, 0.14f * s, look.limbs);
  // Hip height and leg length are both 0.8 * s, which keeps the feet at the origin at any height.
  limb(w, body, "LegL", {-0.13f * s, 0.8f * s, 0}, 0.8f * s, 0.18f * s, look.limbs);
  limb(w, body, "LegR", {0.13f * s, 0.8f * s, 0}, 0.8f * s, 0.18f * s, look.limbs);
  return body;
}

eng::Animator& AddCharacterAnimator(eng::Object& character) {
  eng::Animator& a = character.add<eng::Animator>();
  a.addParameter("isRun", eng::AnimParamType::Bool);
  a.addParameter("isWalk", eng::AnimParamType::Bool);
  a.addParameter("TriggerAttack", eng::AnimParamType::Trigger);
  a.addParameter("WeaponID", eng::AnimParamType::Int, 1);
  a.addParameter("Speed", eng::AnimParamType::Float);
  const int idle = a.addState({"Idle", 2.0f, true, 1.0f, eng::PoseKind::Idle});
  const int walk = a.addState({"Walk", 1.0f, true, 1.0f, eng::PoseKind::Walk});
  const int run = a.addState({"Run", 0.6f, true, 1.0f, eng::PoseKind::Run});
  const int strike = a.addState({"Strike", 0.35f, false, 1.0f, eng::PoseKind::Strike});
  using C = eng::AnimCondition;
  a.addTransition(
      {eng::kAnyState, strike, {C{"TriggerAttack", eng::AnimTest::If, 0}}, false, 1.0f, true});
  // No condition here, so no parameter has to change for the strike to give way to Idle.
  a.addTransition({strike, idle, {}, true, 1.0f, false});
  for (int from : {idle, walk}) {
    // Two transitions with one condition each make an either-or: isRun or a Speed above 0.5 is
    // enough to run.
    a.addTransition({from, run, {C{"isRun", eng::AnimTest::If, 0}}, false, 1.0f, false});
    a.addTransition({from, run, {C{"Speed", eng::AnimTest::Greater, 0.5f}}, false, 1.0f, false});
  }
  // With both bools set, Idle goes to Run and not to Walk.
  a.addTransition({idle,
                   walk,
                   {C{"isWalk", eng::AnimTest::If, 0}, C{"isRun", eng::AnimTest::IfNot, 0}},
                   false,
                   1.0f,
                   false});
  // Conditions in one list must all hold, so both reasons to run have to be gone. This transition
  // and the next differ only in isWalk and can't both match. At a Speed of exactly 0.5 neither
  // Greater nor Less holds, and a running character keeps running.
  a.addTransition({run,
                   walk,
                   {C{"isRun", eng::AnimTest::IfNot, 0}, C{"isWalk", eng::AnimTest::If, 0},
                    C{"Speed", eng::AnimTest::Less, 0.5f}},
                   false,
                   1.0f,
                   false});
  a.addTransition({run,
                   idle,
                   {C{"isRun", eng::AnimTest::IfNot, 0}, C{"isWalk", eng::AnimTest::IfNot, 0},
                    C{"Speed", eng::AnimTest::Less, 0.5f}},
                   false,
                   1.0f,
                   false});
  a.addTransition({walk, idle, {C{"isWalk", eng::AnimTest::IfNot, 0}}, false, 1.0f, false});
  character.add<eng::PoseDriver>();
  return a;
}

void BuildWeaponLook(eng::World& w, eng::Object& weapon, int type) {
  // Held in the right hand: the weapon object sits at the hand, the blade points forward.
  weapon.transform().setLocalPosition({0.34f, 0.85f, 0.18f});
  eng::Object& look = w.createObject("WeaponMesh", &weapon);
  // The same types for which ProjectileTemplateOf names a projectile: 3, 8, 9 and 10. Type 7 gets
  // a blade.
  const bool ranged = type == 3 || type >= 8;
  if (ranged) {
    look.transform().setLocalScale({0.5f, 0.08f, 0.12f});
    look.add<eng::MeshRenderer>(eng::PrimitiveKind::Box, glm::vec4(0.45f, 0.3f, 0.15f, 1.0f));
  } else {
    look.transform().setLocalPosition({0.0f, 0.0f, 0.25f});
    look.transform().setLocalScale({0.06f, 0.04f, 0.5f});
    look.add<eng::MeshRenderer>(eng::PrimitiveKind::Box, glm::vec4(0.85f, 0.88f, 0.92f, 1.0f));
  }
}
