#pragma once
// VirtualJoystick: the on-screen stick (the game names its object "Operating").
//
// A finger that goes down inside playArea (and not on a button: the frontend asks
// the UI first) re-places the stick's base there; dragging moves the knob, which
// follows the finger but stays within `radius` of the base; lifting the finger
// releases the stick and the base returns home. Keys and scripts drive it with
// setAxes. The axes are the knob's offset over the radius: each in -1..1 and the
// vector never longer than 1.
//
// Optional visuals: `baseObject` and `knobObject` (objects with a RectTransform)
// are moved so that their pivots sit on the base and knob positions.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/rect.h"

namespace eng {

class Object;

class VirtualJoystick : public Component {
 public:
  enum class Source { None, Pointer, Script, Keys };

  float radius = 150.0f;                                        // canvas units; <= 0 acts as 1e-3
  Rect playArea{glm::vec2(0.0f), glm::vec2(1080.0f, 1920.0f)};  // where a press takes the stick
  glm::vec2 homePosition{540.0f, 360.0f};                       // base position while released
  // In a landscape screen (UiSystem::landscape) the stick rests here, by the left thumb,
  // and a press anywhere on its object's rectangle (the wide canvas) takes it.
  glm::vec2 landscapeHome{330.0f, 320.0f};
  Ref<Object> baseObject;
  Ref<Object> knobObject;

  // ---- queries
  bool pressed() const { return source_ != Source::None; }
  Source source() const { return source_; }
  float horizontal() const { return axes_.x; }  // -1..1, right positive
  float vertical() const { return axes_.y; }    // -1..1, up positive
  glm::vec2 axes() const { return axes_; }
  // Unit vector of the stick's displacement; zero when centred.
  glm::vec2 direction() const;
  // Stick angle in degrees, counter-clockwise from the right, in (-180, 180]; 0 when centred.
  float angleDegrees() const;
  // Displacement as a fraction of the radius, 0..1.
  float distance() const;
  // Where the base is: where the finger went down while a finger holds it, else home.
  glm::vec2 basePosition() const { return source_ == Source::Pointer ? base_ : home(); }
  // Where the base rests now: homePosition, or landscapeHome in a landscape screen.
  glm::vec2 home() const;
  glm::vec2 knobPosition() const;

  // ---- pointer (canvas units)
  // Takes the pointer when the stick is active, no canvas group above it is
  // non-interactable (a hidden screen), and `canvasPos` is inside playArea:
  // the base moves there and the axes are 0. Returns whether it took it.
  bool pointerDown(glm::vec2 canvasPos);
  // Moves the knob toward `canvasPos` while the stick holds the pointer; ignored
  // otherwise or for non-finite positions.
  void pointerDrag(glm::vec2 canvasPos);
  void pointerUp();

  // ---- keys and scripts
  // Holds the stick at (x, y): each clamped to -1..1, then the vector to length 1;
  // non-finite values count as 0.
  void setAxes(float x, float y, Source source = Source::Script);
  // Lets go whatever holds the stick: axes 0, base back home.
  void release();
  // Puts the base back home and releases (after a map reset or a layout change).
  void recomputePlacement();

 protected:
  void onEnable() override { updateVisuals(); }
  void onDisable() override { release(); }

 private:
  float safeRadius() const;
  void updateVisuals();
  Source source_ = Source::None;
  glm::vec2 axes_{0.0f};
  glm::vec2 base_{0.0f};
};

}  // namespace eng
