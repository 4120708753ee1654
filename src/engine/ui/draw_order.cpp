/*
 * Lists canvas layers from back to front, lists the objects within one layer, and computes the
 * colour a graphic is drawn with. A disabled canvas starts no layer, so its objects stay in the
 * enclosing one.
 */
#include "engine/ui/draw_order.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace eng {
namespace {

bool startsLayer(const Object& o) {
  const Canvas* c = o.get<Canvas>();
  return c && c->enabled();
}

// Adds the parent before its children, including objects that have no graphic. Only children are
// checked, so the caller must vouch for the root, as drawOrder does.
void collect(Object& o, std::vector<Object*>& out) {
  out.push_back(&o);
  for (Transform* t : o.transform().children()) {
    Object& child = t->object();
    if (child.isDestroyed() || !child.activeSelf() || startsLayer(child)) continue;
    collect(child, out);
  }
}

// The tint comes only from a control on the same object, whereas group alpha comes from ancestors
// too: alpha 0.8 under a group at 0.5 gives 0.4 before any tint.
glm::vec4 colorOn(const Object& o, glm::vec4 color) {
  if (const Selectable* s = o.get<Selectable>()) color *= s->tint();
  color.a *= CanvasGroup::effectiveAlpha(o);
  return color;
}

}  // namespace

std::vector<Canvas*> canvasesInDrawOrder(const World& world) {
  std::vector<Canvas*> out;
  for (Canvas* c : world.findComponents<Canvas>()) {
    if (c->enabled()) out.push_back(c);
  }
  // A stable sort keeps canvases with equal sortOrder in the order the world lists them.
  std::stable_sort(out.begin(), out.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

std::vector<Object*> drawOrder(const Canvas& canvas) {
  std::vector<Object*> out;
  if (!canvas.isActiveAndEnabled()) return out;
  collect(canvas.object(), out);
  return out;
}

glm::vec4 drawColor(const Image& image) { return colorOn(image.object(), image.color); }
glm::vec4 drawColor(const Text& text) { return colorOn(text.object(), text.color); }

}  // namespace eng
