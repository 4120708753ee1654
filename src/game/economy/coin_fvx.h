#pragma once
// The 3D coin burst: a handful of coins scatter from a spot, rise and fly to the player,
// while the wallet is credited at once.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "game/services/game_instant.h"

// What a burst credits: a coin box the hero touches, and a guard on its first death.
constexpr int kCoinBoxPay = 10;
constexpr int kGuardPay = 5;

class CoinFVX : public GameInstant<CoinFVX> {
 public:
  std::vector<eng::Ref<eng::Object>> coins;  // the pool every burst reuses

  void Play(const glm::vec3& pos, int valu);
  glm::vec3 GetRandomTarget();

  // Builds the burst with its pool of coins; it pays each fallen guard (GuardDied).
  static CoinFVX& Build(eng::World& world, int poolSize);
};
