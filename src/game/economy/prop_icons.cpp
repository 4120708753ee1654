/*
 * Paints the game's small icons from signed-distance shapes and registers one painter per name
 * with the world's texture library. Drawing a name lays shapes over one another in a fixed order,
 * so a later shape covers an earlier one, and the finished pixels are then moved out as a texture.
 * The name list ties it together: it drives the registration, answers whether an icon exists, and
 * has to agree with the branches that do the drawing.
 */
#include "game/economy/prop_icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>

#include "engine/render/texture_library.h"

namespace {

// Sides in pixels. Shapes are given in fractions of the square, so they scale with this value,
// while the smoothed edge stays one pixel wide.
constexpr int kSize = 128;

// Each name here needs a branch in draw(); a name without one would be registered and come out as
// an empty, transparent picture.
constexpr std::array<std::string_view, 19> kNames = {"prop_RegretMedicine",
                                                     "prop_Amulet",
                                                     "prop_GoldSoreMedicine",
                                                     "prop_Camouflage",
                                                     "prop_Darts",
                                                     "prop_FlyingKnives",
                                                     "prop_Daggers",
                                                     "prop_Beads",
                                                     "prop_PinNeedles",
                                                     "prop_Crossbows",
                                                     "prop_palmThunder",
                                                     "icon_coin",
                                                     "icon_gem",
                                                     "weapon_Sword",
                                                     "weapon_Hammer",
                                                     "weapon_Macher",
                                                     "weapon_Piercer",
                                                     "weapon_Weap101",
                                                     "icon_gear"};

// A picture painted shape by shape, each with a signed distance in pixels (negative
// inside) and a colour; edges are smoothed over one pixel.
class Painter {
 public:
  // Starts with every byte at 0, which is fully transparent: 128 x 128 x 4 = 65536 bytes.
  Painter() : rgba_(static_cast<std::size_t>(kSize * kSize * 4), 0) {}

  using Distance = std::function<float(glm::vec2)>;
  // Blends one shape over what is already there. It visits every pixel whatever the shape's size,
  // so the cost grows with the number of shapes.
  void paint(const Distance& d, glm::vec3 color, float alpha = 1.0f) {
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        // Points in a 0..1 square with y up, sampled at pixel centres.
        const glm::vec2 p((x + 0.5f) / kSize, (y + 0.5f) / kSize);
        // The distance is scaled to pixels and turned into coverage: 0.5 on the edge itself, 1
        // from half a pixel inside, 0 from half a pixel outside. Alpha then thins the whole shape.
        const float cover = std::clamp(0.5f - d(p) * kSize, 0.0f, 1.0f) * alpha;
        if (cover <= 0.0f) continue;
        std::uint8_t* px = &rgba_[static_cast<std::size_t>((y * kSize + x) * 4)];
        const float a0 = px[3] / 255.0f;
        // The usual "over" blend: half coverage on an opaque pixel gives 0.5 + 1 x 0.5 = 1, on an
        // empty one 0.5.
        const float a = cover + a0 * (1.0f - cover);
        // Colours are stored without alpha multiplied in, so the old colour is weighted by its own
        // alpha and the sum divided by the new one. Half coverage on an empty pixel therefore
        // keeps the shape's full colour and leaves no dark fringe. Alpha is written after this
        // loop, which still works from the old value in a0.
        for (int c = 0; c < 3; ++c) {
          const float under = px[c] / 255.0f * a0 * (1.0f - cover);
          px[c] = static_cast<std::uint8_t>(
              std::clamp((color[c] * cover + under) / std::max(a, 1e-6f), 0.0f, 1.0f) * 255.0f +
              0.5f);
        }
        px[3] = static_cast<std::uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
      }
    }
  }
  // Callable only on a painter that is being given up, because the pixels are moved out and not
  // copied; nothing can be painted on it afterwards.
  eng::TextureImage image() && {
    eng::TextureImage t;
    t.width = t.height = kSize;
    t.rgba = std::move(rgba_);
    return t;
  }

 private:
  std::vector<std::uint8_t> rgba_;
};

