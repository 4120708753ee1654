#pragma once
#include <optional>
#include <string>
#include <string_view>

// The weapons a character can hold; there is no value 0.
enum class WeaponType : int {
  Dagger = 1,
  Sword = 2,
  Crossbow = 3,
  Hammer = 4,
  Macher = 5,
  Piercer = 6,
  Weap101 = 7,
  Weap111 = 8,
  Weap121 = 9,
  Weap131 = 10,
};

const char* WeaponTypeName(WeaponType type);
std::optional<WeaponType> WeaponTypeFromName(std::string_view name);
// The names of every weapon type in value order (content checks list them).
const char* const* WeaponTypeNames();
constexpr int kWeaponTypeCount = 10;
