#pragma once
// What a player is told of each weapon kind: its name (a text key), its reach, how
// its hit is delivered and so whether it can hurt a boss (only the dagger's strike does),
// and the name of its icon (drawn by our own code, see economy/prop_icons).
#include <span>

#include "game/combat/hurtable.h"
#include "game/combat/weapon_type.h"
#include "game/services/guide_texts.h"

struct WeaponEntry {
  WeaponType type;
  guide_texts::Wording name;
  int reach;         // metres: the attack range the kind sets on its weapon object
  HitKind hit;       // how its hit lands
  const char* icon;  // texture name
};

// Every kind, in value order (Dagger first).
std::span<const WeaponEntry> WeaponCatalog();
const WeaponEntry& WeaponInfo(WeaponType type);
// The attack range of `type` in metres.
inline int WeaponReach(WeaponType type) { return WeaponInfo(type).reach; }
// Only the dagger's delayed strike fells a boss.
inline bool HurtsBoss(WeaponType type) { return WeaponInfo(type).hit == HitKind::Strike; }
