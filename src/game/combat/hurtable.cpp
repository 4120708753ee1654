/*
 * Passes a hit to the target's Hurtable; true means delivered, not that harm was done.
 */
#include "game/combat/hurtable.h"

#include "engine/core/object.h"

bool DeliverHit(eng::Object* target, const Hit& hit) {
  if (!target || target->isDestroyed()) return false;
  Hurtable* hurt = target->get<Hurtable>();
  if (!hurt) return false;
  hurt->TakeHit(hit);
  return true;
}
