#pragma once
// The ten weapon kinds. Melee kinds hit their target directly; ranged kinds fire a
// volley of projectiles through launchBullte and complete 0.7 s after the attack.
#include <string>

#include "game/combat/arsenal.h"
#include "game/combat/weapon_catalog.h"

// Dagger: the hit lands 0.2 s after the strike, on a guard (its harm), the boss (one
// boss hit) or otherwise the player (his health).
class WeapDagger : public Arsenal {
 public:
  void Attack(eng::Object* game, int harm, int n, std::function<void()> action) override;

 protected:
  void onCreate() override { AttackRange = WeaponReach(WeaponType::Dagger); }
};

// The immediate melee kinds: hurt a guard at once, nothing else; differ only in reach.
class ImmediateMelee : public Arsenal {
 public:
  void Attack(eng::Object* game, int harm, int n, std::function<void()> action) override;
};

class WeapSword : public ImmediateMelee {
 protected:
  void onCreate() override { AttackRange = WeaponReach(WeaponType::Sword); }
};
class WeapHammer : public ImmediateMelee {
 protected:
  void onCreate() override { AttackRange = WeaponReach(WeaponType::Hammer); }
};
class WeapMacher : public ImmediateMelee {
 protected:
  void onCreate() override { AttackRange = WeaponReach(WeaponType::Macher); }
};
class WeapPiercer : public ImmediateMelee {
 protected:
  void onCreate() override { AttackRange = WeaponReach(WeaponType::Piercer); }
};
class Weap101 : public ImmediateMelee {
 public:
  std::string bullte;  // authored but never used by this kind

 protected:
  void onCreate() override { AttackRange = WeaponReach(WeaponType::Weap101); }
};

// The ranged kinds: one volley of n projectiles from `bullte`, then 0.2 s + 0.5 s.
class RangedWeapon : public Arsenal {
 public:
  std::string bullte;  // projectile template name
  void Attack(eng::Object* game, int harm, int n, std::function<void()> action) override;

 protected:
  void onCreate() override { AttackRange = WeaponReach(WeaponType::Crossbow); }
  virtual const char* shotSound() const { return nullptr; }
};

class WeapCrossbow : public RangedWeapon {
 protected:
  const char* shotSound() const override { return "bow_shoot"; }
};
class Weap111 : public RangedWeapon {};
class Weap121 : public RangedWeapon {};
class Weap131 : public RangedWeapon {};

namespace eng {
class Object;
}
// Projectile template names of the ranged weapon kinds ("" for the melee kinds).
const char* ProjectileTemplateOf(int weaponType);
// Adds the weapon component of `type` to `weaponObject` (ranged kinds get `bullte`).
Arsenal& AddWeaponKind(eng::Object& weaponObject, WeaponType type, const std::string& bullte);
