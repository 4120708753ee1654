/*
 * Adds behaviour to stage kinds that are already registered. Each helper looks a kind up by name,
 * changes a copy and adds the copy back; a name that is not found is skipped silently, so
 * RegisterStageKinds has to run on the same StageKinds first. When a stage loads, the build
 * functions set here turn its descriptions into live objects.
 */
#include "game/levels/stage_behaviours.h"

#include "engine/assets/json_reader.h"
#include "engine/assets/stage_kinds.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/combat/weapon_type.h"
#include "game/economy/coin_move_control.h"
#include "game/levels/player_trigger.h"
#include "game/levels/stage_objects.h"
#include "game/opponents/boss_control.h"
#include "game/opponents/opponent_builders.h"
#include "game/services/events.h"
#include "game/services/object_names.h"

namespace {

// Guards and the boss name their weapon by its type.
void checkWeaponName(const eng::StageKinds& kinds, const char* kind, eng::StageKinds& out) {
  const eng::StageKind* found = kinds.find(kind);
  if (!found) return;
  eng::StageKind k = *found;
  // The earlier check is kept by value and called first from the new one, so the weapon test
  // extends the field rules instead of replacing them. A missing or non-string weapon is left to
  // that earlier check; "Sword" passes both, while "Bow" is well formed but fails here.
  auto base = k.checkFields;
  k.checkFields = [base](eng::JsonReader& f) {
    if (base) base(f);
    if (f.has("weapon") && f.value().at("weapon").is_string()) {
      const std::string name = f.value().at("weapon").get<std::string>();
      if (!WeaponTypeFromName(name)) {
        f.failField("weapon", "\"" + name +
                                  "\" is not a weapon (Dagger, Sword, Crossbow, Hammer, "
                                  "Macher, Piercer, Weap101, Weap111, Weap121 or Weap131)");
      }
    }
  };
  out.add(std::move(k));
}

void withBuild(eng::StageKinds& kinds, const char* name,
               std::function<void(eng::Object&, const eng::StageObject&)> build) {
  const eng::StageKind* found = kinds.find(name);
  if (!found) return;
  // Works on a copy, so the field check, counts and obstacle flag carry over and only the build
  // changes.
  eng::StageKind kind = *found;
  kind.build = std::move(build);
  kinds.add(std::move(kind));
}

}  // namespace

void AttachStageBehaviours(eng::StageKinds& kinds) {
  checkWeaponName(kinds, "Guard", kinds);
  checkWeaponName(kinds, "Boss", kinds);
  withBuild(kinds, "SpawnPoint", BuildEntryLift);
  withBuild(kinds, object_names::kExitLift, BuildExitLift);
  withBuild(kinds, "Door", BuildKeyDoor);
  withBuild(kinds, "Switch", BuildSwitch);
  withBuild(kinds, "Barrier", BuildOfficeDoor);
  withBuild(kinds, "RisingPlatform",
            [](eng::Object& o, const eng::StageObject&) { o.add<GameCompate>(); });
  withBuild(kinds, "Coin", [](eng::Object& o, const eng::StageObject& d) {
    o.add<coinMoveControl>().ismove = d.fields.value("ismove", false);
  });
  withBuild(kinds, "BurstCoin", BuildBurstCoin);
  withBuild(kinds, "Guard", BuildGuard);
  withBuild(kinds, "Boss", [](eng::Object& o, const eng::StageObject& d) {
    BuildBoss(o, d);
    // A won boss fight leaves the stage as its exit lift would, so it is never replayed.
    if (BossControl* boss = o.get<BossControl>()) {
      // The address serves only to tell this boss from another; it is never dereferenced.
      const eng::Object* self = &o;
      Events::Current().on<BossDefeated>(*boss, [self](const BossDefeated& e) {
        if (e.boss != self) return;
        // Play is stopped before the wipe starts, and only if a world is current; the stage is
        // finished either way.
        if (eng::World* w = eng::World::current()) StopPlayForFinish(*w);
        FinishStageBehindWipe();
      });
    }
  });
  // Projectiles are made by weapons from their templates, never placed in a stage.
  kinds.add({"Projectile",
             [](eng::JsonReader& f) {
               f.optionalFloat("bulletsSpeed", 5.0f, 0.1f, 100.0f);
               f.optionalBool("isRebound", false);
               f.optionalFloat("radius", 0.25f, 0.02f, 2.0f);
               f.rejectUnknownFields();
             },
             0,
             0,
             false,
             {}});
}
