#include "engine/vision/line_of_sight.h"

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"

namespace eng {

namespace {
std::uint32_t obstacleMask(const PhysicsWorld& physics) {
  const int layer = physics.layers().find("Obstacle");
  if (layer < 0) {
    Log::warning(
        "LineOfSight: no layer is named \"Obstacle\"; using layer 4. Name the wall layer "
        "\"Obstacle\" so sight lines stop at walls.");
    return layerBit(PhysicsLayers::kObstacle);
  }
  return layerBit(static_cast<std::uint32_t>(layer));
}
}  // namespace

PhysicsLineOfSight::PhysicsLineOfSight(const PhysicsWorld& physics)
    : physics_(&physics), mask_(obstacleMask(physics)) {}

PhysicsLineOfSight::PhysicsLineOfSight(const PhysicsWorld& physics, std::uint32_t layerMask)
    : physics_(&physics), mask_(layerMask) {}

bool PhysicsLineOfSight::blocked(const glm::vec3& from, const glm::vec3& to) const {
  return physics_->rayCast(from, to, mask_, TriggerQuery::Ignore).hit;
}

float PhysicsLineOfSight::clearFraction(const glm::vec3& from, const glm::vec3& to) const {
  const RayHit hit = physics_->rayCast(from, to, mask_, TriggerQuery::Ignore);
  return hit.hit ? hit.fraction : 1.0f;
}

float LineOfSight::clearFraction(const glm::vec3& from, const glm::vec3& to) const {
  if (!blocked(from, to)) return 1.0f;
  float clear = 0.0f, stop = 1.0f;
  for (int i = 0; i < 8; ++i) {
    const float mid = 0.5f * (clear + stop);
    if (blocked(from, from + (to - from) * mid))
      stop = mid;
    else
      clear = mid;
  }
  return clear;
}

}  // namespace eng
