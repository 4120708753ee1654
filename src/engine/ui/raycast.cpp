#include "engine/ui/raycast.h"

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace eng {
namespace {

template <class G>
bool hasTargetGraphic(const Object& o) {
  for (const G* g : o.getAll<G>()) {
    if (g->raycastTarget && g->isActiveAndEnabled()) return true;
  }
  return false;
}

// The pointer comes in the first layer's units. Every layer is fitted to the same window
// around the same centre, and layers of one height share a unit scale (a WideCanvas only
// widens a layer to the window's sides), so a point moves into a layer's units by the
// difference of the centres: none for layers of the first one's size.
glm::vec2 inLayer(glm::vec2 pos, const Canvas& first, const Canvas& layer) {
  return pos + 0.5f * (layer.referenceResolution - first.referenceResolution);
}

}  // namespace

bool isRaycastTarget(const Object& o) {
  if (o.isDestroyed() || !o.activeInHierarchy() || !o.get<RectTransform>()) return false;
  if (!hasTargetGraphic<Image>(o) && !hasTargetGraphic<Text>(o)) return false;
  return CanvasGroup::effectivelyInteractable(o) && CanvasGroup::effectivelyBlocksRaycasts(o) &&
         CanvasGroup::effectiveAlpha(o) > 0.0f;
}

std::vector<Object*> hitTest(const World& world, glm::vec2 pos) {
  std::vector<Object*> out;
  const std::vector<Canvas*> canvases = canvasesInDrawOrder(world);
  for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
    const glm::vec2 at = inLayer(pos, *canvases.front(), **c);
    const std::vector<Object*> list = drawOrder(**c);
    for (auto o = list.rbegin(); o != list.rend(); ++o) {
      if (!isRaycastTarget(**o)) continue;
      if ((*o)->get<RectTransform>()->displayedRect().contains(at)) out.push_back(*o);
    }
  }
  return out;
}

Object* topHit(const World& world, glm::vec2 pos) {
  // Same walk as hitTest, stopping at the first target.
  const std::vector<Canvas*> canvases = canvasesInDrawOrder(world);
  for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
    const glm::vec2 at = inLayer(pos, *canvases.front(), **c);
    const std::vector<Object*> list = drawOrder(**c);
    for (auto o = list.rbegin(); o != list.rend(); ++o) {
      if (isRaycastTarget(**o) && (*o)->get<RectTransform>()->displayedRect().contains(at))
        return *o;
    }
  }
  return nullptr;
}

Selectable* owningSelectable(const Object& object) {
  for (const Object* o = &object; o; o = o->parent()) {
    for (Selectable* s : o->getAll<Selectable>()) {
      if (s->enabled()) return s;
    }
  }
  return nullptr;
}

Selectable* selectableAt(const World& world, glm::vec2 pos) {
  Object* hit = topHit(world, pos);
  return hit ? owningSelectable(*hit) : nullptr;
}

}  // namespace eng
