/*
 * Carries out the attacks of the weapon kinds and creates the component for a type. Immediate
 * melee kinds deliver the hit and run the callback before Attack returns, while the dagger and the
 * ranged kinds start a sequence and finish later. Callers must therefore cope with a callback that
 * comes during the call.
 */
#include "game/combat/weapon_kinds.h"

#include "engine/core/object.h"
#include "game/combat/hurtable.h"
#include "game/combat/weapon_type.h"
#include "game/services/audio_manager.h"
#include "game/services/tool.h"

void WeapDagger::Attack(eng::Object* game, int harm, int /*n*/, std::function<void()> action) {
  Audio_Manager::Play("attack_knife_1");
  // The strike lands 0.2 s later, when the target may be gone, so a Ref is kept and not the raw
  // pointer.
  eng::Ref<eng::Object> target(game);
  startSequence(Tool::Delay(
      &object(),
      [target, harm, action] {
        // A target destroyed during the swing is simply missed; the strike still ends.
        DeliverHit(target.get(), Hit{harm, HitKind::Strike});
        if (action) action();
      },
      0.2f));
}

void ImmediateMelee::Attack(eng::Object* game, int harm, int /*n*/, std::function<void()> action) {
  DeliverHit(game, Hit{harm, HitKind::Blow});
  if (action) action();
}

void RangedWeapon::Attack(eng::Object* game, int harm, int n, std::function<void()> action) {
  if (const char* sound = shotSound()) Audio_Manager::Play(sound);
  // The aim is a position read now, not the target itself. Without a target it is the weapon's own
  // position.
  const glm::vec3 aim = game ? game->transform().position() : transform().position();
  startSequence(
      launchBullte(bullte, object().layer(), n, harm, aim, std::move(action), 1, 0.2f, 0.5f));
}

namespace {
// Needs only a bullte member, not a RangedWeapon base, so it serves Weap101 too, which still
// attacks as a melee kind.
template <class Kind>
Arsenal& ranged(eng::Object& o, const std::string& bullte) {
  Kind& w = o.add<Kind>();
  w.bullte = bullte;
  return w;
}
}  // namespace

Arsenal& AddWeaponKind(eng::Object& o, WeaponType type, const std::string& bullte) {
  switch (type) {
    case WeaponType::Dagger:
      return o.add<WeapDagger>();
    case WeaponType::Sword:
      return o.add<WeapSword>();
    case WeaponType::Hammer:
      return o.add<WeapHammer>();
    case WeaponType::Macher:
      return o.add<WeapMacher>();
    case WeaponType::Piercer:
      return o.add<WeapPiercer>();
    case WeaponType::Weap101:
      return ranged<Weap101>(o, bullte);
    case WeaponType::Crossbow:
      return ranged<WeapCrossbow>(o, bullte);
    case WeaponType::Weap111:
      return ranged<Weap111>(o, bullte);
    case WeaponType::Weap121:
      return ranged<Weap121>(o, bullte);
    case WeaponType::Weap131:
      return ranged<Weap131>(o, bullte);
  }
  // Reached only by a value outside the enum, which gets a dagger.
  return o.add<WeapDagger>();
}

const char* ProjectileTemplateOf(int weaponType) {
  // The numbers are WeaponType values: 3 is Crossbow, and 8 to 10 are Weap111, Weap121 and
  // Weap131.
  switch (weaponType) {
    case 3:
      return "bolt";
    case 8:
      return "needle";
    case 9:
      return "dart";
    case 10:
      return "flying_knife";
    default:
      return "";
  }
}
