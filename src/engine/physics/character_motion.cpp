#include "engine/physics/character_motion.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

#include "engine/core/log.h"

namespace eng {
namespace {

// Moves shorter than this are rounding noise, not motion.
constexpr float kMinMove = 1e-5f;
// Overlaps shallower than this are left alone: contact depth carries about
// this much noise, and chasing it only jitters the shape.
constexpr float kPenetrationSlop = 1e-4f;

glm::vec3 removeInto(glm::vec3 v, glm::vec3 n) {
  const float into = glm::dot(v, n);
  return into < 0.0f ? v - n * into : v;
}

}  // namespace

glm::vec3 resolvePenetration(const PhysicsWorld& world, BodyId body, glm::vec3 desired,
                             std::uint32_t layerMask, const CharacterMoveSettings& settings) {
  if (!world.isValid(body)) {
    Log::warning("resolvePenetration: the body no longer exists; position left as asked");
    return desired;
  }
  std::vector<Penetration> overlaps;
  glm::vec3 pos = desired;
  const int passes = std::clamp(settings.maxPushIterations, 1, 16);
  for (int i = 0; i < passes; ++i) {
    world.penetrations(body, pos, layerMask, overlaps);
    const auto deepest = std::max_element(
        overlaps.begin(), overlaps.end(),
        [](const Penetration& a, const Penetration& b) { return a.depth < b.depth; });
    if (deepest == overlaps.end() || deepest->depth <= kPenetrationSlop) break;
    pos += deepest->normal * deepest->depth;
  }
  return pos;
}

glm::vec3 moveCharacter(const PhysicsWorld& world, BodyId body, glm::vec3 from, glm::vec3 delta,
                        std::uint32_t layerMask, const CharacterMoveSettings& settings) {
  if (!world.isValid(body)) {
    Log::warning("moveCharacter: the body no longer exists; move skipped");
    return from;
  }
  const float skin = std::clamp(settings.skinWidth, 0.0f, 0.1f);
  const int slides = std::clamp(settings.maxSlides, 1, 16);

  // Start from a free position: a sweep that begins inside a wall reports the
  // wall at once with a meaningless normal.
  glm::vec3 pos = resolvePenetration(world, body, from, layerMask, settings);
  glm::vec3 remaining = delta;
  glm::vec3 lastNormal(0.0f);
  bool hasLastNormal = false;

  for (int i = 0; i < slides; ++i) {
    const float length = glm::length(remaining);
    if (length < kMinMove) break;
    const RayHit hit = world.sweepBody(body, pos, pos + remaining, layerMask);
    if (!hit.hit) {
      pos += remaining;
      break;
    }
    // Advance to the contact, then step back out along the surface normal so
    // the next sweep starts a skin away from it instead of touching.
    pos += remaining * hit.fraction + hit.normal * skin;
    glm::vec3 rest = removeInto(remaining * (1.0f - hit.fraction), hit.normal);
    if (hasLastNormal && glm::dot(rest, lastNormal) < 0.0f) {
      // Sliding along this surface would run back into the previous one: go
      // along the crease between them, or stop in a corner they close.
      const glm::vec3 crease = glm::cross(lastNormal, hit.normal);
      const float creaseLength = glm::length(crease);
      rest = creaseLength < 1e-4f
                 ? glm::vec3(0.0f)
                 : crease * (glm::dot(rest, crease) / (creaseLength * creaseLength));
    }
    lastNormal = hit.normal;
    hasLastNormal = true;
    remaining = rest;
  }
  return resolvePenetration(world, body, pos, layerMask, settings);
}

}  // namespace eng
