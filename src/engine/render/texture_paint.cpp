/*
 * Paints soft-edged shapes into a float RGBA canvas and converts it to bytes at the end. A shape
 * hands paint() its bounding box, a fill and a function giving the cover from 0 to 1 at a point;
 * paint() walks the pixels and blend() lays the colour over what is there. Later calls therefore
 * cover earlier ones. Coordinates are pixels with y growing upward from the bottom row, and
 * colours keep straight alpha throughout.
 */
#include "engine/render/texture_paint.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace eng {
namespace {

// Sides are clamped to 1..4096, so a canvas has at least one pixel and a bad size cannot ask for
// unbounded memory.
constexpr int kMaxSide = 4096;

// Signed distance from p to a rounded box (negative inside).
float roundedBoxDistance(glm::vec2 p, glm::vec2 min, glm::vec2 max, float radius) {
  const glm::vec2 center = 0.5f * (min + max);
  const glm::vec2 half = 0.5f * (max - min);
  // The radius is limited to half the shorter side, where the ends become full half circles.
  const float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  // For a box from 0 to 10 with radius 2, the corner point (10, 10) gives q = (2, 2) and a
  // distance of 2.83 - 2 = 0.83, outside the rounding.
  const glm::vec2 q = glm::abs(p - center) - half + glm::vec2(r);
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float edgeCover(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

}  // namespace

TexturePainter::TexturePainter(int width, int height)
    : width_(std::clamp(width, 1, kMaxSide)), height_(std::clamp(height, 1, kMaxSide)) {
  pixels_.assign(static_cast<std::size_t>(width_) * height_, glm::vec4(0.0f));
  touched_.assign(pixels_.size(), false);
}

// Expects x and y inside the canvas; paint() clips its loops to guarantee that.
void TexturePainter::blend(int x, int y, glm::vec4 color, float cover) {
  const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
  glm::vec4& dst = pixels_[i];
  if (!touched_[i]) {
    // First paint here: a transparent pixel borrows the colour so edges filter cleanly.
    dst = glm::vec4(glm::vec3(color), dst.a);
    touched_[i] = true;
  }
  const float a = std::clamp(color.a * cover, 0.0f, 1.0f);
  // Comes after the colour was borrowed, so pixels with no cover still take the shape's colour at
  // zero alpha.
  if (a <= 0.0f) return;
  // Source over destination with straight alpha: 0.5 over 0.5 gives 0.75. Since a > 0 here, the
  // division by outA is never by zero.
  const float outA = a + dst.a * (1.0f - a);
  const glm::vec3 rgb = (glm::vec3(color) * a + glm::vec3(dst) * dst.a * (1.0f - a)) / outA;
  dst = glm::vec4(rgb, outA);
}

template <class Coverage>
void TexturePainter::paint(glm::vec2 min, glm::vec2 max, const PaintFill& fill, Coverage coverage) {
  // The box grows by a pixel or more for the soft edge and its borrowed colour, then is clipped to
  // the canvas; a shape wholly outside leaves the loops empty.
  const int x0 = std::max(0, static_cast<int>(std::floor(min.x)) - 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(min.y)) - 1);
  const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(max.x)) + 1);
  const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(max.y)) + 1);
  // At least 1, so a shape without height does not divide by zero in the gradient.
  const float span = std::max(max.y - min.y, 1.0f);
  for (int y = y0; y <= y1; ++y) {
    const float py = static_cast<float>(y) + 0.5f;
    const float t = std::clamp((py - min.y) / span, 0.0f, 1.0f);
    const glm::vec4 color = fill.bottom + (fill.top - fill.bottom) * t;
    for (int x = x0; x <= x1; ++x) {
      // Cover is sampled at the pixel's centre, hence the halves.
      const float cover = coverage(glm::vec2(static_cast<float>(x) + 0.5f, py));
      blend(x, y, color, cover);
    }
  }
}

void TexturePainter::fillRoundedRect(glm::vec2 min, glm::vec2 max, float radius,
                                     const PaintFill& fill) {
  paint(min, max, fill,
        [&](glm::vec2 p) { return edgeCover(roundedBoxDistance(p, min, max, radius)); });
}

void TexturePainter::strokeRoundedRect(glm::vec2 min, glm::vec2 max, float radius, float width,
                                       glm::vec4 color) {
  paint(min, max, PaintFill::solid(color), [&](glm::vec2 p) {
    const float d = roundedBoxDistance(p, min, max, radius);
    // The band lies inside the outline. With width 4, d = -2 is covered by both terms, while d =
    // -6 fails the second: edgeCover(2) = 0.
    return std::min(edgeCover(d), edgeCover(-d - width));
  });
}

