#include "app/icon_art.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Shapes are in a unit square, (0, 0) top-left, (1, 1) bottom-right.
struct Point {
  float x, y;
};

struct Rgba {
  float r, g, b, a;
};

bool insideRoundedSquare(Point p, float radius) {
  const float cx = std::clamp(p.x, radius, 1.0f - radius);
  const float cy = std::clamp(p.y, radius, 1.0f - radius);
  const float dx = p.x - cx, dy = p.y - cy;
  return p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1 && dx * dx + dy * dy <= radius * radius;
}

bool insideEllipse(Point p, Point centre, float rx, float ry) {
  const float dx = (p.x - centre.x) / rx, dy = (p.y - centre.y) / ry;
  return dx * dx + dy * dy <= 1.0f;
}

// Even-odd rule over a closed polygon.
template <std::size_t N>
bool insidePolygon(Point p, const std::array<Point, N>& poly) {
  bool inside = false;
  for (std::size_t i = 0, j = N - 1; i < N; j = i++) {
    const Point a = poly[i], b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

// A wedge from `apex`, opening `halfAngle` radians either side of `heading`, out to `reach`.
bool insideCone(Point p, Point apex, float heading, float halfAngle, float reach) {
  const float dx = p.x - apex.x, dy = p.y - apex.y;
  const float dist = std::sqrt(dx * dx + dy * dy);
  if (dist > reach || dist == 0) return false;
  float diff = std::atan2(dy, dx) - heading;
  while (diff > 3.14159265f) diff -= 6.2831853f;
  while (diff < -3.14159265f) diff += 6.2831853f;
  return std::fabs(diff) <= halfAngle;
}

Rgba over(Rgba under, Rgba top) {
  const float a = top.a + under.a * (1 - top.a);
  if (a <= 0) return {0, 0, 0, 0};
  auto mix = [&](float u, float t) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
  return {mix(under.r, top.r), mix(under.g, top.g), mix(under.b, top.b), a};
}

// The colour of one sample point, the layers painted back to front.
Rgba sample(Point p) {
  Rgba c{0, 0, 0, 0};
  if (!insideRoundedSquare(p, 0.18f)) return c;
  // The tile: a dark slate floor, lighter towards the top like the stages' lit rooms.
  const float shade = 0.16f + 0.08f * (1.0f - p.y);
  c = {shade * 0.8f, shade * 0.9f, shade * 1.25f, 1};
  // The guard's cone, from the top-right corner, in the red of a chasing guard.
  if (insideCone(p, {1.02f, 0.02f}, 2.36f, 0.42f, 1.05f)) c = over(c, {0.86f, 0.16f, 0.14f, 0.55f});
  // The floor tiles' seams, faint.
  const float gx = std::fmod(p.x * 5, 1.0f), gy = std::fmod(p.y * 5 + 0.5f, 1.0f);
  if (p.y > 0.6f && (gx < 0.03f || gy < 0.03f)) c = over(c, {1, 1, 1, 0.06f});
  // The assassin's shadow on the floor.
  if (insideEllipse(p, {0.47f, 0.87f}, 0.25f, 0.055f)) c = over(c, {0, 0, 0, 0.45f});
  // His body: a cloak widening to the hem.
  const std::array<Point, 6> cloak{{{0.36f, 0.42f},
                                    {0.60f, 0.42f},
                                    {0.68f, 0.64f},
                                    {0.66f, 0.87f},
                                    {0.28f, 0.87f},
                                    {0.29f, 0.64f}}};
  const Rgba black{0.05f, 0.05f, 0.07f, 1};
  if (insidePolygon(p, cloak)) c = black;
  // The hood around the head.
  if (insideEllipse(p, {0.48f, 0.31f}, 0.135f, 0.145f)) c = black;
  // The pale face in the hood's opening, turned a little to the right.
  if (insideEllipse(p, {0.51f, 0.32f}, 0.075f, 0.085f)) c = {0.96f, 0.86f, 0.78f, 1};
  // The eyes' band of the mask.
  if (insideEllipse(p, {0.52f, 0.305f}, 0.07f, 0.022f)) c = black;
  // The red scarf across the chest, its tail flying to the left.
  const std::array<Point, 4> scarf{
      {{0.37f, 0.43f}, {0.60f, 0.43f}, {0.60f, 0.49f}, {0.37f, 0.49f}}};
  const std::array<Point, 4> tail{{{0.38f, 0.44f}, {0.20f, 0.50f}, {0.17f, 0.58f}, {0.39f, 0.49f}}};
  const Rgba red{0.85f, 0.08f, 0.10f, 1};
  if (insidePolygon(p, scarf) || insidePolygon(p, tail)) c = red;
  // The dagger held up at his right: a silver blade with a dark grip and guard.
  const std::array<Point, 4> blade{
      {{0.70f, 0.25f}, {0.745f, 0.20f}, {0.79f, 0.53f}, {0.74f, 0.54f}}};
  const std::array<Point, 4> guard{
      {{0.68f, 0.53f}, {0.82f, 0.51f}, {0.825f, 0.55f}, {0.685f, 0.57f}}};
  const std::array<Point, 4> grip{
      {{0.735f, 0.56f}, {0.775f, 0.555f}, {0.785f, 0.66f}, {0.745f, 0.665f}}};
  if (insidePolygon(p, blade)) c = {0.86f, 0.89f, 0.93f, 1};
  if (insidePolygon(p, guard) || insidePolygon(p, grip)) c = {0.35f, 0.25f, 0.16f, 1};
  // The arm holding it.
  if (insideEllipse(p, {0.66f, 0.58f}, 0.08f, 0.045f)) c = black;
  return c;
}

}  // namespace

eng::RgbaImage drawIcon(int size) {
  size = std::clamp(size, 16, 1024);
  eng::RgbaImage image;
  image.width = image.height = size;
  image.pixels.assign(static_cast<std::size_t>(size) * size * 4, 0);
  constexpr int kSub = 4;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          const Point p{(x + (sx + 0.5f) / kSub) / size, (y + (sy + 0.5f) / kSub) / size};
          const Rgba s = sample(p);
          // Premultiplied, so edge samples against the transparent outside do not darken.
          r += s.r * s.a;
          g += s.g * s.a;
          b += s.b * s.a;
          a += s.a;
        }
      }
      std::uint8_t* px = &image.pixels[(static_cast<std::size_t>(y) * size + x) * 4];
      const float n = kSub * kSub;
      const float alpha = a / n;
      auto channel = [&](float sum) {
        const float straight = alpha > 0 ? sum / n / alpha : 0;
        return static_cast<std::uint8_t>(std::lround(std::clamp(straight, 0.0f, 1.0f) * 255));
      };
      px[0] = channel(r);
      px[1] = channel(g);
      px[2] = channel(b);
      px[3] = static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255));
    }
  }
  return image;
}
