/*
 * Spins the coin each frame and, while ismove is set, draws it toward the player; contact with an
 * object on the Player layer plays the chime and switches the coin off.
 */
#include "game/economy/coin_move_control.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/world.h"
#include "game/services/audio_manager.h"
#include "game/services/game_layers.h"

void coinMoveControl::onUpdate() {
  const float dt = world().time().deltaTime;
  // The look spins; the pickup volume around it stays put, so its physics body need not
  // be moved every step.
  eng::Object* model = object().find("Model");
  eng::Transform& spun = model ? model->transform() : transform();
  spun.setLocalRotation(spun.localRotation() *
                        glm::angleAxis(glm::radians(100.0f * dt), glm::vec3(0, 1, 0)));
  if (!ismove) return;
  std::vector<eng::Object*> players = world().findWithTag("Player");
  if (players.empty()) return;
  const glm::vec3 goal = players.front()->transform().position() + glm::vec3(0, 1, 0);
  const float r = static_cast<float>(world().random().range(10, 20));
  // The step is a share of the remaining gap: dt 0.02 with r 15 covers 0.3 of it. The cap matters
  // on a long frame, where dt 0.1 would give 1.5 and carry the coin past the player.
  const float t = std::min(1.0f, dt * r);
  transform().setPosition(glm::mix(transform().position(), goal, t));
}

void coinMoveControl::onTriggerEnter(eng::Object& other) {
  if (other.layer() != static_cast<int>(GameLayers::Player)) return;
  Audio_Manager::Play("money_pickup_1");
  object().setActive(false);
  setEnabled(false);
}
