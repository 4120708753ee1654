/*
 * Computes the scene's area afresh from the UI system on each call, caching nothing, and sizes the
 * object's canvas to it.
 */
#include "engine/ui/wide_canvas.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace eng {

glm::vec2 WideCanvas::base() const { return world().system<UiSystem>().reference(); }

Rect WideCanvas::sceneArea() const {
  return sceneAreaOnCanvas(base(), world().system<UiSystem>().screenPixels());
}

void WideCanvas::fitScreen() {
  // Only the size is stored here; fromColumn accounts for the area's offset.
  if (Canvas* canvas = object().get<Canvas>()) canvas->referenceResolution = sceneArea().size();
}

}  // namespace eng
