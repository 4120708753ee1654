#include "engine/ui/clickable.h"

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/raycast.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace eng {
namespace {

void explain(std::string* whyNot, std::string reason) {
  if (whyNot) *whyNot = std::move(reason);
}

std::string quoted(const Object& o) { return "'" + o.path() + "'"; }

Selectable* ownControl(const Object& o) {
  for (Selectable* s : o.getAll<Selectable>()) {
    if (s->enabled()) return s;
  }
  return nullptr;
}

bool hasAnyControl(const Object& o) { return !o.getAll<Selectable>().empty(); }

// First object on the chain from `o` up that switches `flag` off, or null.
template <class Fn>
const Object* firstGroupWhere(const Object& o, Fn&& fails) {
  for (const Object* p = &o; p; p = p->parent()) {
    for (const CanvasGroup* g : p->getAll<CanvasGroup>()) {
      if (g->enabled() && fails(*g)) return p;
    }
  }
  return nullptr;
}

// The first raycast target of this control with a non-empty displayed rect: the
// object itself, else a descendant whose hits reach this control.
const Object* hitArea(const Object& o, const Selectable& control) {
  if (isRaycastTarget(o) && owningSelectable(o) == &control &&
      !o.get<RectTransform>()->displayedRect().empty()) {
    return &o;
  }
  for (const Transform* t : o.transform().children()) {
    const Object& child = t->object();
    if (child.isDestroyed() || !child.activeSelf()) continue;
    if (const Object* found = hitArea(child, control)) return found;
  }
  return nullptr;
}

const Canvas* layerOf(const Object& o) {
  for (const Object* p = &o; p; p = p->parent()) {
    if (const Canvas* c = p->get<Canvas>(); c && c->enabled()) return c;
  }
  return nullptr;
}

}  // namespace

Object* findClickable(World& world, std::string_view nameOrPath, std::string* whyNot) {
  if (nameOrPath.empty()) {
    explain(whyNot, "no name given");
    return nullptr;
  }
  const std::string shown(nameOrPath);
  if (nameOrPath.find('/') != std::string_view::npos) {
    if (nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
    Object* o = world.findByPath(nameOrPath);
    // A path need not start at a root: "Screen/Button" names the button under the
    // object "Screen", wherever that hangs.
    if (!o) {
      // Such an object carries the path's last name: only those are looked at, in
      // creation order.
      const std::string tail = "/" + std::string(nameOrPath);
      const std::string_view last = nameOrPath.substr(nameOrPath.rfind('/') + 1);
      for (Object* owned : world.objectsNamed(last)) {
        if (owned->isDestroyed()) continue;
        const std::string full = owned->path();
        if (full.size() > tail.size() &&
            full.compare(full.size() - tail.size(), tail.size(), tail) == 0) {
          o = owned;
          break;
        }
      }
    }
    if (!o) {
      explain(whyNot, "no object at path '" + shown + "'");
      return nullptr;
    }
    if (!hasAnyControl(*o)) {
      explain(whyNot, quoted(*o) + " has no Button or Toggle");
      return nullptr;
    }
    return o;
  }
  const Object* inactive = nullptr;
  const Object* withoutControl = nullptr;
  for (Object* named : world.objectsNamed(nameOrPath)) {
    Object& o = *named;
    if (o.isDestroyed()) continue;
    if (!hasAnyControl(o)) {
      if (!withoutControl) withoutControl = &o;
      continue;
    }
    if (o.activeInHierarchy()) return &o;
    if (!inactive) inactive = &o;
  }
  if (inactive) {
    explain(whyNot, quoted(*inactive) + " is inactive");
  } else if (withoutControl) {
    explain(whyNot, quoted(*withoutControl) + " has no Button or Toggle");
  } else {
    explain(whyNot, "no object named '" + shown + "'");
  }
  return nullptr;
}

bool isClickable(const Object& o, std::string* whyNot) {
  if (o.isDestroyed()) {
    explain(whyNot, quoted(o) + " is destroyed");
    return false;
  }
  Selectable* control = ownControl(o);
  if (!control) {
    explain(whyNot, quoted(o) + (hasAnyControl(o) ? "'s Button or Toggle is disabled"
                                                  : " has no Button or Toggle"));
    return false;
  }
  if (!o.activeInHierarchy()) {
    const Object* off = &o;
    while (off->activeSelf() && off->parent()) off = off->parent();
    explain(whyNot, quoted(o) + " is inactive" +
                        (off == &o ? std::string() : " (" + quoted(*off) + " is switched off)"));
    return false;
  }
  if (!control->interactable) {
    explain(whyNot, quoted(o) + " is not interactable");
    return false;
  }
  if (const Object* g = firstGroupWhere(o, [](const CanvasGroup& c) { return !c.interactable; })) {
    explain(whyNot, "the canvas group on " + quoted(*g) + " is not interactable");
    return false;
  }
  if (const Object* g =
          firstGroupWhere(o, [](const CanvasGroup& c) { return !c.blocksRaycasts; })) {
    explain(whyNot, "the canvas group on " + quoted(*g) + " lets the pointer through");
    return false;
  }
  if (!(CanvasGroup::effectiveAlpha(o) > 0.0f)) {
    const Object* g = firstGroupWhere(o, [](const CanvasGroup& c) { return !(c.alpha > 0.0f); });
    explain(whyNot, quoted(o) + " is invisible (canvas group alpha 0" +
                        (g ? " on " + quoted(*g) : std::string()) + ")");
    return false;
  }
  const Object* area = hitArea(o, *control);
  if (!area) {
    explain(whyNot, quoted(o) + " has nothing the pointer can hit (no raycast target with a size)");
    return false;
  }
  const glm::vec2 point = area->get<RectTransform>()->displayedRect().center();
  const Canvas* layer = layerOf(o);
  if (!layer) {
    explain(whyNot, quoted(o) + " is not under a canvas");
    return false;
  }
  if (!layer->rect().contains(point)) {
    explain(whyNot, quoted(o) + " is off screen");
    return false;
  }
  // The hit test takes the first layer's units (raycast.h): a point of a layer widened to
  // the window's sides moves back by the half of the widening.
  const std::vector<Canvas*> layers = canvasesInDrawOrder(o.world());
  const glm::vec2 shift =
      layers.empty() ? glm::vec2(0.0f)
                     : 0.5f * (layer->referenceResolution - layers.front()->referenceResolution);
  Object* top = topHit(o.world(), point - shift);
  if (!top || owningSelectable(*top) != control) {
    explain(whyNot, quoted(o) + " is covered by " + (top ? quoted(*top) : std::string("nothing")));
    return false;
  }
  return true;
}

bool clickIfClickable(Object& o, std::string* whyNot) {
  if (!isClickable(o, whyNot)) return false;
  ownControl(o)->click();
  return true;
}

}  // namespace eng
