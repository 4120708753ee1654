#pragma once
// Walks a position along the corners of a NavPath. A plain value: it knows
// nothing of objects or components, so an agent component (or the headless
// bot) can own one and feed it positions and frame times.
#include <cstddef>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/nav/nav_path.h"

namespace eng {

class NavPathFollower {
 public:
  NavPathFollower() = default;
  explicit NavPathFollower(const NavPath& path) { setPath(path); }

  // Follows `path`, heading first for its second corner (the first is where it
  // was planned from); a path that is not ok leaves nothing to follow.
  void setPath(const NavPath& path);
  // Follows the given corners [Units: m].
  void setCorners(const std::vector<glm::vec3>& corners);
  void clear();

  // Moves `position` along the remaining corners by at most speed * dt,
  // never closer than `stoppingDistance` (measured along the path) to the last
  // corner, and returns the new position. Non-positive or non-finite speed or
  // dt do not move. [Units: m, m/s, m, s]
  glm::vec3 advance(const glm::vec3& position, float speed, float stoppingDistance, float dt);

  // True once the last advance stopped within the stopping distance of the end,
  // and for an empty follower.
  bool arrived() const { return arrived_; }
  bool hasPath() const { return !corners_.empty(); }
  // Distance from `position` to the end along the remaining corners [Units: m].
  float remainingDistance(const glm::vec3& position) const;
  // The corner being walked toward (the position itself when nothing is left).
  glm::vec3 steeringTarget(const glm::vec3& position) const;
  // Index into the corners of the corner being walked toward.
  std::size_t nextCorner() const { return next_; }
  const std::vector<glm::vec3>& corners() const { return corners_; }

 private:
  std::vector<glm::vec3> corners_;
  std::vector<float> legs_;  // [i]: length from corner i - 1 to corner i ([0] unused)
  std::size_t next_ = 0;
  bool arrived_ = true;
};

}  // namespace eng
