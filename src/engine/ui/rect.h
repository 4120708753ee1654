#pragma once
// An axis-aligned rectangle in canvas units (origin bottom-left, y up).
#include <glm/glm.hpp>

namespace eng {

struct Rect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  // Half-open: the min edges belong to the rectangle, the max edges do not, so two
  // buttons that share an edge never both claim a point. An empty rect holds nothing.
  bool contains(glm::vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y;
  }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  glm::vec2 size() const { return max - min; }
  bool empty() const { return !(max.x > min.x && max.y > min.y); }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace eng
