#include "game/levels/game_start.h"

#include "engine/physics/character_body.h"
#include "game/player/player_control.h"
#include "game/services/tool.h"

void GameStart::onEnable() {
  if (!PlayerControl::HasInstant()) {
    // Stages loaded without the main scene (tools, tests) have no one to place.
    Tool::Log(&object(), "没有找到玩家", Tool::LogType::Warning);
    return;
  }
  PlayerControl& player = PlayerControl::Instant();
  const glm::vec3 spawn = transform().position();
  player.transform().setPosition(spawn);
  // The walking body starts from here rather than sweeping across the map to it.
  if (eng::CharacterBody* body = player.object().get<eng::CharacterBody>()) body->teleport(spawn);
}
