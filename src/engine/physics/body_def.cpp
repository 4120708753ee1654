/*
 * Each factory tags a default ShapeDef with its type and sets only the fields passed in.
 */
#include "engine/physics/body_def.h"

#include <utility>

namespace eng {

ShapeDef ShapeDef::box(glm::vec3 halfExtents) {
  ShapeDef s;
  s.type = ShapeType::Box;
  s.halfExtents = halfExtents;
  return s;
}

ShapeDef ShapeDef::sphere(float radius) {
  ShapeDef s;
  s.type = ShapeType::Sphere;
  s.radius = radius;
  return s;
}

ShapeDef ShapeDef::capsule(float radius, float height) {
  ShapeDef s;
  s.type = ShapeType::Capsule;
  s.radius = radius;
  s.height = height;
  return s;
}

ShapeDef ShapeDef::mesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
  ShapeDef s;
  s.type = ShapeType::Mesh;
  // The arrays arrive by value, so a caller can move large ones in; lvalues are copied once.
  s.vertices = std::move(vertices);
  s.indices = std::move(indices);
  return s;
}

}  // namespace eng
