#include "game/combat/bullets_control.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/combat/hurtable.h"
#include "game/services/game_layers.h"
#include "game/services/tool.h"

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
  if (recycle) recycle(object());
}

void BulletsControl::fly(int Layer, const glm::vec3& position) {
  transLayer = Layer;
  const glm::vec3 from = transform().position();
  origin_ = from;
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
  if (layer == transLayer) return;
  if (spent_) return;  // already spent on an earlier contact this step
  // The bolt is spent on anything of those layers, hurt or not (the boss shrugs it off).
  DeliverHit(&other, Hit{harm, HitKind::Bolt});
  putAway();
}
