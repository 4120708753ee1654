/*
 * Fires a weapon's volleys as a timed sequence: each projectile is spawned at the shooter, armed,
 * then sent towards a fixed aim point.
 */
#include "game/combat/arsenal.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/combat/bullets_control.h"
#include "game/combat/projectiles.h"
#include "game/services/game_layers.h"
#include "game/services/tool.h"

glm::vec3 Arsenal::VolleyAim(glm::vec3 game, int j) {
  glm::vec3 aim = game + glm::vec3(0.0f, 0.5f, 0.0f);
  // Projectiles 1 and 2 spread along world axes, whatever way the shooter faces; any other index
  // keeps the centre aim.
  if (j == 1) aim += glm::vec3(-2.0f, 0.0f, -1.0f);
  if (j == 2) aim += glm::vec3(2.0f, 0.0f, -1.0f);
  return aim;
}

eng::Sequence Arsenal::launchBullte(std::string bullte, int layer, int k, int harm, glm::vec3 game,
                                    std::function<void()> action, int dodgers, float _time,
                                    float _derTime) {
  for (int volley = 0; volley < dodgers; ++volley) {
    // Read again for each volley, so shots start from a moving shooter's current place.
    const glm::vec3 from = transform().position();
    for (int j = 0; j < k; ++j) {
      eng::Object* bolt = SpawnProjectile(world(), bullte, {from.x, 1.0f, from.z});
      if (!bolt) {
        Tool::Log(&object(), "投射物模板 \"" + bullte + "\" 不可用", Tool::LogType::Error);
        continue;
      }
      BulletsControl* control = bolt->get<BulletsControl>();
      if (!control) continue;
      control->harm = harm;
      bolt->setLayer(static_cast<int>(GameLayers::Bullets));
      control->fly(layer, VolleyAim(game, j));
    }
    // Also runs after the last volley: 3 volleys at 0.2 with a _derTime of 0.5 reach action after
    // about 1.1 seconds.
    co_await eng::wait(_time);
  }
  co_await eng::wait(_derTime);
  if (action) action();
}
