/*
 * Derives a control's usability and tint afresh on each call; being disabled outranks being
 * pressed, so an unusable control never shows pressedColor.
 */
#include "engine/ui/selectable.h"

#include "engine/core/object.h"
#include "engine/ui/canvas_group.h"

namespace eng {

bool Selectable::effectivelyInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::effectivelyInteractable(object());
}

glm::vec4 Selectable::tint() const {
  if (!effectivelyInteractable()) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

}  // namespace eng
