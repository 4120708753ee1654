/*
 * Copies UiSystem's current reference size into the Canvas on the same object; without a Canvas it
 * does nothing.
 */
#include "engine/ui/screen_canvas.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace eng {

void ScreenCanvas::fitScreen() {
  if (Canvas* canvas = object().get<Canvas>())
    canvas->referenceResolution = world().system<UiSystem>().reference();
}

}  // namespace eng
