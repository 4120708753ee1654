#pragma once
// The player's health and the small bar that hangs above him on the screen.
#include <glm/glm.hpp>

#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "game/services/game_instant.h"
#include "game/services/screen_anchor.h"

class haemalControl : public GameInstant<haemalControl> {
 public:
  static constexpr int MaxHealth = 100;
  glm::vec3 up{0.0f, 170.0f, 0.0f};  // canvas units above the player's screen point
  eng::Ref<eng::Image> health;       // the bar's fill image
  int Health = 100;

  // The player takes `value` damage; at 0 he dies and the failure screen opens.
  void ShowHaemal(int value);
  // Shows the current health on the bar at once (on every entry into the game screen).
  void init();
  // Full health again (map reset).
  void Rect();

 protected:
  ScreenAnchor anchor_;
  void onEnable() override;
  void onDisable() override;
  void onFixedUpdate() override;
};
