#include "engine/ui/canvas_group.h"

#include <algorithm>

#include "engine/core/object.h"

namespace eng {
namespace {

// Calls fn for every enabled group on `object` and its ancestors; stops when fn
// returns false.
template <class Fn>
void eachGroup(const Object& object, Fn&& fn) {
  for (const Object* o = &object; o; o = o->parent()) {
    for (const CanvasGroup* g : o->getAll<CanvasGroup>()) {
      if (g->enabled() && !fn(*g)) return;
    }
  }
}

}  // namespace

float CanvasGroup::effectiveAlpha(const Object& object) {
  float a = 1.0f;
  eachGroup(object, [&](const CanvasGroup& g) {
    a *= std::clamp(g.alpha, 0.0f, 1.0f);  // NaN clamps to itself: guard below
    if (!(a > 0.0f)) a = 0.0f;
    return a > 0.0f;
  });
  return a;
}

bool CanvasGroup::effectivelyInteractable(const Object& object) {
  bool on = true;
  eachGroup(object, [&](const CanvasGroup& g) { return on = g.interactable; });
  return on;
}

bool CanvasGroup::effectivelyBlocksRaycasts(const Object& object) {
  bool on = true;
  eachGroup(object, [&](const CanvasGroup& g) { return on = g.blocksRaycasts; });
  return on;
}

}  // namespace eng
