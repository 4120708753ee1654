#pragma once
// Arrows at the view's edge that point at something out of view (a guard who spotted the
// hero, the killer after a death): one way to place them, so they all agree.
#include <glm/glm.hpp>

#include "engine/ui/rect.h"

struct EdgePointer {
  glm::vec2 at;   // canvas point on the inset edge, where the arrow stands
  glm::vec2 dir;  // from the view's centre towards the target (not normalised)
};

// For a target at canvas point `at` (`ahead`: in front of the camera; behind it, the
// point is mirrored through the centre so the arrow still turns the right way): the ray
// from the centre of `view` towards it, stopped `inset` canvas units inside the edge.
EdgePointer PointAtEdge(const eng::Rect& view, glm::vec2 at, bool ahead, float inset);
