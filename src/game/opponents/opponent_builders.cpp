/*
 * Turns the bare objects of a stage into a guard or a boss by adding a figure, a weapon, a body,
 * sight, a navigation agent and a controller. Both builders switch the object off first and
 * restore its former active state last, so it is not active while half built. The stage
 * description supplies the patrol path or waypoints, the guard's weapon and the boss's name and
 * yaw; the remaining tuning is set here.
 */
#include "game/opponents/opponent_builders.h"

#include "engine/anim/animator.h"
#include "engine/assets/stage_description.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/vision/patrol.h"
#include "engine/vision/perception.h"
#include "engine/vision/vision_target.h"
#include "game/combat/figure.h"
#include "game/combat/weapon_kinds.h"
#include "game/opponents/boss_control.h"
#include "game/opponents/enemy_control.h"
#include "game/services/tool.h"

namespace {

const FigureLook kGuardLook{{0.45f, 0.12f, 0.1f, 1},
                            {0.9f, 0.74f, 0.6f, 1},
                            {0.2f, 0.1f, 0.08f, 1},
                            {0.95f, 0.8f, 0.2f, 1},
                            1.85f};
// Gold and violet, nothing like any hero's dark suit and red sash: the boss is the one
// figure on the stage a player must not mistake.
const FigureLook kBossLook{{0.72f, 0.52f, 0.12f, 1},
                           {0.85f, 0.7f, 0.55f, 1},
                           {0.36f, 0.12f, 0.42f, 1},
                           {0.55f, 0.15f, 0.75f, 1},
                           2.4f};

std::vector<glm::vec3> points(const nlohmann::json& fields, const char* key) {
  std::vector<glm::vec3> out;
  // A missing key gives an empty list. A point with fewer than three numbers makes at() throw, and
  // numbers after the third are ignored.
  if (!fields.contains(key)) return out;
  for (const auto& p : fields.at(key))
    out.push_back({p.at(0).get<float>(), p.at(1).get<float>(), p.at(2).get<float>()});
  return out;
}

::WeaponType weaponOf(eng::Object& o, const eng::StageObject& d, ::WeaponType fallback) {
  const std::string name = d.fields.value("weapon", std::string());
  // An unknown weapon name does not stop the stage from loading: it is logged and the caller's
  // fallback is used, a dagger for guards.
  if (auto t = WeaponTypeFromName(name)) return *t;
  Tool::Log(&o, "未知武器 \"" + name + "\"，改用 " + WeaponTypeName(fallback),
            Tool::LogType::Warning);
  return fallback;
}

// The template's placeholder model gives way to a figure.
void replaceModel(eng::World& w, eng::Object& o, const FigureLook& look) {
  // The new child has to be called "Figure", because EnemyControl::Death finds it by that name to
  // let it fall.
  if (eng::Object* model = o.find("Model")) w.destroy(*model);
  BuildFigure(w, o, "Figure", look);
}

WeaponControl& arm(eng::World& w, eng::Object& o, ::WeaponType type) {
  WeaponControl& weapons = o.add<WeaponControl>();
  eng::Object& weapon = w.createObject(std::string("Weapon_") + WeaponTypeName(type), &o);
  weapon.setLayer(o.layer());
  BuildWeaponLook(w, weapon, static_cast<int>(type));
  AddWeaponKind(weapon, type, ProjectileTemplateOf(static_cast<int>(type)));
  // The type stored beside the weapon is what ChooseWeapon compares later. It has to agree with
  // the holder's current type, or the guard's only weapon would be hidden.
  weapons.Weapons.push_back({type, &weapon});
  weapons.WeaponType = type;
  return weapons;
}

// A kinematic capsule that follows the walking figure: bolts and the player touch it.
void addBody(eng::Object& o, float radius = 0.35f, float height = 1.85f) {
  if (eng::Collider* old = o.get<eng::Collider>()) o.world().destroy(*old);
  // The centre is raised by half the height, 0.925 for a guard of 1.85 and 1.2 for the boss of
  // 2.4, so the capsule stands on the object's origin instead of reaching below it.
  o.add<eng::Collider>().setCapsule(radius, height, {0.0f, height * 0.5f, 0.0f});
  o.add<eng::RigidBody>().setKinematic(true);
}

// Callers fill this by position, so the field order matters: {70, 7, 3.5, 0.4} is a cone of 70
// degrees, range 7, near range 3.5 and delay 0.4.
struct Sight {
  float coneAngle, range, nearRange, detectionDelay;
};

// The watcher's eyes, and the target the player's own eyes look for.
eng::Perception& addSight(eng::Object& o, const Sight& s) {
  eng::Perception& sight = o.add<eng::Perception>();
  sight.setConeAngle(s.coneAngle);
  sight.setRange(s.range);
  sight.setNearRange(s.nearRange);
  sight.setTouchRange(0.9f);
  sight.detectionDelay = s.detectionDelay;
  o.add<eng::VisionTarget>();
  return sight;
}

// This relies on the numbering of WeaponType: the crossbow and every type from 8 upwards count as
// ranged, so reordering that enum changes how guards fight.
bool ranged(::WeaponType t) { return t == ::WeaponType::Crossbow || static_cast<int>(t) >= 8; }

}  // namespace

