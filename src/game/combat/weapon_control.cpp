/*
 * Hands an attack to the weapon object bound to the equipped type. Attack looks up the binding,
 * its object and the Arsenal on it, and passes the completion callback on only when all three are
 * found.
 */
#include "game/combat/weapon_control.h"

#include "game/combat/arsenal.h"
#include "game/services/tool.h"

const WeaponBinding* WeaponControl::Binding(::WeaponType type) const {
  for (const WeaponBinding& b : Weapons) {
    if (b.WeaponType == type) return &b;
  }
  return nullptr;
}

void WeaponControl::Attack(eng::Object* game, int harm, std::function<void()> action, int n) {
  const WeaponBinding* binding = Binding(WeaponType);
  // Each failed step leaves null for the next, so one test below covers them all.
  eng::Object* weapon = binding ? binding->Weapon.get() : nullptr;
  Arsenal* arsenal = weapon ? weapon->get<Arsenal>() : nullptr;
  if (!arsenal) {
    Tool::Log(&object(),
              std::string("no weapon object for ") + WeaponTypeName(WeaponType) +
                  ": the attack is not made",
              Tool::LogType::Warning);
    return;
  }
  arsenal->Attack(game, harm, n, std::move(action));
}

int WeaponControl::Animat(::WeaponType weaponType) {
  return static_cast<int>(weaponType == ::WeaponType::Crossbow ? AnimeType::Far : AnimeType::Melee);
}
