#pragma once
// The attack-range marker: a thin ring under the player's feet that spins slowly and
// follows him.
#include "engine/core/component.h"

namespace eng {
class World;
}

// The slowly spinning marker under the player's feet.
class AttackRange : public eng::Component {
 public:
  float RotateSpeed = 20.0f;  // degrees per second about its own forward axis

 protected:
  void onFixedUpdate() override;
};

// Builds the marker (a ring of `radius` m with a notch that shows the spin).
void BuildAttackRangeMarker(eng::World& world, float radius);