// ---- distances (in the 0..1 square)
Painter::Distance disc(glm::vec2 c, float r) {
  return [=](glm::vec2 p) { return glm::length(p - c) - r; };
}
// `w` is half the band's thickness: r = 0.24 with w = 0.012 covers radii from 0.228 to 0.252.
Painter::Distance ring(glm::vec2 c, float r, float w) {
  return [=](glm::vec2 p) { return std::abs(glm::length(p - c) - r) - w; };
}
// Measures to the nearest point of the segment a-b, found by projecting p on it and clamping to
// the ends, which gives the round caps. The ends must differ, since the squared length is a
// divisor.
Painter::Distance capsule(glm::vec2 a, glm::vec2 b, float r) {
  return [=](glm::vec2 p) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
  };
}
Painter::Distance box(glm::vec2 c, glm::vec2 half, float round = 0.0f) {
  return [=](glm::vec2 p) {
    const glm::vec2 q = glm::abs(p - c) - half + glm::vec2(round);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - round;
  };
}
// A convex polygon, corners counter-clockwise.
Painter::Distance polygon(std::vector<glm::vec2> corners) {
  return [corners = std::move(corners)](glm::vec2 p) {
    float inside = -1e9f;
    float outside = 1e9f;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const glm::vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
      const glm::vec2 e = b - a;
      // With counter-clockwise corners this normal points out of the polygon: an edge running
      // right along the bottom, (1, 0), gives (0, -1).
      const glm::vec2 n = glm::normalize(glm::vec2(e.y, -e.x));
      // The largest signed distance to the edge lines is negative only when the point lies behind
      // all of them.
      inside = std::max(inside, glm::dot(p - a, n));
      const glm::vec2 pa = p - a;
      const float h = std::clamp(glm::dot(pa, e) / glm::dot(e, e), 0.0f, 1.0f);
      outside = std::min(outside, glm::length(pa - e * h));
    }
    // Outside, the distance to a line is too small near a corner, so the nearest point on the
    // edges is used instead.
    return inside > 0.0f ? outside : inside;
  };
}
// Corners of a blade from `tip` back to `heel`, `width` across.
std::vector<glm::vec2> blade(glm::vec2 tip, glm::vec2 heel, float width) {
  // `tip` and `heel` must differ, or there is no direction to normalise. The width is that of the
  // heel; the blade narrows to a point.
  const glm::vec2 d = glm::normalize(tip - heel);
  const glm::vec2 n(-d.y, d.x);
  // Right heel, tip, left heel: counter-clockwise whichever way the blade points, as polygon()
  // needs.
  return {heel - n * width * 0.5f, tip, heel + n * width * 0.5f};
}

constexpr glm::vec3 kSteel{0.82f, 0.85f, 0.9f};
constexpr glm::vec3 kDark{0.2f, 0.18f, 0.2f};
constexpr glm::vec3 kWood{0.55f, 0.34f, 0.18f};
constexpr glm::vec3 kGold{1.0f, 0.78f, 0.15f};
constexpr glm::vec3 kRed{0.85f, 0.2f, 0.18f};
constexpr glm::vec3 kGreen{0.25f, 0.62f, 0.25f};

