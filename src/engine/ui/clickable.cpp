/*
 * Looks up a control by name or path and decides whether a pointer could press it now. The press
 * test runs from the control's own state through its canvas groups to geometry, and the first
 * failing check supplies the reason. The last step puts a real hit test at the centre of the
 * control's hit area and compares the Selectable found there with the control's own. Clicking goes
 * through that same test, so a refused click has no effect.
 */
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

std::string quoted(const Object& o) { return "'" + o.path() + "'"; }

// Takes the first enabled Selectable in getAll order, as owningSelectable does for one object, so
// the two pointers can be compared later.
Selectable* ownControl(const Object& o) {
  for (Selectable* s : o.getAll<Selectable>()) {
    if (s->enabled()) return s;
  }
  return nullptr;
}

// Counts disabled controls too, which lets callers tell "disabled" from "has none".
bool hasAnyControl(const Object& o) { return !o.getAll<Selectable>().empty(); }

// First object on the chain from `o` up that switches `flag` off, or null.
template <class Fn>
const Object* firstGroupWhere(const Object& o, Fn&& fails) {
  for (const Object* p = &o; p; p = p->parent()) {
    for (const CanvasGroup* g : p->getAll<CanvasGroup>()) {
      // Disabled groups are skipped, as in CanvasGroup's own walk, so the object named in a
      // message is one that really took effect.
      if (g->enabled() && fails(*g)) return p;
    }
  }
  return nullptr;
}

// The first raycast target of this control with a non-empty displayed rect: the
// object itself, else a descendant whose hits reach this control.
const Object* hitArea(const Object& o, const Selectable& control) {
  // isRaycastTarget has already required a RectTransform, hence the unchecked get. A child with
  // its own enabled Selectable fails the owner comparison and cannot stand in for this control.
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

// The nearest enabled canvas sets the units of the rects below it; a disabled one is passed over,
// as in RectTransform.
const Canvas* layerOf(const Object& o) {
  for (const Object* p = &o; p; p = p->parent()) {
    if (const Canvas* c = p->get<Canvas>(); c && c->enabled()) return c;
  }
  return nullptr;
}

}  // namespace

Result<Object*> findClickable(World& world, std::string_view nameOrPath) {
  if (nameOrPath.empty()) {
    return Status::Fail("no name given");
  }
  // Copied before the leading slash is stripped, so messages show the name as it was given.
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
      // For "/Start" no slash is left after stripping: rfind gives npos, adding 1 wraps to 0, and
      // the whole string is the name.
      const std::string_view last = nameOrPath.substr(nameOrPath.rfind('/') + 1);
      for (Object* owned : world.objectsNamed(last)) {
        if (owned->isDestroyed()) continue;
        const std::string full = owned->path();
        // The slash at the front of tail makes the match start at a whole name: "Screen/Button"
        // does not match "BigScreen/Button".
        if (full.size() > tail.size() &&
            full.compare(full.size() - tail.size(), tail.size(), tail) == 0) {
          o = owned;
          break;
        }
      }
    }
    if (!o) {
      return Status::Fail("no object at path '" + shown + "'");
    }
    if (!hasAnyControl(*o)) {
      return Status::Fail(quoted(*o) + " has no Button or Toggle");
    }
    return o;
  }
  // Remembered only for the failure message; an inactive control is reported in preference to an
  // object without one.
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
  if (inactive) return Status::Fail(quoted(*inactive) + " is inactive");
  if (withoutControl) return Status::Fail(quoted(*withoutControl) + " has no Button or Toggle");
  return Status::Fail("no object named '" + shown + "'");
}

// The order matters for the message: isRaycastTarget also rejects inactive objects and blocking
// groups, so without the earlier checks those cases would all read as "nothing the pointer can
// hit".
Status isClickable(const Object& o) {
  if (o.isDestroyed()) {
    return Status::Fail(quoted(o) + " is destroyed");
  }
  Selectable* control = ownControl(o);
  if (!control) {
    return Status::Fail(quoted(o) + (hasAnyControl(o) ? "'s Button or Toggle is disabled"
                                                      : " has no Button or Toggle"));
  }
  if (!o.activeInHierarchy()) {
    // Climbs to the nearest object switched off itself, which may be an ancestor of an object
    // whose own flag is on.
    const Object* off = &o;
    while (off->activeSelf() && off->parent()) off = off->parent();
    return Status::Fail(quoted(o) + " is inactive" +
                        (off == &o ? std::string() : " (" + quoted(*off) + " is switched off)"));
  }
  if (!control->interactable) {
    return Status::Fail(quoted(o) + " is not interactable");
  }
  if (const Object* g = firstGroupWhere(o, [](const CanvasGroup& c) { return !c.interactable; })) {
    return Status::Fail("the canvas group on " + quoted(*g) + " is not interactable");
  }
  if (const Object* g =
          firstGroupWhere(o, [](const CanvasGroup& c) { return !c.blocksRaycasts; })) {
    return Status::Fail("the canvas group on " + quoted(*g) + " lets the pointer through");
  }
  if (!(CanvasGroup::effectiveAlpha(o) > 0.0f)) {
    // May find no group: alphas of 1e-30 and 1e-30 are each above 0, yet their product underflows
    // to 0 in a float.
    const Object* g = firstGroupWhere(o, [](const CanvasGroup& c) { return !(c.alpha > 0.0f); });
    return Status::Fail(quoted(o) + " is invisible (canvas group alpha 0" +
                        (g ? " on " + quoted(*g) : std::string()) + ")");
  }
  const Object* area = hitArea(o, *control);
  if (!area) {
    return Status::Fail(quoted(o) +
                        " has nothing the pointer can hit (no raycast target with a size)");
  }
  const glm::vec2 point = area->get<RectTransform>()->displayedRect().center();
  const Canvas* layer = layerOf(o);
  if (!layer) {
    return Status::Fail(quoted(o) + " is not under a canvas");
  }
  if (!layer->rect().contains(point)) {
    return Status::Fail(quoted(o) + " is off screen");
  }
  // The hit test takes the first layer's units (raycast.h): a point of a layer widened to
  // the window's sides moves back by the half of the widening.
  const std::vector<Canvas*> layers = canvasesInDrawOrder(o.world());
  // With a first layer 1080 wide and this one 1920, the shift is 420, so the centre x 960 becomes
  // 540. topHit adds the same amount back when it tests this layer.
  const glm::vec2 shift =
      layers.empty() ? glm::vec2(0.0f)
                     : 0.5f * (layer->referenceResolution - layers.front()->referenceResolution);
  Object* top = topHit(o.world(), point - shift);
  if (!top || owningSelectable(*top) != control) {
    return Status::Fail(quoted(o) + " is covered by " +
                        (top ? quoted(*top) : std::string("nothing")));
  }
  return Status::Ok();
}

Status clickIfClickable(Object& o) {
  Status clickable = isClickable(o);
  // ownControl cannot be null after a passing check. The status is taken before the click, and `o`
  // is not touched after it.
  if (clickable) ownControl(o)->click();
  return clickable;
}

}  // namespace eng
