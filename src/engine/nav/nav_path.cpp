/*
 * Maps query statuses to fixed text and measures paths corner to corner.
 */
#include "engine/nav/nav_path.h"

#include <glm/geometric.hpp>

namespace eng {

const char* toString(NavStatus status) {
  switch (status) {
    case NavStatus::Ok:
      return "ok";
    case NavStatus::NotBuilt:
      return "navigation mesh not built";
    case NavStatus::InvalidInput:
      return "invalid input";
    case NavStatus::StartOffMesh:
      return "start is off the navigation mesh";
    case NavStatus::GoalOffMesh:
      return "goal is off the navigation mesh";
    case NavStatus::QueryFailed:
      return "navigation query failed";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "unknown navigation status";
}

float NavPath::length() const {
  float total = 0.0f;
  // Starting at 1 gives each corner a predecessor; zero or one corner yields 0.
  for (std::size_t i = 1; i < corners.size(); ++i)
    total += glm::distance(corners[i - 1], corners[i]);
  return total;
}

}  // namespace eng
