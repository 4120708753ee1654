/*
 * Carries a reused bolt from the shot to its end. Rearm() clears what the last flight left, fly()
 * then sets the layer to spare and the course, and onUpdate() moves the bolt until a contact or
 * the distance limit hands it back to Projectiles. spent_ keeps one flight from doing harm twice.
 * The last method turns the attack-range marker and keeps it on the player.
 */
#include "game/player/bullets_control.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/opponents/enemy_control.h"
#include "game/player/haemal_control.h"
#include "game/player/player_control.h"
#include "game/player/projectiles.h"
#include "game/services/game_layers.h"
#include "game/shell/tool.h"

// Has to run before fly(), because it zeroes the course and the layer that fly() sets.
void BulletsControl::Rearm(int defaultHarm, float speed, bool rebound) {
  harm = defaultHarm;
  bulletsSpeed = speed;
  isRebound = rebound;
  dir = glm::vec3(0.0f);
  transLayer = 0;
  spent_ = false;
}

void BulletsControl::putAway() {
  spent_ = true;
  Projectiles::Recycle(object());
}

void BulletsControl::fly(int Layer, const glm::vec3& position) {
  transLayer = Layer;
  const glm::vec3 from = transform().position();
  origin_ = from;
  // The offset keeps its length, so distance sets the pace too: at bulletsSpeed 2 a target 6 m
  // away on the level is approached at 12 m/s and reached in half a second.
  dir = position - from;
  transform().lookAt(position);
}

void BulletsControl::onUpdate() {
  const float dt = world().time().deltaTime;
  transform().translate(glm::vec3(dir.x, 0.0f, dir.z) * bulletsSpeed * dt);
  // Without a time limit a miss would fly on for ever; far away it is put away instead.
  const glm::vec3 travelled = transform().position() - origin_;
  if (glm::dot(travelled, travelled) > kMaxTravel * kMaxTravel) putAway();
}

void BulletsControl::onTriggerEnter(eng::Object& other) {
  const int layer = other.layer();
  if (layer == static_cast<int>(GameLayers::Obstacle)) {
    if (!isRebound && !spent_) putAway();
    return;
  }
  const bool enemy = layer == static_cast<int>(GameLayers::Enemy);
  const bool player = layer == static_cast<int>(GameLayers::Player);
  if (!enemy && !player) return;
  // Contacts on the layer given to fly() are ignored, so a bolt does not harm that side.
  if (layer == transLayer) return;
  if (spent_) return;  // already spent on an earlier contact this step
  if (enemy) {
    // An "Enemy" object without a guard controller (the boss) is not hurt by bolts.
    if (EnemyControl* guard = other.get<EnemyControl>()) guard->ShowHaemal(harm);
  } else {
    haemalControl::Instant().ShowHaemal(harm);
  }
  putAway();
}

void AttackRange::onFixedUpdate() {
  const float dt = world().time().fixedDeltaTime;
  // The turn comes before the player lookup, so the marker spins even with nobody to follow.
  transform().setLocalRotation(transform().localRotation() *
                               glm::angleAxis(glm::radians(RotateSpeed * dt), glm::vec3(0, 0, 1)));
  PlayerControl* player = PlayerControl::HasInstant() ? &PlayerControl::Instant() : nullptr;
  if (!player || !player->trans) {
    Tool::Log(&object(), "没有找到玩家", Tool::LogType::Error);
    return;
  }
  transform().setPosition(player->trans->position());
}
