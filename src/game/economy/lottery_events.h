#pragma once
// What a bought lottery prize does to the player, told on the run's event channel
// (game/services/events.h) by the lottery and heard by the player, which this folder
// does not reach. Both are emitted as the prize is paid for, before LotteryClosed.
#include "game/combat/weapon_type.h"

struct WeaponDrawn {
  WeaponType weapon = WeaponType::Dagger;  // the weapon to equip
};
struct CamouflageDrawn {};
