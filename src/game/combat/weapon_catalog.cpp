/*
 * Keeps the facts of the weapon kinds in one constant table and hands it out whole or row by row.
 */
#include "game/combat/weapon_catalog.h"

#include <array>

namespace {

using W = WeaponType;
// Rows must stay in enum order: WeaponInfo finds them by position and never compares the type
// field.
constexpr std::array<WeaponEntry, kWeaponTypeCount> kCatalog = {{
    {W::Dagger, {"Weapon.Dagger"}, 3, HitKind::Strike, "prop_Daggers"},
    {W::Sword, {"Weapon.Sword"}, 4, HitKind::Blow, "weapon_Sword"},
    {W::Crossbow, {"Weapon.Crossbow"}, 7, HitKind::Bolt, "prop_Crossbows"},
    {W::Hammer, {"Weapon.Hammer"}, 2, HitKind::Blow, "weapon_Hammer"},
    {W::Macher, {"Weapon.Macher"}, 2, HitKind::Blow, "weapon_Macher"},
    {W::Piercer, {"Weapon.Piercer"}, 2, HitKind::Blow, "weapon_Piercer"},
    {W::Weap101, {"Weapon.Weap101"}, 3, HitKind::Blow, "weapon_Weap101"},
    {W::Weap111, {"Weapon.Weap111"}, 7, HitKind::Bolt, "prop_PinNeedles"},
    {W::Weap121, {"Weapon.Weap121"}, 7, HitKind::Bolt, "prop_Darts"},
    {W::Weap131, {"Weapon.Weap131"}, 7, HitKind::Bolt, "prop_FlyingKnives"},
}};

}  // namespace

std::span<const WeaponEntry> WeaponCatalog() { return kCatalog; }

const WeaponEntry& WeaponInfo(WeaponType type) {
  const int v = static_cast<int>(type);
  // Hammer, value 4, reads index 3; a value outside 1..10 gets the Dagger row, so the index stays
  // in bounds.
  return kCatalog[static_cast<std::size_t>(v >= 1 && v <= kWeaponTypeCount ? v - 1 : 0)];
}
