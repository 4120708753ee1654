#pragma once
// What content asks for when it creates a rigid body. Every field has a usable
// default, so a caller sets only what differs: a 1 m static box on layer 0.
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace eng {

enum class ShapeType { Box, Sphere, Capsule, Mesh };

// Collision shape, in the body's local frame.
struct ShapeDef {
  ShapeType type = ShapeType::Box;
  glm::vec3 halfExtents{0.5f};  // Box, metres [> 0]
  float radius = 0.5f;          // Sphere and Capsule, metres [> 0]
  float height = 2.0f;          // Capsule: end to end along local y, caps included [>= 2 * radius]
  std::vector<glm::vec3> vertices;     // Mesh (static or kinematic bodies only)
  std::vector<std::uint32_t> indices;  // Mesh: three per triangle, each < vertices.size()

  // Shorthands that set the type and its fields; limits as above.
  static ShapeDef box(glm::vec3 halfExtents);
  static ShapeDef sphere(float radius);
  static ShapeDef capsule(float radius, float height);
  static ShapeDef mesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
};

enum class MotionType {
  Static,     // never moves by itself; moved only by teleport
  Dynamic,    // moved by gravity, contacts and velocity
  Kinematic,  // moved by setPose each step; pushes dynamic bodies, is not pushed
};

struct BodyDef {
  ShapeDef shape;
  MotionType motion = MotionType::Static;
  float mass = 1.0f;  // kg, Dynamic only [> 0]
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // normalised on creation
  glm::vec3 linearVelocity{0.0f};              // m/s, Dynamic only
  bool isTrigger = false;            // no collision response; touching reports a trigger entry
  std::uint32_t layer = 0;           // [0, 31]
  glm::bvec3 freezePosition{false};  // world axes the body may not move along
  glm::bvec3 freezeRotation{false};  // world axes the body may not turn about
  std::uint64_t userData = 0;        // opaque to physics; maps the body back to its owner
  float friction = 0.5f;             // [>= 0]
  float restitution = 0.0f;          // [0, 1]
  float linearDamping = 0.0f;        // [0, 1]
  float angularDamping = 0.05f;      // [0, 1]
};

}  // namespace eng
