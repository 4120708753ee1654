#pragma once
// CanvasGroup: alpha and pointer settings shared by an object's whole subtree.
// Groups nest: alpha multiplies down the chain, and one non-interactable or
// non-blocking group anywhere above switches that off for everything below. A
// disabled group component has no effect.
#include "engine/core/component.h"

namespace eng {

class Object;

class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;          // 0..1; values outside are clamped when combined
  bool interactable = true;    // buttons and toggles below respond to the pointer
  bool blocksRaycasts = true;  // graphics below can be hit by the pointer at all

  // Product of the alphas of the enabled groups on `object` and its ancestors (0..1).
  static float effectiveAlpha(const Object& object);
  // False when any enabled group on `object` or above is not interactable.
  static bool effectivelyInteractable(const Object& object);
  // False when any enabled group on `object` or above does not block raycasts.
  static bool effectivelyBlocksRaycasts(const Object& object);
};

inline float effectiveAlpha(const Object& o) { return CanvasGroup::effectiveAlpha(o); }
inline bool effectivelyInteractable(const Object& o) {
  return CanvasGroup::effectivelyInteractable(o);
}
inline bool effectivelyBlocksRaycasts(const Object& o) {
  return CanvasGroup::effectivelyBlocksRaycasts(o);
}

}  // namespace eng
