/*
 * Paints the chest and treasure pictures in code and makes them available by name. Each painter
 * function fills a canvas from back to front, so later shapes cover earlier ones and the order of
 * calls matters. The pictures table ties each name to a size and a painter; the name and size
 * queries read it, and Register hands its painters to the world's texture library. A new picture
 * needs only a painter and an entry there.
 */
#include "game/economy/chest_art.h"

#include <algorithm>
#include <functional>

#include "engine/core/world.h"
#include "engine/render/texture_library.h"
#include "engine/render/texture_paint.h"

namespace chest_art {
namespace {

using eng::PaintFill;
using eng::TexturePainter;
using glm::vec2;
using glm::vec4;

struct SkinColors {
  const char* skin;
  vec4 light, main, dark;
};
constexpr SkinColors kSkins[] = {
    {"hong", {0.95f, 0.36f, 0.28f, 1}, {0.78f, 0.16f, 0.13f, 1}, {0.42f, 0.06f, 0.06f, 1}},
    {"lvse", {0.45f, 0.88f, 0.42f, 1}, {0.18f, 0.62f, 0.26f, 1}, {0.06f, 0.3f, 0.12f, 1}},
    {"zise", {0.78f, 0.52f, 0.98f, 1}, {0.52f, 0.26f, 0.8f, 1}, {0.24f, 0.1f, 0.42f, 1}},
};
constexpr vec4 kGoldLight{1.0f, 0.93f, 0.55f, 1};
constexpr vec4 kGold{0.98f, 0.76f, 0.2f, 1};
constexpr vec4 kGoldDark{0.66f, 0.42f, 0.06f, 1};
constexpr vec4 kOutline{0.2f, 0.08f, 0.04f, 1};

// Two gold straps down a part, at a quarter and three quarters of its width.
void straps(TexturePainter& p, float bottom, float top) {
  // On the 320-wide body the centres fall at 70.4 and 249.6, and each strap is 30 wide.
  const float w = static_cast<float>(p.width());
  for (float cx : {w * 0.22f, w * 0.78f}) {
    p.fillRoundedRect({cx - 15, bottom}, {cx + 15, top}, 3,
                      PaintFill::vertical(kGoldDark, kGoldLight));
    // A dark strip 4 wide along the left edge gives the strap some thickness.
    p.fillRoundedRect({cx - 15, bottom}, {cx - 11, top}, 1, PaintFill::solid(kGoldDark));
  }
}

// The y axis points up: the rim under the lid is at 172 to 192, the foot trim at 8 to 26.
eng::TextureImage body(const SkinColors& c) {
  TexturePainter p(320, 200);
  p.fillRoundedRect({2, 2}, {318, 198}, 16, PaintFill::solid(kOutline));
  // Inset by 6 from the outline shape, which stays visible as a frame of that width.
  p.fillRoundedRect({8, 8}, {312, 192}, 12, PaintFill::vertical(c.dark, c.main));
  // Planks: darker seams across the front.
  for (float y : {70.0f, 132.0f}) {
    p.fillRoundedRect({12, y - 3}, {308, y + 3}, 2,
                      PaintFill::solid(c.dark * vec4(0.8f, 0.8f, 0.8f, 1)));
  }
  // A lighter rim under the lid where the light falls.
  p.fillRoundedRect({8, 172}, {312, 192}, 8, PaintFill::vertical(c.main, c.light));
  // Drawn after the planks so the straps cross the seams, and before the trim, which covers their
  // lower ends.
  straps(p, 8, 192);
  // Gold foot trim and corner plates.
  p.fillRoundedRect({8, 8}, {312, 26}, 8, PaintFill::vertical(kGoldDark, kGold));
  // The plates span 8 to 48 and 272 to 312, flush with the sides of the inner panel.
  for (float x : {8.0f, 272.0f}) {
    p.fillRoundedRect({x, 8}, {x + 40, 48}, 8, PaintFill::vertical(kGoldDark, kGold));
  }
  return p.image();
}

eng::TextureImage lid(const SkinColors& c) {
  TexturePainter p(320, 120);
  // A dome: the rounded box runs past the bottom edge, so only its top corners show.
  p.fillRoundedRect({2, -60}, {318, 118}, 56, PaintFill::solid(kOutline));
  p.fillRoundedRect({8, -60}, {312, 112}, 50, PaintFill::vertical(c.main, c.light));
  // A highlight along the dome.
  p.fillRoundedRect({40, 84}, {280, 100}, 8, PaintFill::solid(vec4(1, 1, 1, 0.22f)));
  // The straps end at 110, just inside the dome's top at 112, and the rim below hides their feet.
  straps(p, 0, 110);
  // The gold rim where the lid meets the body.
  p.fillRoundedRect({4, 0}, {316, 22}, 8, PaintFill::vertical(kGoldDark, kGold));
  return p.image();
}

eng::TextureImage lidOpen(const SkinColors& c) {
  TexturePainter p(288, 112);
  // The inside of the lid, tipped back: a dark lining framed in gold.
  p.fillRoundedRect({2, 2}, {286, 110}, 26, PaintFill::solid(kOutline));
  p.fillRoundedRect({8, 8}, {280, 104}, 22, PaintFill::vertical(kGold, kGoldLight));
  // The lining leaves 14 of the gold showing at the sides and 12 at top and bottom.
  p.fillRoundedRect({22, 20}, {266, 96}, 16, PaintFill::vertical(c.dark, c.main));
  p.fillRoundedRect({40, 30}, {248, 44}, 6, PaintFill::solid(vec4(1, 1, 1, 0.12f)));
  return p.image();
}

eng::TextureImage lock() {
  TexturePainter p(64, 80);
  p.fillRoundedRect({2, 2}, {62, 78}, 14, PaintFill::solid(kOutline));
  p.fillRoundedRect({6, 6}, {58, 74}, 11, PaintFill::vertical(kGoldDark, kGoldLight));
  // The keyhole.
  p.fillCircle({32, 46}, 9, PaintFill::solid(kOutline));
  // The slot narrows from 10 wide at y 20 to 4 at y 44, where it ends inside the circle, so the
  // two join without a gap.
  p.fillPolygon({{27, 20}, {37, 20}, {34, 44}, {30, 44}}, PaintFill::solid(kOutline));
  return p.image();
}

eng::TextureImage glow() {
  TexturePainter p(256, 256);
  // A radius of 127 around the centre of a 256 canvas ends just short of the edges. The rays below
  // use the same figures.
  p.radialGlow({128, 128}, 127, vec4(1, 1, 1, 0.9f));
  return p.image();
}

eng::TextureImage raysPicture() {
  TexturePainter p(256, 256);
  p.rays({128, 128}, 127, 12, 7, vec4(1, 1, 1, 0.8f));
  return p.image();
}

eng::TextureImage light() {
  TexturePainter p(192, 144);
  // Gold light welling up from the open box, brightest at its mouth.
  p.radialGlow({96, 8}, 136, vec4(1.0f, 0.9f, 0.45f, 1));
  p.radialGlow({96, 8}, 70, vec4(1, 1, 0.85f, 1));
  p.sparkle({56, 70}, 14, vec4(1, 1, 1, 0.9f));
  p.sparkle({132, 92}, 10, vec4(1, 1, 1, 0.9f));
  return p.image();
}

eng::TextureImage sparkle() {
  TexturePainter p(48, 48);
  p.radialGlow({24, 24}, 23, vec4(1, 1, 0.8f, 0.5f));
  p.sparkle({24, 24}, 23, vec4(1, 1, 1, 1));
  return p.image();
}

eng::TextureImage coin() {
  TexturePainter p(192, 192);
  // Radii 92, 80 and 60 leave a dark rim 12 wide and a raised ring 20 wide. The innermost disc
  // reverses the ring's gradient, which sets it apart from the ring.
  p.fillCircle({96, 96}, 92, PaintFill::solid(kGoldDark));
  p.fillCircle({96, 96}, 80, PaintFill::vertical(kGold, kGoldLight));
  p.fillCircle({96, 96}, 60, PaintFill::vertical(kGoldLight, kGold));
  // A square hole, as old coins have.
  p.fillRoundedRect({76, 76}, {116, 116}, 4, PaintFill::solid(kGoldDark));
  return p.image();
}

eng::TextureImage gem() {
  TexturePainter p(192, 192);
  const vec4 edge{0.1f, 0.3f, 0.6f, 1}, face{0.45f, 0.85f, 1.0f, 1}, top{0.8f, 0.97f, 1, 1};
  // The gem's points are given on a 96 by 96 grid and doubled to fill the canvas: {92, 56} becomes
  // {184, 112}.
  const auto at = [](std::initializer_list<vec2> pts) {
    std::vector<vec2> out;
    for (vec2 q : pts) out.push_back(q * 2.0f);
    return out;
  };
  p.fillPolygon(at({{48, 4}, {92, 56}, {76, 84}, {20, 84}, {4, 56}}), PaintFill::solid(edge));
  p.fillPolygon(at({{48, 12}, {84, 56}, {72, 78}, {24, 78}, {12, 56}}),
                PaintFill::vertical(face, top));
  // The facets are translucent white over the face, so its gradient shows through them.
  p.fillPolygon(at({{48, 12}, {66, 56}, {30, 56}}), PaintFill::solid(vec4(1, 1, 1, 0.35f)));
  p.fillPolygon(at({{24, 78}, {12, 56}, {84, 56}, {72, 78}}),
                PaintFill::solid(vec4(1, 1, 1, 0.25f)));
  return p.image();
}

// The size is stated apart from the painter and must be kept equal to the canvas that painter
// creates.
struct Picture {
  std::string name;
  vec2 size;
  std::function<eng::TextureImage()> paint;
};

const std::vector<Picture>& pictures() {
  // Built once, on the first call, and never changed, so references to it stay valid. Three skins
  // with three parts each and seven shared pictures make 16 entries.
  static const std::vector<Picture> all = [] {
    std::vector<Picture> out;
    for (const SkinColors& c : kSkins) {
      const std::string prefix = std::string("chest_") + c.skin;
      // Names come out as "chest_hong_body". Each lambda holds its own copy of the skin's colours.
      out.push_back({prefix + "_body", {320, 200}, [c] { return body(c); }});
      out.push_back({prefix + "_lid", {320, 120}, [c] { return lid(c); }});
      out.push_back({prefix + "_lid_open", {288, 112}, [c] { return lidOpen(c); }});
    }
    out.push_back({"chest_lock", {64, 80}, lock});
    out.push_back({"chest_glow", {256, 256}, glow});
    out.push_back({"chest_rays", {256, 256}, raysPicture});
    out.push_back({"chest_light", {192, 144}, light});
    out.push_back({"chest_sparkle", {48, 48}, sparkle});
    out.push_back({"treasure_coin", {192, 192}, coin});
    out.push_back({"treasure_gem", {192, 192}, gem});
    return out;
  }();
  return all;
}

}  // namespace

const std::vector<std::string>& ImageNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Picture& p : pictures()) out.push_back(p.name);
    return out;
  }();
  return names;
}

bool IsImage(std::string_view name) {
  const auto& all = pictures();
  return std::any_of(all.begin(), all.end(), [&](const Picture& p) { return p.name == name; });
}

glm::vec2 ImageSize(std::string_view name) {
  for (const Picture& p : pictures()) {
    if (p.name == name) return p.size;
  }
  // An unknown name gives a zero size, so check IsImage before dividing by the result.
  return glm::vec2(0.0f);
}

void Register(eng::World& world) {
  eng::TextureLibrary& library = world.system<eng::TextureLibrary>();
  // The library receives the function that paints, not a finished image.
  for (const Picture& p : pictures()) library.addPainter(p.name, p.paint);
}

}  // namespace chest_art
