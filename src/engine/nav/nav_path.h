#pragma once
// Results of navigation queries. Queries never throw: each result carries a
// status, and a path that cannot reach its goal still leads as close as the
// mesh allows (partial), because "walk to the nearest reachable point" is what
// an agent should do with an unreachable goal.
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

namespace eng {

enum class NavStatus : std::uint8_t {
  Ok,            // the query ran; a path may still be partial (see NavPath::partial)
  NotBuilt,      // the mesh has not been built (or its last build failed)
  InvalidInput,  // a position or extent was not finite, or an extent was not positive
  StartOffMesh,  // no usable polygon within the query extents of the start
  GoalOffMesh,   // no usable polygon within the query extents of the goal
  QueryFailed,   // the underlying search failed (should not happen on a built mesh)
};

// Stable English name of a status, for logs and test messages.
const char* toString(NavStatus status);

// A straight path over the mesh: the corners an agent walks between.
struct NavPath {
  // World positions [Units: m], first the (snapped) start, last the end point.
  // Empty unless status is Ok.
  std::vector<glm::vec3> corners;
  // True when the path stops short of the requested goal: the goal lies off the
  // mesh, in a region that cannot be reached, behind a closed obstacle, or the
  // search ran out of room. The last corner is then the nearest reachable point.
  bool partial = false;
  NavStatus status = NavStatus::NotBuilt;

  bool ok() const { return status == NavStatus::Ok; }
  // Sum of the corner-to-corner distances [Units: m].
  float length() const;
};

// Nearest point on the mesh to a query position.
struct NavPoint {
  bool found = false;
  glm::vec3 position{0.0f};  // on the mesh surface when found, else the query position
};

// Result of walking a straight line over the mesh surface.
struct NavRaycastHit {
  NavStatus status = NavStatus::NotBuilt;
  bool hit = false;          // a mesh border (wall, edge or closed obstacle) was met
  float fraction = 1.0f;     // [0, 1] along start->end where the border was met; 1 when clear
  glm::vec3 position{0.0f};  // start + fraction * (end - start), in the xz plane of the mesh
  glm::vec3 normal{0.0f};    // xz normal of the border met; zero when clear
};

}  // namespace eng
