#pragma once
// A coin placed in a stage that can be collected with a burst of sparks: collecting hides
// its look and its pickup volume, plays the sparks and removes the coin once they have
// had time to finish. It credits nothing by itself; stage objects bind Collect to the
// coin's trigger (BurstCoin in stage_kinds.h).
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class Collider;
class MeshRenderer;
class ParticleSystem;
}  // namespace eng

class Coin : public eng::Component {
 public:
  eng::Ref<eng::MeshRenderer> renderer;
  eng::Ref<eng::Collider> collider;
  eng::Ref<eng::ParticleSystem> explodeParticles;  // played on collection

  // The coin's object is destroyed this long after collection. [Units: s]
  static constexpr float kDestroyDelay = 3.0f;

  // Collects the coin; a second call does nothing.
  void Collect();
  bool collected() const { return collected_; }

 private:
  bool collected_ = false;
};

// The sparks a coin bursts into, on `holder` (not playing until asked).
eng::ParticleSystem& AddCoinSparks(eng::Object& holder);
