/*
 * Turns weapon types into names and back through one table, whose order must follow the enum:
 * value v sits at index v - 1.
 */
#include "game/combat/weapon_type.h"

namespace {
const char* const kNames[kWeaponTypeCount] = {"Dagger",  "Sword",   "Crossbow", "Hammer",
                                              "Macher",  "Piercer", "Weap101",  "Weap111",
                                              "Weap121", "Weap131"};
}

const char* WeaponTypeName(WeaponType type) {
  const int v = static_cast<int>(type);
  // Value 3 reads index 2, "Crossbow"; 0 and 11 give "Unknown".
  return v >= 1 && v <= kWeaponTypeCount ? kNames[v - 1] : "Unknown";
}

std::optional<WeaponType> WeaponTypeFromName(std::string_view name) {
  for (int i = 0; i < kWeaponTypeCount; ++i) {
    if (name == kNames[i]) return static_cast<WeaponType>(i + 1);
  }
  return std::nullopt;
}

const char* const* WeaponTypeNames() { return kNames; }
