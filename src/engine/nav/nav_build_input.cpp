#include "engine/nav/nav_build_input.h"

#include <array>
#include <cmath>

namespace eng {

void NavBuildInput::addTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                                NavSurface surface) {
  // Keep `surfaces` parallel to the triangles once any triangle needs it.
  if (surface != NavSurface::Walkable && surfaces.empty()) {
    surfaces.assign(static_cast<std::size_t>(triangleCount()), NavSurface::Walkable);
  }
  const int base = static_cast<int>(vertices.size());
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  indices.insert(indices.end(), {base, base + 1, base + 2});
  if (!surfaces.empty()) surfaces.push_back(surface);
}

void NavBuildInput::addOrientedBox(const glm::vec3& center, const glm::vec3& halfExtents, float yaw,
                                   NavSurface surface) {
  const float c = std::cos(yaw);
  const float s = std::sin(yaw);
  // Corner i has bit 0 -> +x, bit 1 -> +y, bit 2 -> +z.
  std::array<glm::vec3, 8> p;
  for (int i = 0; i < 8; ++i) {
    const float lx = (i & 1) ? halfExtents.x : -halfExtents.x;
    const float ly = (i & 2) ? halfExtents.y : -halfExtents.y;
    const float lz = (i & 4) ? halfExtents.z : -halfExtents.z;
    // Counter-clockwise about +y seen from above: +x turns toward -z.
    p[static_cast<std::size_t>(i)] = center + glm::vec3(c * lx + s * lz, ly, -s * lx + c * lz);
  }
  static constexpr int kFaces[6][4] = {
      {0, 4, 6, 2}, {1, 3, 7, 5},  // -x, +x
      {0, 1, 5, 4}, {2, 6, 7, 3},  // -y, +y
      {0, 2, 3, 1}, {4, 5, 7, 6},  // -z, +z
  };
  for (const auto& f : kFaces) {
    addTriangle(p[f[0]], p[f[1]], p[f[2]], surface);
    addTriangle(p[f[0]], p[f[2]], p[f[3]], surface);
  }
}

void NavBuildInput::addBox(const glm::vec3& min, const glm::vec3& max, NavSurface surface) {
  addOrientedBox((min + max) * 0.5f, (max - min) * 0.5f, 0.0f, surface);
}

void NavBuildInput::addFloor(float minX, float minZ, float maxX, float maxZ, float y) {
  const glm::vec3 a(minX, y, minZ), b(maxX, y, minZ), c(maxX, y, maxZ), d(minX, y, maxZ);
  // Upward-facing winding so the floor is walkable under any slope rule.
  addTriangle(a, d, c);
  addTriangle(a, c, b);
}

}  // namespace eng
