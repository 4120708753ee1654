#pragma once
// Base of every weapon: its reach and its attack; the ranged ones fire volleys
// through launchBullte.
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/sequence.h"

class Arsenal : public eng::Component {
 public:
  // Reach in world units; each weapon kind sets it when its object is first created.
  float AttackRange = 0.0f;

  // One attack on `game`; runs `action` exactly once when it is over (unless the
  // weapon's object is deactivated or destroyed first).
  virtual void Attack(eng::Object* game, int harm, int n, std::function<void()> action) = 0;

  // `dodgers` volleys of `k` projectiles made from template `bullte`, each followed by
  // `_time` seconds, then `_derTime` seconds and `action`. Aimed at `game` (a point).
  eng::Sequence launchBullte(std::string bullte, int layer, int k, int harm, glm::vec3 game,
                             std::function<void()> action, int dodgers, float _time,
                             float _derTime);

  // The aim point of projectile `j` of a volley aimed at `game` (the fan of three).
  static glm::vec3 VolleyAim(glm::vec3 game, int j);
};
