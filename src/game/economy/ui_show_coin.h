#pragma once
// The floating label over the player that counts up the coins of recent pickups.
#include <glm/glm.hpp>

#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/services/game_instant.h"
#include "game/services/screen_anchor.h"

class UiShowCoin : public GameInstant<UiShowCoin> {
 public:
  eng::Ref<eng::Text> coin;
  eng::Ref<eng::Image> icon;
  glm::vec3 up{0.0f, 225.0f, 0.0f};
  int i = 0;
  float _Time = 0.0f;
  float showTime = 3.0f;

  // Credits `C` coins and shows them, added to pickups still on display.
  void _Show(int C);

 protected:
  void onEnable() override;
  void onFixedUpdate() override;
  void onUpdate() override;

 private:
  // The player's object, found by its tag (the wallet does not depend on the player).
  eng::Object* player();
  ScreenAnchor anchor_;
  eng::Ref<eng::Object> player_;
};
