#include "engine/ui/canvas.h"

#include <algorithm>

namespace eng {

CanvasViewport CanvasViewport::fit(glm::vec2 referenceResolution, glm::vec2 windowPixels) {
  CanvasViewport v;
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || windowPixels.x <= 0.0f ||
      windowPixels.y <= 0.0f) {
    return v;  // a minimised window: identity keeps every mapping finite
  }
  // The smaller ratio lets both dimensions fit: 1080x1920 units in a 1920x1080 window give
  // min(1.78, 0.5625) = 0.5625, a column 607.5 pixels wide and an offset of (656.25, 0).
  v.scale =
      std::min(windowPixels.x / referenceResolution.x, windowPixels.y / referenceResolution.y);
  v.offsetPixels = (windowPixels - referenceResolution * v.scale) * 0.5f;
  return v;
}

glm::vec2 CanvasViewport::toCanvas(glm::vec2 pixel, glm::vec2 referenceResolution) const {
  const glm::vec2 local = (pixel - offsetPixels) / scale;
  return {local.x, referenceResolution.y - local.y};
}

glm::vec2 CanvasViewport::toPixels(glm::vec2 canvasPos, glm::vec2 referenceResolution) const {
  const glm::vec2 local{canvasPos.x, referenceResolution.y - canvasPos.y};
  return local * scale + offsetPixels;
}

Rect sceneAreaOnCanvas(glm::vec2 referenceResolution, glm::vec2 windowPixels) {
  const Rect own{glm::vec2(0.0f), referenceResolution};
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || windowPixels.x <= 0.0f ||
      windowPixels.y <= 0.0f)
    return own;
  if (windowPixels.x * referenceResolution.y <= windowPixels.y * referenceResolution.x) return own;
  // Fitted by its height: the sides of the window lie beyond the canvas's x range.
  const CanvasViewport fit = CanvasViewport::fit(referenceResolution, windowPixels);
  const float side = fit.offsetPixels.x / fit.scale;
  if (side < 0.01f) return own;  // a canvas made to cover the window, up to rounding
  return Rect{{-side, 0.0f}, {referenceResolution.x + side, referenceResolution.y}};
}

}  // namespace eng
