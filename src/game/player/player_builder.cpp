/*
 * Puts the player together from code: skins, bush, hit sparks, weapons, senses, body and animator.
 * BuildPlayer() keeps the object inactive while it adds the parts and hands them to PlayerControl,
 * then activates it so that the first onEnable() finds them. Skins, bush and weapons are built
 * once and later only shown or hidden by PlayerControl.
 */
#include "game/player/player_builder.h"

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/character_body.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/vision/perception.h"
#include "engine/vision/vision_target.h"
#include "game/combat/effects.h"
#include "game/combat/figure.h"
#include "game/combat/weapon_kinds.h"
#include "game/player/player_control.h"
#include "game/services/game_layers.h"

namespace {

// One look per hero of the roster; the saved skin number picks one.
const std::vector<FigureLook> kSkins = {
    {{0.12f, 0.12f, 0.16f, 1},
     {0.93f, 0.78f, 0.62f, 1},
     {0.1f, 0.1f, 0.12f, 1},
     {0.85f, 0.1f, 0.12f, 1},
     1.8f},
    {{0.15f, 0.25f, 0.45f, 1},
     {0.9f, 0.75f, 0.6f, 1},
     {0.1f, 0.14f, 0.25f, 1},
     {0.95f, 0.75f, 0.15f, 1},
     1.8f},
    {{0.35f, 0.12f, 0.35f, 1},
     {0.85f, 0.7f, 0.58f, 1},
     {0.2f, 0.08f, 0.2f, 1},
     {0.2f, 0.85f, 0.8f, 1},
     1.8f},
    {{0.85f, 0.85f, 0.88f, 1},
     {0.93f, 0.8f, 0.66f, 1},
     {0.6f, 0.6f, 0.65f, 1},
     {0.1f, 0.1f, 0.1f, 1},
     1.8f},
};

// The four centres lie less than 0.7 apart and each sphere is scaled to 0.8, so they read as one
// clump.
void buildBush(eng::World& w, eng::Object& bush) {
  const glm::vec3 blobs[] = {
      {0, 0.55f, 0}, {0.35f, 0.4f, 0.1f}, {-0.3f, 0.45f, -0.1f}, {0.05f, 0.95f, 0.05f}};
  for (const glm::vec3& p : blobs) {
    eng::Object& b = w.createObject("Leaves", &bush);
    b.transform().setLocalPosition(p);
    b.transform().setLocalScale(glm::vec3(0.8f));
    b.add<eng::MeshRenderer>(eng::PrimitiveKind::Sphere, glm::vec4(0.2f, 0.55f, 0.22f, 1.0f));
  }
}

}  // namespace

// The reference stays good for the whole run, but the list is filled during static initialisation,
// so initialisers of globals in other files must not call this.
const std::vector<FigureLook>& HeroLooks() { return kSkins; }

PlayerControl& BuildPlayer(eng::World& w) {
  eng::Object& player = w.createObject("Player");
  player.setActive(false);  // everything is in place before the first hook runs
  player.setTag("Player");
  player.setLayer(static_cast<int>(GameLayers::Player));

  eng::Object& figure = w.createObject("Figure", &player);
  std::vector<eng::Ref<eng::Object>> skins;
  for (std::size_t i = 0; i < std::size(kSkins); ++i) {
    // The position in kSkins is also the position in PlayerControl::skin, which SkinSelect()
    // indexes with the saved number. Reordering the looks changes what existing saves show.
    eng::Object& skin = w.createObject("Skin" + std::to_string(i), &figure);
    BuildFigure(w, skin, "Hero", kSkins[i]);
    // The first skin stands in until PlayerControl::init() applies the saved choice.
    skin.setActive(i == 0);
    skins.push_back(&skin);
  }
  eng::Object& bush = w.createObject("Parterre", &player);
  buildBush(w, bush);
  bush.setActive(false);

  eng::Object& hit = w.createObject("HitSparks", &player);
  hit.transform().setLocalPosition({0, 1.1f, 0});
  AddHitSparks(hit);

  WeaponControl& weapons = player.add<WeaponControl>();
  for (int t = 1; t <= kWeaponTypeCount; ++t) {
    // The cast relies on the weapon types being numbered from 1 to kWeaponTypeCount without gaps.
    const auto type = static_cast<::WeaponType>(t);
    eng::Object& weapon = w.createObject(std::string("Weapon_") + WeaponTypeName(type), &player);
    weapon.setLayer(player.layer());
    BuildWeaponLook(w, weapon, t);
    AddWeaponKind(weapon, type, ProjectileTemplateOf(t));
    // All weapons start hidden; ChooseWeapon() shows the one in use.
    weapon.setActive(false);
    weapons.Weapons.push_back({type, &weapon});
  }

  eng::Perception& sight = player.add<eng::Perception>();
  // Only the angle, delay and touch range are set here. The reach comes from the chosen weapon, in
  // ChooseWeapon().
  sight.setConeAngle(160.0f);
  sight.detectionDelay = 0.05f;
  sight.setTouchRange(0.8f);
  eng::VisionTarget& target = player.add<eng::VisionTarget>();
  eng::Collider& capsule = player.add<eng::Collider>();
  // With its centre at 0.9 and a height of 1.8, the capsule runs from the feet at 0 to the top of
  // the 1.8 m figure.
  capsule.setCapsule(0.35f, 1.8f, {0, 0.9f, 0});
  player.add<eng::CharacterBody>();
  eng::Animator& animator = AddCharacterAnimator(player);
  animator.addBehaviour(animator.stateIndex("Run"), std::make_unique<PAnimaRun>());

  PlayerControl& control = player.add<PlayerControl>();
  control.M_weapon = &weapons;
  control.skin = skins;
  control.parterre = &bush;
  control.visionTarget = &target;
  control.particle = &hit;
  control.firstChild = &figure;
  // Runs onEnable(), which looks up the Perception and writes to M_weapon, so both must be in
  // place by now. trans and animator stay empty until init().
  player.setActive(true);
  // The cone exists once the perception has been created: the player's reach in blue.
  sight.setConeColor({0.35f, 0.75f, 1.0f, 0.22f});
  return control;
}
