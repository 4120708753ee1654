#pragma once
// UiEvents: routes one pointer (mouse or a finger) to the canvas controls.
//
// Down presses the control under the pointer (see raycast.h for what can be hit).
// Move keeps it pressed while the pointer stays over it. Up clicks it when the
// pointer is still over the same control and it is still interactable. A down that
// hits no UI is not consumed: the caller hands that pointer to the world (the
// virtual joystick) until it goes up.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/handle.h"

namespace eng {

class Object;
class Selectable;
class World;

class UiEvents {
 public:
  explicit UiEvents(World& world) : world_(&world) {}

  // Canvas units. True when the pointer landed on UI (a control or any other target).
  bool pointerDown(glm::vec2 canvasPos);
  // True while the pointer is held by the UI (its down was consumed).
  bool pointerMove(glm::vec2 canvasPos);
  // True when this ends a press that the UI consumed (whether or not it clicked).
  bool pointerUp(glm::vec2 canvasPos);
  // Drops the current press without clicking.
  void cancel();

  bool holding() const { return holding_; }
  // The control the held pointer went down on, or null (also once it was deactivated).
  Selectable* pressedControl() const { return heldControl(); }
  // Raycast targets under the point, top-most first (debugging aid).
  std::vector<Object*> hitTest(glm::vec2 canvasPos) const;

 private:
  void setPressed(Selectable* control, bool on);
  Selectable* heldControl() const;
  World* world_;
  Ref<Selectable> pressed_;
  bool holding_ = false;
};

}  // namespace eng
