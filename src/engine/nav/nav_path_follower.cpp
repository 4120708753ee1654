#include "engine/nav/nav_path_follower.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace eng {

void NavPathFollower::setPath(const NavPath& path) {
  if (!path.ok()) {
    clear();
    return;
  }
  setCorners(path.corners);
}

void NavPathFollower::setCorners(const std::vector<glm::vec3>& corners) {
  corners_ = corners;
  // The legs' lengths, asked for twice a step: kept, the same values as measured afresh.
  legs_.resize(corners_.size());
  for (std::size_t i = 1; i < corners_.size(); ++i)
    legs_[i] = glm::distance(corners_[i - 1], corners_[i]);
  // The first corner is where the path was planned from, normally where the
  // walker stands: heading back to it would be a step backwards.
  next_ = corners_.size() > 1 ? 1 : 0;
  arrived_ = corners_.empty();
}

void NavPathFollower::clear() {
  corners_.clear();
  legs_.clear();
  next_ = 0;
  arrived_ = true;
}

float NavPathFollower::remainingDistance(const glm::vec3& position) const {
  if (next_ >= corners_.size()) return 0.0f;
  float total = glm::distance(position, corners_[next_]);
  for (std::size_t i = next_ + 1; i < corners_.size(); ++i) total += legs_[i];
  return total;
}

glm::vec3 NavPathFollower::steeringTarget(const glm::vec3& position) const {
  return next_ < corners_.size() ? corners_[next_] : position;
}

glm::vec3 NavPathFollower::advance(const glm::vec3& position, float speed, float stoppingDistance,
                                   float dt) {
  if (corners_.empty()) {
    arrived_ = true;
    return position;
  }
  const float stop = std::isfinite(stoppingDistance) ? std::max(stoppingDistance, 0.0f) : 0.0f;
  const float remaining = remainingDistance(position);
  if (remaining <= stop) {
    arrived_ = true;
    return position;
  }
  arrived_ = false;
  const float step = speed * dt;
  if (!(std::isfinite(step) && speed > 0.0f && dt > 0.0f)) return position;

  // Spend the step over as many corners as it reaches, so a fast agent turns
  // corners within one frame instead of overshooting them.
  float budget = std::min(step, remaining - stop);
  glm::vec3 p = position;
  while (budget > 0.0f && next_ < corners_.size()) {
    const glm::vec3 target = corners_[next_];
    const float leg = glm::distance(p, target);
    if (leg <= budget) {
      p = target;
      budget -= leg;
      if (next_ + 1 < corners_.size()) {
        ++next_;
      } else {
        budget = 0.0f;
      }
    } else {
      p += (target - p) * (budget / leg);
      budget = 0.0f;
    }
  }
  // Reaching a corner exactly moves on to the next one.
  while (next_ + 1 < corners_.size() && glm::distance(p, corners_[next_]) <= 1e-5f) ++next_;
  arrived_ = remainingDistance(p) <= stop + 1e-4f;
  return p;
}

}  // namespace eng
