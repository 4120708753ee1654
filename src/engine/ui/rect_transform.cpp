#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"

namespace eng {
namespace {

const Rect kDefaultLayer{glm::vec2(0.0f), glm::vec2(1080.0f, 1920.0f)};

// Scale-and-offset map from layout units to displayed units.
struct Affine {
  glm::vec2 scale{1.0f};
  glm::vec2 offset{0.0f};
  glm::vec2 apply(glm::vec2 p) const { return p * scale + offset; }
};

struct Resolved {
  Rect rect;
  Affine display;  // maps this object's layout space (shared with its children) to the screen
};

Resolved resolve(const Object& o);

// Only an enabled Canvas starts a layer, as in the draw order.
const Canvas* layerCanvas(const Object& o) {
  const Canvas* c = o.get<Canvas>();
  return c && c->enabled() ? c : nullptr;
}

// The layout rect and display map of the nearest ancestor with a RectTransform or
// a Canvas; the default layer when there is none.
Resolved resolveParent(const Object& o) {
  for (const Object* p = o.parent(); p; p = p->parent()) {
    if (layerCanvas(*p) || p->get<RectTransform>()) return resolve(*p);
  }
  return {kDefaultLayer, {}};
}

Rect layoutIn(const RectTransform& rt, const Rect& parent) {
  const glm::vec2 psize = parent.size();
  const glm::vec2 boxMin = parent.min + rt.anchorMin * psize;
  const glm::vec2 boxMax = parent.min + rt.anchorMax * psize;
  const glm::vec2 size = (rt.anchorMax - rt.anchorMin) * psize + rt.sizeDelta;
  const glm::vec2 pivotPoint = boxMin + (boxMax - boxMin) * rt.pivot + rt.anchoredPosition;
  const glm::vec2 min = pivotPoint - rt.pivot * size;
  return Rect{min, min + size};
}

Resolved resolve(const Object& o) {
  if (const Canvas* c = layerCanvas(o)) return {c->rect(), {}};  // a layer starts afresh
  const Resolved parent = resolveParent(o);
  const RectTransform* rt = o.get<RectTransform>();
  if (!rt) return parent;
  Resolved out;
  out.rect = layoutIn(*rt, parent.rect);
  const glm::vec2 s{o.transform().localScale().x, o.transform().localScale().y};
  const glm::vec2 pivotPoint = out.rect.min + rt->pivot * out.rect.size();
  // p -> parent(pivot + s * (p - pivot))
  out.display.scale = parent.display.scale * s;
  out.display.offset = parent.display.apply(pivotPoint * (1.0f - s));
  return out;
}

}  // namespace

Rect RectTransform::rect() const { return resolve(object()).rect; }

Rect RectTransform::displayedRect() const {
  const Resolved r = resolve(object());
  const glm::vec2 a = r.display.apply(r.rect.min);
  const glm::vec2 b = r.display.apply(r.rect.max);
  return Rect{glm::min(a, b), glm::max(a, b)};  // a negative scale mirrors
}

Rect RectTransform::parentRect() const {
  if (const Canvas* c = layerCanvas(object())) return c->rect();
  return resolveParent(object()).rect;
}

void RectTransform::stretch() {
  anchorMin = glm::vec2(0.0f);
  anchorMax = glm::vec2(1.0f);
  anchoredPosition = glm::vec2(0.0f);
  sizeDelta = glm::vec2(0.0f);
}

void RectTransform::setSize(glm::vec2 size) {
  sizeDelta = size - (anchorMax - anchorMin) * parentRect().size();
}

glm::vec2 RectTransform::pivotPosition() const {
  const Rect r = rect();
  return r.min + pivot * r.size();
}

void RectTransform::setPivotPosition(glm::vec2 canvasPoint) {
  anchoredPosition += canvasPoint - pivotPosition();
}

Object& createUiObject(World& world, std::string name, Object* parent) {
  Object& o = world.createObject(std::move(name), parent);
  o.add<RectTransform>();
  return o;
}

}  // namespace eng
