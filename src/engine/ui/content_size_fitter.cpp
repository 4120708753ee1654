/*
 * Sets sizeDelta so that the rect's full size matches the measured text plus padding on each axis
 * set to PreferredSize.
 */
#include "engine/ui/content_size_fitter.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace eng {

void ContentSizeFitter::fit() {
  const Text* text = object().get<Text>();
  RectTransform* rt = object().get<RectTransform>();
  if (!text || !rt) return;
  const glm::vec2 wanted =
      world().system<UiSystem>().textMeasurer().measure(text->text, text->fontSize) + padding;
  // Stretched anchors already contribute size: anchors 0 to 0.5 in a parent 400 wide span 200, so
  // a wanted width of 260 needs a sizeDelta of 60.
  const glm::vec2 span = (rt->anchorMax - rt->anchorMin) * rt->parentRect().size();
  if (horizontalFit == FitMode::PreferredSize) rt->sizeDelta.x = wanted.x - span.x;
  if (verticalFit == FitMode::PreferredSize) rt->sizeDelta.y = wanted.y - span.y;
}

}  // namespace eng
