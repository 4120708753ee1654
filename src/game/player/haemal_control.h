#pragma once
// The player's health and the small bar that hangs above him on the screen. A hit on the
// player (PlayerControl::TakeHit) comes here; what it does to the figure goes back on
// the run's event channel: PlayerHurt on every hit taken alive, then PlayerDied once
// when the health runs out, before the failure screen opens.
#include <glm/glm.hpp>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "game/services/game_instant.h"
#include "game/services/screen_anchor.h"

struct PlayerHurt {};
struct PlayerDied {};

class haemalControl : public GameInstant<haemalControl> {
 public:
  static constexpr int MaxHealth = 100;
  glm::vec3 up{0.0f, 170.0f, 0.0f};  // canvas units above the player's screen point
  eng::Ref<eng::Image> health;       // the bar's fill image
  int Health = 100;
  eng::Ref<eng::Object> follow;  // the player the bar hangs over (found by its tag)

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
