/*
 * Answers sight and ground queries. The physics version casts rays against two layer masks, one
 * for walls and one for floors, while the base class supplies fallbacks that need no more than
 * blocked(). For the ground's edge, one long ray collects candidate ends and groundUnder confirms
 * them one by one.
 */
#include "engine/vision/line_of_sight.h"

#include <glm/geometric.hpp>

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
    : physics_(&physics),
      mask_(obstacleMask(physics)),
      groundMask_(layerBit(PhysicsLayers::kDefault)) {}

PhysicsLineOfSight::PhysicsLineOfSight(const PhysicsWorld& physics, std::uint32_t layerMask)
    : physics_(&physics), mask_(layerMask), groundMask_(layerBit(PhysicsLayers::kDefault)) {}

bool PhysicsLineOfSight::blocked(const glm::vec3& from, const glm::vec3& to) const {
  return physics_->rayCast(from, to, mask_, TriggerQuery::Ignore).hit;
}

float PhysicsLineOfSight::clearFraction(const glm::vec3& from, const glm::vec3& to) const {
  const RayHit hit = physics_->rayCast(from, to, mask_, TriggerQuery::Ignore);
  return hit.hit ? hit.fraction : 1.0f;
}

bool PhysicsLineOfSight::groundUnder(const glm::vec3& point, float& height) const {
  if (groundMask_ == 0) return false;
  const RayHit hit = physics_->rayCast(point + glm::vec3(0.0f, kGroundAbove, 0.0f),
                                       point - glm::vec3(0.0f, kGroundBelow, 0.0f), groundMask_,
                                       TriggerQuery::Ignore);
  if (hit.hit) height = hit.point.y;
  return hit.hit;
}

float PhysicsLineOfSight::groundFraction(const glm::vec3& from, const glm::vec3& to) const {
  if (groundMask_ == 0) return 1.0f;
  // The ray runs just under the floor's top so that it meets the end faces of the pieces; b takes
  // a's height to keep it level.
  const glm::vec3 a(from.x, from.y - kSlabDepth, from.z);
  const glm::vec3 b(to.x, a.y, to.z);
  const float length = glm::distance(a, b);
  if (length < 1e-4f) return 1.0f;
  // From the far end back: a ray enters a floor piece where that piece ends for a
  // walker coming from `from` (one starting inside a piece does not hit it).
  physics_->rayCastAll(b, a, groundMask_, hits_, TriggerQuery::Ignore);
  const glm::vec3 dir = (b - a) / length;
  // Relies on hits sorted by rising fraction from b, so reverse order starts nearest `from`. On a
  // 4 m segment, fraction 0.75 lies 1 m from `from`.
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
    const float along = (1.0f - it->fraction) * length;
    float height = 0.0f;
    // Ground just past an end means a seam between two pieces, so the search goes on to the next
    // end.
    if (!groundUnder(from + dir * (along + kPastEnd), height)) return along / length;
  }
  return 1.0f;
}

bool LineOfSight::groundUnder(const glm::vec3&, float&) const { return false; }

float LineOfSight::groundFraction(const glm::vec3&, const glm::vec3&) const { return 1.0f; }

float LineOfSight::clearFraction(const glm::vec3& from, const glm::vec3& to) const {
  if (!blocked(from, to)) return 1.0f;
  // `clear` holds the longest length found unblocked and `stop` the shortest found blocked. With a
  // wall at 0.3, the midpoints 0.5, 0.25 and 0.375 narrow the range to 0.25..0.375 in three steps.
  // Returning `clear` errs on the short side.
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
