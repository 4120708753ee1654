#pragma once
// What a navigation mesh is built from: a triangle soup of the stage's static
// geometry plus the toggleable obstacle volumes (doors, barriers).
//
// Units are metres, +y is up. Triangles of either winding are accepted.
// Geometry of a toggleable obstacle must NOT be part of the soup: the mesh is
// built through the obstacle's volume and the volume's polygons are switched
// off and on at run time instead.
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

namespace eng {

// How a triangle takes part in the build.
enum class NavSurface : std::uint8_t {
  Walkable,  // can be stood on when its slope allows (floors, ramps, stairs)
  Blocking,  // obstructs but never becomes ground (walls, props): no islands on wall tops
};

// A door or barrier: a box whose footprint blocks queries while closed.
struct NavObstacle {
  int id = 0;                   // caller's id, unique within one build
  glm::vec3 center{0.0f};       // box centre [Units: m]
  glm::vec3 halfExtents{0.5f};  // [Limits: > 0 on each axis] [Units: m]
  float yaw = 0.0f;             // rotation about +y, counter-clockwise seen from above [Units: rad]
  bool open = false;            // state right after the build
};

struct NavBuildInput {
  std::vector<glm::vec3> vertices;  // [Units: m]
  std::vector<int> indices;         // three per triangle [Limits: 0 <= index < vertices.size()]
  // Per triangle [opt]: empty means every triangle is Walkable.
  // [Limits: empty or indices.size() / 3 entries]
  std::vector<NavSurface> surfaces;
  // [Limits: at most NavMesh::kMaxObstacles]
  std::vector<NavObstacle> obstacles;

  // Appends one triangle; `surface` is recorded only if surfaces is in use or
  // the triangle is not Walkable (so a pure floor soup keeps surfaces empty).
  void addTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                   NavSurface surface = NavSurface::Walkable);
  // Appends the twelve triangles of an axis-aligned box [Units: m].
  void addBox(const glm::vec3& min, const glm::vec3& max, NavSurface surface);
  // Appends a box rotated by `yaw` about +y around its centre [Units: m, rad].
  void addOrientedBox(const glm::vec3& center, const glm::vec3& halfExtents, float yaw,
                      NavSurface surface);
  // Appends a horizontal rectangle at height y spanning [minX, maxX] x [minZ, maxZ] [Units: m].
  void addFloor(float minX, float minZ, float maxX, float maxZ, float y = 0.0f);

  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

}  // namespace eng
