#include "game/combat/weapon_catalog.h"

#include <array>

namespace {

using W = WeaponType;
constexpr std::array<WeaponEntry, kWeaponTypeCount> kCatalog = {{
    {W::Dagger, {"匕首", "Dagger"}, 3, HitKind::Strike, "prop_Daggers"},
    {W::Sword, {"长剑", "Sword"}, 4, HitKind::Blow, "weapon_Sword"},
    {W::Crossbow, {"弩", "Crossbow"}, 7, HitKind::Bolt, "prop_Crossbows"},
    {W::Hammer, {"铁锤", "Hammer"}, 2, HitKind::Blow, "weapon_Hammer"},
    {W::Macher, {"砍刀", "Machete"}, 2, HitKind::Blow, "weapon_Macher"},
    {W::Piercer, {"尖刺", "Piercer"}, 2, HitKind::Blow, "weapon_Piercer"},
    {W::Weap101, {"铁爪", "Iron claw"}, 3, HitKind::Blow, "weapon_Weap101"},
    {W::Weap111, {"钉针", "Pin needles"}, 7, HitKind::Bolt, "prop_PinNeedles"},
    {W::Weap121, {"飞镖", "Darts"}, 7, HitKind::Bolt, "prop_Darts"},
    {W::Weap131, {"飞刀", "Flying knives"}, 7, HitKind::Bolt, "prop_FlyingKnives"},
}};

}  // namespace

std::span<const WeaponEntry> WeaponCatalog() { return kCatalog; }

const WeaponEntry& WeaponInfo(WeaponType type) {
  const int v = static_cast<int>(type);
  return kCatalog[static_cast<std::size_t>(v >= 1 && v <= kWeaponTypeCount ? v - 1 : 0)];
}
