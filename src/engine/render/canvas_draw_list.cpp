/*
 * Flattens the canvases into one list by walking them, and the objects in each, in draw order.
 * Each visible graphic gets its rectangle, scale, colour and accumulated rotation. The items hold
 * plain pointers to the components, so the list must not outlive them.
 */
#include "engine/render/canvas_draw_list.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace eng {
namespace {

constexpr float kAlphaEpsilon = 1.0f / 512.0f;

// q and -q are the same turn, hence abs. w is the cosine of half the angle, so turns below about
// 0.16 degrees count as none.
bool isIdentity(const glm::quat& q) { return std::abs(q.w) > 0.999999f; }

// Rotation about `pivot` by the z angle of `q`, as a canvas affine.
glm::mat3 rotationAbout(glm::vec2 pivot, const glm::quat& q) {
  const float a = glm::radians(eulerFromQuat(q).z);
  const float c = std::cos(a), s = std::sin(a);
  glm::mat3 m(1.0f);
  m[0] = {c, s, 0};
  m[1] = {-s, c, 0};
  // The translation is pivot minus the rotated pivot, which leaves the pivot in place. For 90
  // degrees about (10, 0) it is (10, -10): the pivot rotates to (0, 10) and is moved back to (10,
  // 0).
  m[2] = {pivot.x - c * pivot.x + s * pivot.y, pivot.y - s * pivot.x - c * pivot.y, 1};
  return m;
}

glm::mat3 canvasTransform(const Object& object, const Canvas& layer) {
  glm::mat3 m(1.0f);
  // Walk up to the root: each rotated ancestor turns everything below it about its pivot.
  for (const Object* o = &object; o; o = o->parent()) {
    const glm::quat& q = o->transform().localRotation();
    if (!isIdentity(q)) {
      if (const auto* rt = o->get<RectTransform>()) {
        const Rect r = rt->displayedRect();
        // Multiplied on the left so that an ancestor's turn applies after those of its
        // descendants.
        m = rotationAbout(r.min + rt->pivot * r.size(), q) * m;
      }
    }
    // Checked last, so the canvas object's own rotation is included.
    if (o == &layer.object()) break;
  }
  return m;
}

}  // namespace

Rect placeText(const Rect& rect, glm::vec2 textSize, TextAlign align) {
  // Text wider than the rectangle spills over: 120 units centred in 0 to 100 start at -10.
  const float x = align == TextAlign::Left    ? rect.min.x
                  : align == TextAlign::Right ? rect.max.x - textSize.x
                                              : rect.center().x - textSize.x * 0.5f;
  const float y = rect.center().y - textSize.y * 0.5f;
  return Rect{{x, y}, {x + textSize.x, y + textSize.y}};
}

void buildCanvasDrawList(const World& world, std::vector<CanvasDrawItem>& out) {
  out.clear();
  for (const Canvas* canvas : canvasesInDrawOrder(world)) {
    for (const Object* o : drawOrder(*canvas)) {
      const auto* rt = o->get<RectTransform>();
      const Image* image = o->get<Image>();
      const Text* text = o->get<Text>();
      const bool drawImage = image && image->enabled();
      const bool drawText = text && text->enabled() && !text->text.empty();
      if (!drawImage && !drawText) continue;

      CanvasDrawItem item;
      item.canvas = canvas;
      item.rect = rt ? rt->displayedRect() : canvas->rect();
      if (item.rect.empty()) continue;
      if (rt) {
        const glm::vec2 layout = rt->rect().size();
        const glm::vec2 shown = item.rect.size();
        // A layout width of 200 shown at 100 gives 0.5; a zero layout size falls back to 1 to
        // avoid dividing by it.
        item.displayScale = {layout.x > 0 ? shown.x / layout.x : 1.0f,
                             layout.y > 0 ? shown.y / layout.y : 1.0f};
      }
      item.transform = canvasTransform(*o, *canvas);
      // The image goes in first, so text on the same object is drawn over it.
      if (drawImage) {
        item.kind = CanvasDrawItem::Kind::Image;
        item.image = image;
        item.color = drawColor(*image);
        if (item.color.a > kAlphaEpsilon) out.push_back(item);
      }
      if (drawText) {
        item.kind = CanvasDrawItem::Kind::Text;
        // The item is reused after the image was copied into the list, so its image pointer has to
        // be cleared.
        item.image = nullptr;
        item.text = text;
        item.color = drawColor(*text);
        if (item.color.a > kAlphaEpsilon) out.push_back(item);
      }
    }
  }
}

}  // namespace eng
