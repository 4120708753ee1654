#pragma once
// A coin placed in a stage: it spins, can home in on the player, and vanishes with a
// chime when the player touches it. It credits nothing by itself.
#include "engine/core/component.h"

class coinMoveControl : public eng::Component {
 public:
  bool ismove = false;  // when set, the coin moves toward the player

 protected:
  void onUpdate() override;
  void onTriggerEnter(eng::Object& other) override;
};