void TexturePainter::fillCircle(glm::vec2 center, float radius, const PaintFill& fill) {
  paint(center - glm::vec2(radius), center + glm::vec2(radius), fill,
        [&](glm::vec2 p) { return edgeCover(glm::length(p - center) - radius); });
}

void TexturePainter::fillPolygon(const std::vector<glm::vec2>& corners, const PaintFill& fill) {
  // The corners must form a convex polygon in counter-clockwise order with y up, since the inside
  // is taken to be on the left of the edges.
  if (corners.size() < 3) return;
  glm::vec2 min = corners[0], max = corners[0];
  for (glm::vec2 c : corners) {
    min = glm::min(min, c);
    max = glm::max(max, c);
  }
  paint(min, max, fill, [&](glm::vec2 p) {
    // Inside a convex polygon every edge has p on its left; the nearest edge sets the cover.
    float d = -1e9f;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const glm::vec2 a = corners[i];
      const glm::vec2 b = corners[(i + 1) % corners.size()];
      const glm::vec2 e = b - a;
      const float len = glm::length(e);
      // A repeated corner makes an edge without direction; skipping it avoids a division by zero.
      if (len <= 0.0f) continue;
      const float side = (e.x * (p.y - a.y) - e.y * (p.x - a.x)) / len;  // > 0 on the left
      // The largest value wins: negative inside, where it is the distance to the nearest edge
      // line, and positive as soon as one edge is crossed.
      d = std::max(d, -side);
    }
    return edgeCover(d);
  });
}

void TexturePainter::radialGlow(glm::vec2 center, float radius, glm::vec4 color) {
  if (radius <= 0.0f) return;
  paint(center - glm::vec2(radius), center + glm::vec2(radius), PaintFill::solid(color),
        [&](glm::vec2 p) {
          const float f = std::clamp(1.0f - glm::length(p - center) / radius, 0.0f, 1.0f);
          // Squaring softens the falloff: halfway out the cover is 0.25, not 0.5.
          return f * f;
        });
}

void TexturePainter::rays(glm::vec2 center, float radius, int count, float halfAngle,
                          glm::vec4 color) {
  if (radius <= 0.0f || count <= 0) return;
  // The full turn is split evenly, so 8 rays stand 45 degrees apart, the first along +x. halfAngle
  // is given in degrees.
  const float sector = 2.0f * glm::pi<float>() / static_cast<float>(count);
  const float half = glm::radians(halfAngle);
  paint(center - glm::vec2(radius), center + glm::vec2(radius), PaintFill::solid(color),
        [&](glm::vec2 p) {
          const glm::vec2 d = p - center;
          const float r = glm::length(d);
          // The direction is undefined at the very centre, so that point is left unpainted.
          if (r >= radius || r < 1e-3f) return 0.0f;
          // atan2 can be negative; adding a full turn first keeps the remainder in 0..sector. With
          // 8 rays, 50 degrees becomes 5, and 40 is folded to 5 by the next step.
          float a = std::fmod(std::atan2(d.y, d.x) + 2.0f * glm::pi<float>(), sector);
          a = std::min(a, sector - a);  // angle to the nearest spoke
          // One pixel of softness across the spoke's edge at this radius.
          const float edge = std::clamp((half - a) * r + 0.5f, 0.0f, 1.0f);
          const float fade = 1.0f - r / radius;
          return edge * fade;
        });
}

void TexturePainter::sparkle(glm::vec2 center, float radius, glm::vec4 color) {
  if (radius <= 0.0f) return;
  paint(center - glm::vec2(radius), center + glm::vec2(radius), PaintFill::solid(color),
        [&](glm::vec2 p) {
          const glm::vec2 d = glm::abs(p - center) / radius;
          // A four-pointed star: |x|^0.5 + |y|^0.5 <= 1.
          const float v = std::sqrt(d.x) + std::sqrt(d.y);
          // The factor makes the soft edge depend on size: at radius 20, v = 0.9 is already fully
          // covered.
          return std::clamp((1.0f - v) * radius * 0.5f, 0.0f, 1.0f);
        });
}

// Rows are copied in order, so y = 0 becomes the bottom row that TextureImage expects. The canvas
// is unchanged and can be painted further.
TextureImage TexturePainter::image() const {
  TextureImage out;
  out.width = width_;
  out.height = height_;
  out.rgba.resize(pixels_.size() * 4);
  for (std::size_t i = 0; i < pixels_.size(); ++i) {
    const glm::vec4 c = glm::clamp(pixels_[i], 0.0f, 1.0f);
    for (int k = 0; k < 4; ++k) {
      out.rgba[i * 4 + static_cast<std::size_t>(k)] =
          static_cast<std::uint8_t>(std::lround(c[k] * 255.0f));
    }
  }
  return out;
}

}  // namespace eng
