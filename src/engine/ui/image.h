#pragma once
// Image: a filled, optionally rounded and textured rectangle covering its
// RectTransform. The renderer draws it; hit tests use it when raycastTarget is set.
#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"

namespace eng {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image : public Component {
 public:
  glm::vec4 color{1.0f};  // RGBA 0..1; multiplied by button tint and group alpha when drawn
  bool raycastTarget = true;
  float cornerRadius = 0.0f;  // canvas units; clamped to half the shorter side when drawn

  // Partial fill (health bars, timers). fillAmount is clamped to 0..1 when drawn.
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1.0f;
  // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom,
  // 1 from the top. Radial360: 0 starts at the bottom, 1 at the top, turning clockwise.
  int fillOrigin = 0;

  std::string sprite;        // name of a generated texture; empty draws flat colour
  glm::vec2 uvOffset{0.0f};  // texture offset in texture widths (scrolling backgrounds)
  glm::vec2 uvScale{1.0f};   // texture repeats across the rect
};

}  // namespace eng
