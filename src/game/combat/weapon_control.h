#pragma once
// The weapon holder of every fighting character: its weapon objects by type, and the
// dispatch of an attack to the equipped one.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "game/combat/weapon_type.h"

struct WeaponBinding {
  ::WeaponType WeaponType = ::WeaponType::Dagger;
  eng::Ref<eng::Object> Weapon;
};

class WeaponControl : public eng::Component {
 public:
  enum class AnimeType : int { Far = 0, Melee = 1 };

  ::WeaponType WeaponType = ::WeaponType::Dagger;
  std::vector<WeaponBinding> Weapons;

  // Attacks `game` with the equipped weapon (the first binding of its type). Without a
  // binding, or with a binding whose object has no weapon, nothing happens and the
  // completion callback never runs; that is logged with the owner's name.
  void Attack(eng::Object* game, int harm, std::function<void()> action, int n);
  // 0 (Far) for the crossbow, 1 (Melee) for every other type.
  static int Animat(::WeaponType weaponType);
  // The binding that serves `type`, or null.
  const WeaponBinding* Binding(::WeaponType type) const;
};
