#pragma once
// A small stage for navigation tests: a 20 x 20 m floor split north-south by a
// wall along x = 0 with an open gap (z in [6, 8]) and a doorway (z in [-7, -5])
// holding a closed door; east of the wall stands a sealed closet.
#include <algorithm>
#include <glm/vec3.hpp>
#include <utility>
#include <vector>

#include "engine/nav/nav_build_input.h"

namespace navtest {

// A box's footprint in plan [Units: m].
struct Rect {
  float minX, minZ, maxX, maxZ;
  Rect grown(float by) const { return {minX - by, minZ - by, maxX + by, maxZ + by}; }
  bool contains(const glm::vec3& p) const {
    return p.x >= minX && p.x <= maxX && p.z >= minZ && p.z <= maxZ;
  }
};

inline constexpr int kDoorId = 7;
inline constexpr float kWallHeight = 2.5f;
inline const Rect kDoor{-0.1f, -7.0f, 0.1f, -5.0f};
inline const glm::vec3 kClosetCentre{5.5f, 0.0f, -1.5f};

struct Stage {
  eng::NavBuildInput input;
  std::vector<Rect> walls;  // every blocking box, including the closet's
};

inline Stage makeStage(bool doorOpen = false) {
  Stage s;
  s.input.addFloor(-10.0f, -10.0f, 10.0f, 10.0f);
  s.walls = {
      {-0.25f, -10.0f, 0.25f, -7.0f},  // splitting wall, south of the doorway
      {-0.25f, -5.0f, 0.25f, 6.0f},    // between doorway and gap
      {-0.25f, 8.0f, 0.25f, 10.0f},    // north of the gap
      {3.8f, -3.2f, 4.0f, 0.2f},       // closet: west, east, south, north
      {7.0f, -3.2f, 7.2f, 0.2f},      {3.8f, -3.2f, 7.2f, -3.0f}, {3.8f, 0.0f, 7.2f, 0.2f},
  };
  for (const Rect& w : s.walls) {
    s.input.addBox({w.minX, 0.0f, w.minZ}, {w.maxX, kWallHeight, w.maxZ},
                   eng::NavSurface::Blocking);
  }
  eng::NavObstacle door;
  door.id = kDoorId;
  door.center = {0.0f, 1.0f, -6.0f};
  door.halfExtents = {0.1f, 1.0f, 1.0f};
  door.open = doorOpen;
  s.input.obstacles.push_back(door);
  return s;
}

// Whether segment a-b passes through rectangle r in plan (slab clipping).
inline bool segmentHitsRect(const glm::vec3& a, const glm::vec3& b, const Rect& r) {
  float t0 = 0.0f, t1 = 1.0f;
  const float d[2] = {b.x - a.x, b.z - a.z};
  const float o[2] = {a.x, a.z};
  const float lo[2] = {r.minX, r.minZ};
  const float hi[2] = {r.maxX, r.maxZ};
  for (int axis = 0; axis < 2; ++axis) {
    if (d[axis] == 0.0f) {
      if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
      continue;
    }
    float ta = (lo[axis] - o[axis]) / d[axis];
    float tb = (hi[axis] - o[axis]) / d[axis];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace navtest
