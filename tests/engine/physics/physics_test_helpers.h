#pragma once
// Small builders shared by the physics tests.
#include <cstddef>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <utility>
#include <vector>

#include "engine/physics/physics_world.h"

namespace eng::test {

inline constexpr float kStep = 0.02f;

inline BodyDef staticBox(glm::vec3 center, glm::vec3 half, std::uint32_t layer = 0) {
  BodyDef d;
  d.shape = ShapeDef::box(half);
  d.position = center;
  d.layer = layer;
  return d;
}

inline BodyDef dynamicBox(glm::vec3 center, glm::vec3 half, float mass = 1.0f) {
  BodyDef d;
  d.shape = ShapeDef::box(half);
  d.motion = MotionType::Dynamic;
  d.mass = mass;
  d.position = center;
  return d;
}

// Floor whose top face is y = 0, 40 m across.
inline BodyId addFloor(PhysicsWorld& world, std::uint32_t layer = 0) {
  return world.createBody(staticBox({0, -0.5f, 0}, {20, 0.5f, 20}, layer));
}

// An axis-aligned box as a static triangle mesh (12 triangles, outward winding).
inline BodyDef meshBox(glm::vec3 center, glm::vec3 h, std::uint32_t layer = 0) {
  std::vector<glm::vec3> v;
  for (int i = 0; i < 8; ++i) {
    v.push_back(center +
                glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
  }
  std::vector<std::uint32_t> idx = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                    2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  BodyDef d;
  d.shape = ShapeDef::mesh(std::move(v), std::move(idx));
  d.layer = layer;
  return d;
}

// Angle in radians between the rotation and identity.
inline float tiltAngle(glm::quat q) { return glm::angle(glm::normalize(q)); }

inline std::size_t countEntries(const PhysicsWorld& world, BodyId a, BodyId b, bool trigger) {
  std::size_t n = 0;
  for (const ContactEvent& e : world.entries()) {
    const bool samePair = (e.bodyA == a && e.bodyB == b) || (e.bodyA == b && e.bodyB == a);
    if (samePair && e.isTrigger == trigger) ++n;
  }
  return n;
}

}  // namespace eng::test
