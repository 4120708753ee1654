/*
 * A press lives from pointerDown until cancel(): pressed_ refers to the control, the control's own
 * held_ flag says the hold still counts, and holding_ records that the UI took the pointer, even
 * over a target with no usable control. Move and up test what lies under the pointer against that
 * control.
 */
#include "engine/ui/ui_events.h"

#include "engine/core/world.h"
#include "engine/ui/raycast.h"
#include "engine/ui/selectable.h"

namespace eng {

void UiEvents::setPressed(Selectable* control, bool on) {
  if (control) control->pressed_ = on;
}

Selectable* UiEvents::heldControl() const {
  Selectable* control = pressed_.get();
  // A control whose held_ flag has been cleared counts as released, though the handle still
  // resolves.
  return control && control->held_ ? control : nullptr;
}

bool UiEvents::pointerDown(glm::vec2 pos) {
  cancel();  // one pointer: a new down ends any press that never saw its up
  Object* hit = topHit(*world_, pos);
  if (!hit) return false;
  holding_ = true;
  Selectable* control = owningSelectable(*hit);
  if (control && control->effectivelyInteractable()) {
    pressed_ = control;
    control->held_ = true;
    setPressed(control, true);
  }
  return true;
}

bool UiEvents::pointerMove(glm::vec2 pos) {
  if (!holding_) return false;
  if (Selectable* control = heldControl()) {
    setPressed(control,
               selectableAt(*world_, pos) == control && control->effectivelyInteractable());
  }
  return true;
}

bool UiEvents::pointerUp(glm::vec2 pos) {
  if (!holding_) return false;
  Selectable* control = heldControl();
  const bool click =
      control && control->effectivelyInteractable() && selectableAt(*world_, pos) == control;
  // The click is decided above because cancel() drops the handle; cancelling first lets click()
  // run with no press left over.
  cancel();
  if (click) control->click();
  return true;
}

void UiEvents::cancel() {
  if (Selectable* control = pressed_.get()) control->held_ = false;
  setPressed(pressed_.get(), false);
  pressed_.reset();
  holding_ = false;
}

std::vector<Object*> UiEvents::hitTest(glm::vec2 pos) const { return eng::hitTest(*world_, pos); }

}  // namespace eng
