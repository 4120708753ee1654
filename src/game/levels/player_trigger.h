#pragma once
// An authored event on a stage object's trigger: runs its action each time a body on the
// "Player" layer enters, and ignores every other layer. A stage kind binds an operation of
// the object's own behaviour to it (BurstCoin binds Coin.Collect).
#include <functional>

#include "engine/core/component.h"

class PlayerTrigger : public eng::Component {
 public:
  std::function<void()> onEnter;

 protected:
  void onTriggerEnter(eng::Object& other) override;
};

namespace eng {
class Object;
struct StageObject;
}  // namespace eng

// The BurstCoin kind: a Coin with its look, its pickup volume and its sparks, collected
// when the hero walks into it.
void BuildBurstCoin(eng::Object& coin, const eng::StageObject& description);
