#pragma once
// TexturePainter: a small software painter for pictures made by code (icons, the
// parts of an animated figure). Shapes are composited "over" in straight alpha with
// one pixel of antialiasing at their edges. Coordinates are pixels with the origin
// at the bottom-left corner and y up, the row order of TextureImage.
//
// Transparent pixels take the colour of the first shape painted over them, so
// filtered edges do not darken toward black.
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/texture_gen.h"

namespace eng {

// A colour, or a vertical gradient from `bottom` to `top` across a shape's box.
struct PaintFill {
  glm::vec4 bottom{1.0f};
  glm::vec4 top{1.0f};
  static PaintFill solid(glm::vec4 c) { return {c, c}; }
  static PaintFill vertical(glm::vec4 bottom, glm::vec4 top) { return {bottom, top}; }
};

class TexturePainter {
 public:
  // A transparent picture of width x height pixels [Limits: 1..4096 each].
  TexturePainter(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // A rectangle from `min` to `max` with corners rounded by `radius` (clamped to half
  // the shorter side).
  void fillRoundedRect(glm::vec2 min, glm::vec2 max, float radius, const PaintFill& fill);
  // Its outline, `width` pixels wide, drawn inside the rectangle.
  void strokeRoundedRect(glm::vec2 min, glm::vec2 max, float radius, float width, glm::vec4 color);
  void fillCircle(glm::vec2 center, float radius, const PaintFill& fill);
  // A convex polygon, corners in counter-clockwise order (3 or more; others ignored).
  void fillPolygon(const std::vector<glm::vec2>& corners, const PaintFill& fill);
  // A soft light: `color` at the centre fading to nothing at `radius`.
  void radialGlow(glm::vec2 center, float radius, glm::vec4 color);
  // `count` spokes from the centre, each `halfAngle` degrees either side, fading out
  // toward `radius`.
  void rays(glm::vec2 center, float radius, int count, float halfAngle, glm::vec4 color);
  // A four-pointed sparkle with arms of length `radius`.
  void sparkle(glm::vec2 center, float radius, glm::vec4 color);

  TextureImage image() const;

 private:
  // Composites `color` with coverage `cover` (0..1) at pixel (x, y).
  void blend(int x, int y, glm::vec4 color, float cover);
  template <class Coverage>
  void paint(glm::vec2 min, glm::vec2 max, const PaintFill& fill, Coverage coverage);
  int width_;
  int height_;
  std::vector<glm::vec4> pixels_;
  std::vector<bool> touched_;
};

}  // namespace eng