// Later shapes hide earlier ones, so the order within a branch matters. A name that matches no
// branch returns a blank picture.
eng::TextureImage draw(std::string_view name) {
  Painter p;
  if (name == "prop_Darts") {  // a four-pointed throwing star
    for (int k = 0; k < 4; ++k) {
      // Quarter turns starting at 45 degrees, so the points aim at the corners; the first tip lies
      // near (0.81, 0.81).
      const float a = k * 1.5707964f + 0.785398f;
      const glm::vec2 d(std::cos(a), std::sin(a));
      p.paint(polygon(blade(glm::vec2(0.5f) + d * 0.44f, glm::vec2(0.5f), 0.2f)), kSteel);
    }
    p.paint(disc({0.5f, 0.5f}, 0.08f), kDark);
    p.paint(disc({0.5f, 0.5f}, 0.035f), kSteel);
  } else if (name == "prop_FlyingKnives") {  // three slim knives fanned out
    for (int k = -1; k <= 1; ++k) {
      // Straight up, and about 24 degrees to either side. All three share one base, so the last
      // one drawn lies on top there.
      const float a = 1.5707964f + k * 0.42f;
      const glm::vec2 d(std::cos(a), std::sin(a));
      const glm::vec2 base = glm::vec2(0.5f, 0.18f);
      p.paint(capsule(base, base + d * 0.18f, 0.03f), kDark);
      p.paint(polygon(blade(base + d * 0.74f, base + d * 0.2f, 0.09f)), kSteel);
    }
  } else if (name == "prop_Daggers") {  // one dagger, point up
    p.paint(polygon({{0.44f, 0.38f}, {0.5f, 0.93f}, {0.56f, 0.38f}}), kSteel);
    p.paint(capsule({0.3f, 0.36f}, {0.7f, 0.36f}, 0.035f), kGold);
    p.paint(capsule({0.5f, 0.1f}, {0.5f, 0.33f}, 0.045f), kWood);
    p.paint(disc({0.5f, 0.09f}, 0.05f), kGold);
  } else if (name == "prop_PinNeedles") {  // three needles
    for (int k = -1; k <= 1; ++k) {
      const float x = 0.5f + k * 0.16f;
      p.paint(capsule({x, 0.12f}, {x, 0.82f}, 0.018f), kSteel);
      p.paint(polygon({{x - 0.018f, 0.82f}, {x + 0.018f, 0.82f}, {x, 0.93f}}), kSteel);
      p.paint(ring({x, 0.16f}, 0.03f, 0.01f), kDark);
    }
  } else if (name == "prop_Crossbows") {  // a bow across a stock, with a bolt
    p.paint(capsule({0.5f, 0.08f}, {0.5f, 0.78f}, 0.05f), kWood);
    p.paint(
        [](glm::vec2 q) {
          const float r = std::abs(glm::length(q - glm::vec2(0.5f, 0.35f)) - 0.38f) - 0.035f;
          // Taking the larger of two distances keeps only what lies in both shapes: here the part
          // of the ring above y = 0.55, which leaves an arc.
          return std::max(r, 0.55f - q.y);
        },
        kDark);
    // The string sits just above the cut, where the arc's middle line is about 0.31 from the
    // centre on each side; its ends run into the bow.
    p.paint(capsule({0.16f, 0.57f}, {0.84f, 0.57f}, 0.012f), {0.9f, 0.9f, 0.85f});
    p.paint(capsule({0.5f, 0.5f}, {0.5f, 0.88f}, 0.018f), kSteel);
    p.paint(polygon({{0.46f, 0.86f}, {0.54f, 0.86f}, {0.5f, 0.96f}}), kSteel);
  } else if (name == "prop_Camouflage") {  // a round bush
    p.paint(box({0.5f, 0.14f}, {0.05f, 0.08f}), kWood);
    // The two darker discs come first so that the brighter one overlaps them and reads as nearer.
    p.paint(disc({0.32f, 0.42f}, 0.2f), kGreen * 0.8f);
    p.paint(disc({0.68f, 0.42f}, 0.2f), kGreen * 0.8f);
    p.paint(disc({0.5f, 0.6f}, 0.26f), kGreen);
    p.paint(disc({0.42f, 0.68f}, 0.06f), kGreen * 1.35f);
  } else if (name == "prop_RegretMedicine") {  // a small bottle
    p.paint(box({0.5f, 0.38f}, {0.24f, 0.26f}, 0.1f), {0.55f, 0.35f, 0.75f});
    p.paint(box({0.5f, 0.74f}, {0.08f, 0.1f}), {0.55f, 0.35f, 0.75f});
    p.paint(box({0.5f, 0.86f}, {0.11f, 0.05f}, 0.02f), kWood);
    p.paint(box({0.5f, 0.36f}, {0.16f, 0.1f}), {0.95f, 0.92f, 0.8f});
  } else if (name == "prop_Amulet") {  // a charm on a string
    p.paint(ring({0.5f, 0.66f}, 0.24f, 0.012f), kRed);
    // Covers the lower part of the ring, so the string seems to come from behind the charm. The
    // gold panel after it leaves a red border 0.07 wide on each side.
    p.paint(box({0.5f, 0.36f}, {0.2f, 0.26f}, 0.04f), kRed);
    p.paint(box({0.5f, 0.36f}, {0.13f, 0.19f}, 0.02f), kGold);
  } else if (name == "prop_GoldSoreMedicine") {  // a lidded jar
    p.paint(box({0.5f, 0.4f}, {0.3f, 0.26f}, 0.08f), {0.88f, 0.84f, 0.74f});
    p.paint(box({0.5f, 0.72f}, {0.26f, 0.07f}, 0.03f), kGold);
    p.paint(disc({0.5f, 0.4f}, 0.12f), kRed);
  } else if (name == "prop_Beads") {  // a ring of beads
    for (int k = 0; k < 10; ++k) {
      // Steps of 36 degrees. Neighbouring centres are about 0.185 apart and a bead is 0.15 wide,
      // so a small gap remains. An even number of beads keeps the two colours alternating where
      // the ring closes.
      const float a = k * 0.6283185f;
      p.paint(disc(glm::vec2(0.5f) + glm::vec2(std::cos(a), std::sin(a)) * 0.3f, 0.075f),
              k % 2 ? kWood : kGold);
    }
  } else if (name == "prop_palmThunder") {  // a round charge with a burning fuse
    p.paint(disc({0.46f, 0.42f}, 0.3f), kDark);
    p.paint(disc({0.38f, 0.5f}, 0.07f), {0.5f, 0.5f, 0.55f});
    // Starts on the rim of the charge, 0.3 from its centre, so fuse and body join without a gap.
    p.paint(capsule({0.64f, 0.66f}, {0.76f, 0.8f}, 0.025f), kWood);
    p.paint(disc({0.8f, 0.84f}, 0.07f), {1.0f, 0.55f, 0.1f});
  } else if (name == "weapon_Sword") {  // a long blade, point up, with a crossguard
    p.paint(
        polygon({{0.455f, 0.3f}, {0.545f, 0.3f}, {0.545f, 0.82f}, {0.5f, 0.95f}, {0.455f, 0.82f}}),
        kSteel);
    // Painted after the blade to cover its foot, which starts at 0.3, inside the guard's 0.24 to
    // 0.32.
    p.paint(capsule({0.26f, 0.28f}, {0.74f, 0.28f}, 0.04f), kGold);
    p.paint(capsule({0.5f, 0.08f}, {0.5f, 0.25f}, 0.045f), kWood);
    p.paint(disc({0.5f, 0.07f}, 0.05f), kGold);
  } else if (name == "weapon_Hammer") {  // a heavy head on a long handle
    p.paint(capsule({0.5f, 0.08f}, {0.5f, 0.7f}, 0.05f), kWood);
    p.paint(box({0.5f, 0.74f}, {0.3f, 0.13f}, 0.03f), kDark * 1.6f);
    p.paint(box({0.5f, 0.74f}, {0.22f, 0.07f}, 0.02f), kSteel);
  } else if (name == "weapon_Macher") {  // a broad chopping blade
    p.paint(polygon({{0.36f, 0.34f}, {0.6f, 0.34f}, {0.74f, 0.92f}, {0.4f, 0.84f}}), kSteel);
    p.paint(capsule({0.34f, 0.33f}, {0.64f, 0.33f}, 0.035f), kDark);
    p.paint(capsule({0.48f, 0.08f}, {0.48f, 0.3f}, 0.05f), kWood);
  } else if (name == "weapon_Piercer") {  // a long thin spike with a ringed grip
    p.paint(polygon({{0.45f, 0.36f}, {0.55f, 0.36f}, {0.5f, 0.96f}}), kSteel);
    p.paint(ring({0.5f, 0.3f}, 0.08f, 0.022f), kGold);
    p.paint(capsule({0.5f, 0.06f}, {0.5f, 0.22f}, 0.045f), kDark);
  } else if (name == "weapon_Weap101") {  // three hooked claws on a grip
    for (int k = -1; k <= 1; ++k) {
      const float x = 0.5f + k * 0.15f;
      p.paint(capsule({x, 0.4f}, {x + 0.06f, 0.82f}, 0.03f), kSteel);
      // The point lies another 0.06 to the right of the claw's upper end, which makes the hook.
      p.paint(polygon({{x + 0.03f, 0.8f}, {x + 0.09f, 0.8f}, {x + 0.12f, 0.93f}}), kSteel);
    }
    p.paint(box({0.5f, 0.32f}, {0.28f, 0.08f}, 0.04f), kRed);
    p.paint(capsule({0.5f, 0.08f}, {0.5f, 0.26f}, 0.05f), kWood);
  } else if (name == "icon_gear") {  // the settings gear: it turns as its panel folds
    for (int k = 0; k < 8; ++k) {
      const float a = k * 0.7853982f;
      const glm::vec2 d(std::cos(a), std::sin(a));
      // Each tooth starts at 0.3, inside the 0.33 body, so no gap shows. It ends at 0.4 + 0.075 =
      // 0.475 from the centre, so the gear stays within the square at any angle.
      p.paint(capsule(glm::vec2(0.5f) + d * 0.3f, glm::vec2(0.5f) + d * 0.4f, 0.075f),
              {0.82f, 0.85f, 0.9f});
    }
    p.paint(disc({0.5f, 0.5f}, 0.33f), {0.82f, 0.85f, 0.9f});
    // The hub is a dark disc and not a hole: paint() can only add coverage, never take it away.
    p.paint(disc({0.5f, 0.5f}, 0.13f), {0.1f, 0.12f, 0.16f});
  } else if (name == "icon_coin") {
    p.paint(disc({0.5f, 0.5f}, 0.46f), {0.85f, 0.6f, 0.08f});
    p.paint(disc({0.5f, 0.5f}, 0.38f), kGold);
    p.paint(box({0.5f, 0.5f}, {0.1f, 0.1f}), {0.85f, 0.6f, 0.08f});
  } else if (name == "icon_gem") {
    p.paint(polygon({{0.5f, 0.06f}, {0.9f, 0.6f}, {0.72f, 0.86f}, {0.28f, 0.86f}, {0.1f, 0.6f}}),
            {0.25f, 0.65f, 0.95f});
    // The lighter facet shares the stone's lowest point and top edge, so it has to be painted
    // second to show.
    p.paint(polygon({{0.5f, 0.06f}, {0.64f, 0.6f}, {0.5f, 0.86f}, {0.36f, 0.6f}}),
            {0.6f, 0.88f, 1.0f});
  }
  return std::move(p).image();
}

}  // namespace

// The span points at a constant table, so it stays valid for the whole run.
std::span<const std::string_view> PropIconNames() { return kNames; }

// An exact, case-sensitive comparison; the prop table's loader uses it to refuse logos that cannot
// be drawn.
bool IsPropIcon(std::string_view name) {
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

void AddPropIcons(eng::World& world) {
  eng::TextureLibrary& library = world.system<eng::TextureLibrary>();
  // A name the library already has is left alone, so a repeated call adds nothing. The painter
  // keeps a copy of the view, whose text is a literal and outlives this call.
  for (std::string_view name : kNames) {
    // Painted when first drawn: a headless run never pays for the 0.85 MB of pixels.
    if (!library.has(name)) library.addPainter(std::string(name), [name] { return draw(name); });
  }
}
