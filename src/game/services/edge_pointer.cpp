/*
 * Stretches or shortens the ray from the view's centre until it meets the inset edge.
 */
#include "game/services/edge_pointer.h"

#include <algorithm>
#include <cmath>

EdgePointer PointAtEdge(const eng::Rect& view, glm::vec2 at, bool ahead, float inset) {
  const glm::vec2 centre = view.center();
  glm::vec2 dir = (ahead ? at : 2.0f * centre - at) - centre;
  // A target on the centre itself has no direction: point up.
  if (glm::length(dir) < 1e-3f) dir = {0.0f, -1.0f};
  const glm::vec2 half = 0.5f * view.size() - glm::vec2(inset);
  // The nearer side stops the ray: half (90, 40) with dir (180, 40) gives min(0.5, 1) = 0.5.
  const float t = std::min(half.x / std::max(std::abs(dir.x), 1e-3f),
                           half.y / std::max(std::abs(dir.y), 1e-3f));
  return {centre + dir * t, dir};
}