void BuildGuard(eng::Object& o, const eng::StageObject& d) {
  eng::World& w = o.world();
  const bool wasActive = o.activeSelf();
  o.setActive(false);
  replaceModel(w, o, kGuardLook);
  const ::WeaponType type = weaponOf(o, d, ::WeaponType::Dagger);
  WeaponControl& weapons = arm(w, o, type);

  addBody(o);
  eng::Perception& sight = addSight(o, {70.0f, 7.0f, 3.5f, 0.4f});
  eng::NavAgent& agent = o.add<eng::NavAgent>();
  agent.speed = 1.6f;
  eng::Patrol& patrol = o.add<eng::Patrol>();
  patrol.walkSpeed = 1.6f;
  // Slower than the 6.0 that PlayerControl::init gives the player, who can therefore outrun a
  // chasing guard at full stick.
  patrol.chaseSpeed = 3.3f;
  // Daggers strike from arm's length; bows shoot from where the guard can see.
  patrol.attackRange = ranged(type) ? 7.0f : 1.6f;
  // Kept below the attack range, 4.0 against 7.0 and 1.0 against 1.6, so a guard that has halted
  // still has its target within reach.
  patrol.stoppingDistance = ranged(type) ? 4.0f : 1.0f;
  patrol.setPath(points(d.fields, "patrol"));
  AddCharacterAnimator(o);

  eng::Object& blood = w.createObject("Fx_Blood", &o);
  blood.transform().setLocalPosition({0.0f, 0.02f, 0.3f});
  blood.transform().setLocalScale({1.3f, 0.02f, 1.1f});
  blood.add<eng::MeshRenderer>(eng::PrimitiveKind::Cylinder, glm::vec4(0.55f, 0.02f, 0.02f, 1.0f));
  blood.setActive(false);

  EnemyControl& control = o.add<EnemyControl>();
  control.weaponControl = &weapons;
  control.weaponType = type;
  control.perception = &sight;
  // EnemyControl looks up its other empty references in onStart but not this one, so without this
  // line no blood is shown at death.
  control.Fx_Blood = &blood;
  o.setActive(wasActive);
}

void BuildBoss(eng::Object& o, const eng::StageObject& d) {
  eng::World& w = o.world();
  const bool wasActive = o.activeSelf();
  o.setActive(false);
  replaceModel(w, o, kBossLook);
  // The boss carries a crossbow whatever weapon his description may name.
  WeaponControl& weapons = arm(w, o, ::WeaponType::Crossbow);
  addBody(o, 0.45f, 2.4f);
  addSight(o, {60.0f, 9.0f, 4.0f, 0.3f});
  eng::NavAgent& agent = o.add<eng::NavAgent>();
  agent.speed = 6.0f;
  AddCharacterAnimator(o);
  BossControl& boss = o.add<BossControl>();
  boss.weaponControl = &weapons;
  boss.MovePos = points(d.fields, "waypoints");
  boss.Name = d.fields.value("name", std::string());
  // The two gaze directions lie 50 degrees either side of the placed yaw, replacing the defaults
  // of 60 around zero. A yaw of 90 gives 40 and 140.
  boss.RotaPos[0] = {0.0f, d.yaw - 50.0f, 0.0f};
  boss.RotaPos[1] = {0.0f, d.yaw + 50.0f, 0.0f};
  o.setActive(wasActive);
}
