/*
 * Swaps an element between two placements when the screen's orientation changes, holding the one
 * not on show in other_.
 */
#include "engine/ui/landscape_placement.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace eng {

Placement Placement::of(const RectTransform& rt, unsigned parts) {
  const glm::vec3& s = rt.transform().localScale();
  return {parts,        rt.anchorMin, rt.anchorMax, rt.pivot, rt.anchoredPosition,
          rt.sizeDelta, {s.x, s.y}};
}

// Only the parts whose bits are set are written: 12 (kPosition | kSize) leaves anchors, pivot and
// scale alone.
void Placement::applyTo(RectTransform& rt) const {
  if (parts & kAnchors) rt.setAnchors(anchorMin, anchorMax);
  if (parts & kPivot) rt.pivot = pivot;
  if (parts & kPosition) rt.anchoredPosition = anchoredPosition;
  if (parts & kSize) rt.sizeDelta = sizeDelta;
  if (parts & kScale) {
    const float z = rt.transform().localScale().z;
    rt.transform().setLocalScale({scale.x, scale.y, z});
  }
}

void LandscapePlacement::fitScreen() {
  RectTransform* rt = object().get<RectTransform>();
  const bool want = world().system<UiSystem>().landscape();
  // Without a RectTransform wide_ stays unchanged, so a later call can still make the turn.
  if (!rt || want == wide_) return;
  // The orientation leaving the screen keeps its parts as they stand for its next turn.
  const Placement shown = Placement::of(*rt, other_.parts);
  // The snapshot must come before this, which overwrites the values it holds.
  other_.applyTo(*rt);
  other_ = shown;
  wide_ = want;
}

}  // namespace eng
