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

// `side` draws the part [x0, x1] x [y0, y1] (the column's units) of what `from` would
// draw were it stretched there, its texture running on from the backdrop's rectangle `b`.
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
  const Canvas* column = layerOf(backdrop);
  if (!column || !backdrop.get<Image>() || !backdrop.get<RectTransform>()) {
    Log::warning("no wide backdrop for '" + backdrop.path() +
                 "': it needs an Image and a RectTransform inside a Canvas");
    return nullptr;
  }
  World& w = backdrop.world();
  Object& layer = w.createObject("WideSides", &backdrop);
  layer.add<Canvas>().sortOrder = column->sortOrder;
  layer.add<WideCanvas>().base = column->referenceResolution;
  WideBackdrop& sides = layer.add<WideBackdrop>();
  sides.left = Ref<Image>(&sidePanel(w, layer, "Left"));
  sides.right = Ref<Image>(&sidePanel(w, layer, "Right"));
  sides.follow();
  return &sides;
}

void WideBackdrop::follow() {
  const Object* backdrop = object().parent();
  const Image* from = backdrop ? backdrop->get<Image>() : nullptr;
  const RectTransform* rt = backdrop ? backdrop->get<RectTransform>() : nullptr;
  const WideCanvas* wide = object().get<WideCanvas>();
  Image* l = left.get();
  Image* r = right.get();
  if (!from || !rt || !wide || !l || !r) return;
  const Rect b = rt->displayedRect();
  const Rect area = wide->sceneArea();
  // Both layers soften their edges, so where the seam splits a pixel the two halves
  // would leave a faint line of the stage; half a pixel under the column's edge closes it.
  const float windowHeight = world().system<UiSystem>().screenPixels().y;
  const float overlap = windowHeight > 0.0f ? 0.5f * wide->base.y / windowHeight : 0.0f;
  const float leftEnd = area.min.x < b.min.x ? b.min.x + overlap : area.min.x;
  const float rightStart = area.max.x > b.max.x ? b.max.x - overlap : area.max.x;
  drawSide(*l, *from, b, area.min.x, leftEnd, area.min);
  drawSide(*r, *from, b, rightStart, area.max.x, area.min);
}

}  // namespace eng
