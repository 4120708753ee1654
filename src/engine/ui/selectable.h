#pragma once
// Selectable: what buttons and toggles share. The pointer router presses and
// clicks it; the renderer tints the Image on the same object with tint().
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace eng {

class Selectable : public Component {
 public:
  bool interactable = true;
  glm::vec4 normalColor{1.0f};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // True while a pointer that went down on this control is held over it.
  bool pressed() const { return pressed_; }
  // interactable, active and enabled, and every canvas group above is interactable.
  bool effectivelyInteractable() const;
  // Colour multiplier for the Image on this object: disabled, pressed or normal.
  glm::vec4 tint() const;
  // What a completed pointer click does (a button runs its listeners, a toggle flips).
  virtual void click() = 0;

 protected:
  // Deactivation ends a press: a control that comes back never clicks for it.
  void onDisable() override { pressed_ = held_ = false; }

 private:
  friend class UiEvents;
  bool pressed_ = false;
  bool held_ = false;  // a pointer went down on it and has not gone up
};

}  // namespace eng
