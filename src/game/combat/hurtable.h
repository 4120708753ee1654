#pragma once
// The one way to hurt: a weapon or a bolt hands a Hit to whatever it touched, and the
// one hit decides what that hit does to it. Weapons never ask what they hit.
namespace eng {
class Object;
}

// How a hit was delivered. The kinds differ in whom they can hurt, and that is the hit
// one's rule, not the weapon's: the boss falls back only to the dagger's strike, and
// the immediate melee kinds cut guards but not the player.
enum class HitKind {
  Strike,  // the dagger's delayed strike
  Blow,    // an immediate melee weapon (sword, hammer, ...)
  Bolt,    // a projectile of a ranged weapon
};

struct Hit {
  int harm = 0;  // health points the hit would take
  HitKind kind = HitKind::Strike;
};

// Implemented by the components of things that can be hurt (a guard, the boss, the
// player). A component adds it beside eng::Component; Object::get<Hurtable>() finds it.
class Hurtable {
 public:
  virtual ~Hurtable() = default;
  // Takes (or ignores) `hit`. Called at most once per hit, after the target was
  // checked to be alive as an object; the hurt one checks its own health and state.
  virtual void TakeHit(const Hit& hit) = 0;
};

// Delivers `hit` to the first live Hurtable component of `target`. Returns false when
// there is none (a prop, a destroyed object or null): the hit is simply missed.
bool DeliverHit(eng::Object* target, const Hit& hit);
