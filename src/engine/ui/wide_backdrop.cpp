#include "engine/ui/wide_backdrop.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/wide_canvas.h"

namespace eng {
namespace {

const Canvas* layerOf(const Object& o) {
  for (const Object* p = &o; p; p = p->parent()) {
    const Canvas* c = p->get<Canvas>();
    if (c && c->enabled()) return c;
  }
  return nullptr;
}

Image& sidePanel(World& w, Object& layer, const char* name) {
  Object& o = createUiObject(w, name, &layer);
  RectTransform& rt = *o.get<RectTransform>();
  rt.anchorMin = rt.anchorMax = rt.pivot = glm::vec2(0.0f);
  return o.add<Image>();
}

// `side` draws the part [x0, x1] (the column's units) of what `from` would draw were it
// stretched there, its texture running on from the backdrop's rectangle `b`.
void drawSide(Image& side, const Image& from, const Rect& b, float x0, float x1, glm::vec2 shift) {
  RectTransform* rt = side.object().get<RectTransform>();
  if (!rt) return;
  const float width = std::max(x1 - x0, 0.0f);
  rt->anchoredPosition = glm::vec2(x0, b.min.y) - shift;
  rt->sizeDelta = {width, b.size().y};
  side.color = from.color;
  side.sprite = from.sprite;
  side.raycastTarget = from.raycastTarget;
  const float bw = std::max(b.size().x, 1.0f);
  side.uvScale = {from.uvScale.x * width / bw, from.uvScale.y};
  side.uvOffset = {from.uvOffset.x + from.uvScale.x * (x0 - b.min.x) / bw, from.uvOffset.y};
  // Without width nothing may show, not even the soft rim of an edge.
  side.setEnabled(width > 0.0f);
}

}  // namespace

WideBackdrop* WideBackdrop::Attach(Object& backdrop) {
  if (!layerOf(backdrop) || !backdrop.get<Image>() || !backdrop.get<RectTransform>()) {
    Log::warning("no wide backdrop for '" + backdrop.path() +
                 "': it needs an Image and a RectTransform inside a Canvas");
    return nullptr;
  }
  return &backdrop.add<WideBackdrop>();
}

bool WideBackdrop::isSide(const Object& object) {
  for (const Object* o = &object; o; o = o->parent()) {
    const Object* parent = o->parent();
    const WideBackdrop* owner = parent ? parent->get<WideBackdrop>() : nullptr;
    if (owner && owner->layer_.get() == o) return true;
  }
  return false;
}

void WideBackdrop::build() {
  const Canvas* column = layerOf(object());
  if (!column) return;
  World& w = world();
  Object& layer = createUiObject(w, "WideSides", &object());
  layer.add<Canvas>().sortOrder = column->sortOrder;
  layer.add<WideCanvas>();
  layer_ = Ref<Object>(&layer);
  left_ = Ref<Image>(&sidePanel(w, layer, "Left"));
  right_ = Ref<Image>(&sidePanel(w, layer, "Right"));
}

void WideBackdrop::keepTexture() {
  Image* image = object().get<Image>();
  const RectTransform* rt = object().get<RectTransform>();
  if (!image || !rt || image->sprite.empty()) return;
  if (!seen_) columnUv_ = image->uvScale;
  seen_ = true;
  const bool wide = world().system<UiSystem>().landscape();
  if (wide) {
    image->uvScale = columnUv_ * rt->rect().size() / UiSystem::portraitReference();
  } else if (widened_) {
    image->uvScale = columnUv_;
  }
  widened_ = wide;
}

void WideBackdrop::follow() {
  keepTexture();
  const Image* from = object().get<Image>();
  const RectTransform* rt = object().get<RectTransform>();
  if (!from || !rt) return;
  const glm::vec2 window = world().system<UiSystem>().screenPixels();
  if (!layer_.get()) {
    const Canvas* column = layerOf(object());
    if (!column) return;
    const Rect area = sceneAreaOnCanvas(column->referenceResolution, window);
    if (area.min.x >= 0.0f) return;  // no sides yet: nothing to add
    build();
  }
  const WideCanvas* wide = layer_.get() ? layer_.get()->get<WideCanvas>() : nullptr;
  Image* l = left_.get();
  Image* r = right_.get();
  if (!wide || !l || !r) return;
  const Rect b = rt->displayedRect();
  const Rect area = wide->sceneArea();
  // Both layers soften their edges, so where the seam splits a pixel the two halves
  // would leave a faint line of the stage; half a pixel under the column's edge closes it.
  const float overlap = window.y > 0.0f ? 0.5f * wide->base().y / window.y : 0.0f;
  const float leftEnd = area.min.x < b.min.x ? b.min.x + overlap : area.min.x;
  const float rightStart = area.max.x > b.max.x ? b.max.x - overlap : area.max.x;
  drawSide(*l, *from, b, area.min.x, leftEnd, area.min);
  drawSide(*r, *from, b, rightStart, area.max.x, area.min);
}

}  // namespace eng
