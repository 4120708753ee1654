#pragma once
// Canvas: the root of a screen-space user interface.
//
// Every Canvas is one full-screen layer of referenceResolution units (origin
// bottom-left, y up), whatever its place in the object tree. Layers draw in
// ascending sortOrder (ties: creation order); inside a layer, objects draw in
// depth-first order, a parent before its children and earlier siblings before later
// ones, so later means on top. A Canvas on a child object starts a separate layer:
// its subtree leaves the parent layer and sorts by its own sortOrder, which is how
// the pop-up and the toast stay above every screen. Canvas groups, activity and
// scale of the ancestors still apply to a nested layer.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/rect.h"

namespace eng {

class Canvas : public Component {
 public:
  glm::vec2 referenceResolution{1080.0f, 1920.0f};
  int sortOrder = 0;

  // The whole layer in canvas units: {0,0} to referenceResolution.
  Rect rect() const { return Rect{glm::vec2(0.0f), referenceResolution}; }
};

// How a canvas of reference units sits in a window of pixels: scaled uniformly to
// fit (letterboxed on the long side) and centred. Pixels have y down, as SDL reports.
struct CanvasViewport {
  float scale = 1.0f;            // window pixels per canvas unit
  glm::vec2 offsetPixels{0.0f};  // window pixel of the canvas's top-left corner

  static CanvasViewport fit(glm::vec2 referenceResolution, glm::vec2 windowPixels);
  // Window pixel (y down) to canvas units (y up); may lie outside the canvas.
  glm::vec2 toCanvas(glm::vec2 pixel, glm::vec2 referenceResolution) const;
  // Canvas units (y up) to window pixel (y down).
  glm::vec2 toPixels(glm::vec2 canvasPos, glm::vec2 referenceResolution) const;
};

// Where the 3D view lies in the units of a canvas of `referenceResolution` fitted to a
// window of `windowPixels`: the canvas's own rectangle, widened to the window's sides
// when the window is wider than the canvas (the stage is drawn across the whole window
// then, with the canvas a centred column). A window of no size (headless) gives the
// canvas's rectangle. The GL renderer draws the scene in exactly this area.
Rect sceneAreaOnCanvas(glm::vec2 referenceResolution, glm::vec2 windowPixels);

}  // namespace eng
