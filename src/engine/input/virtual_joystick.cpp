/*
 * Turns a finger's drag, or axes handed in by another source, into a vector limited to length 1. A
 * press plants the base, drags measure from it and letting go centres the stick, while setAxes()
 * holds it at home; source_ records who holds it. Each change ends by moving the base and knob
 * objects.
 */
#include "engine/input/virtual_joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace eng {
namespace {

constexpr float kMinRadius = 1e-3f;

// Keeps shorter vectors as they are, so a half push stays half; (1, 1) becomes about (0.71, 0.71).
glm::vec2 clampToUnit(glm::vec2 v) {
  v = glm::clamp(v, glm::vec2(-1.0f), glm::vec2(1.0f));
  const float len = glm::length(v);
  return len > 1.0f ? v / len : v;
}

bool finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

// A zero, negative or non-finite radius becomes 0.001, so the drag's division stays defined.
float VirtualJoystick::safeRadius() const {
  return std::isfinite(radius) && radius > kMinRadius ? radius : kMinRadius;
}

glm::vec2 VirtualJoystick::direction() const {
  const float len = glm::length(axes_);
  return len > 0.0f ? axes_ / len : glm::vec2(0.0f);
}

float VirtualJoystick::angleDegrees() const {
  if (axes_.x == 0.0f && axes_.y == 0.0f) return 0.0f;
  float deg = glm::degrees(std::atan2(axes_.y, axes_.x));
  // atan2 gives -180 for a negative x with a y of -0.0; this turns it into 180.
  if (deg <= -180.0f) deg += 360.0f;  // keep the range half-open at -180
  return deg;
}

float VirtualJoystick::distance() const { return std::min(glm::length(axes_), 1.0f); }

glm::vec2 VirtualJoystick::knobPosition() const { return basePosition() + axes_ * safeRadius(); }

glm::vec2 VirtualJoystick::home() const {
  return world().system<UiSystem>().landscape() ? landscapeHome : homePosition;
}

bool VirtualJoystick::pointerDown(glm::vec2 pos) {
  if (!isActiveAndEnabled() || !CanvasGroup::effectivelyInteractable(object())) return false;
  const RectTransform* rt = object().get<RectTransform>();
  const Rect area = world().system<UiSystem>().landscape() && rt ? rt->rect() : playArea;
  if (!finite(pos) || !area.contains(pos)) return false;
  source_ = Source::Pointer;
  base_ = pos;
  axes_ = glm::vec2(0.0f);
  updateVisuals();
  return true;
}

// Once another source has taken the stick, the finger's drags no longer count. With radius 100, 50
// to the right gives (0.5, 0).
void VirtualJoystick::pointerDrag(glm::vec2 pos) {
  if (source_ != Source::Pointer || !finite(pos)) return;
  axes_ = clampToUnit((pos - base_) / safeRadius());
  updateVisuals();
}

void VirtualJoystick::pointerUp() {
  if (source_ == Source::Pointer) release();
}

void VirtualJoystick::setAxes(float x, float y, Source source) {
  if (source == Source::None) {
    release();
    return;
  }
  const glm::vec2 v{std::isfinite(x) ? x : 0.0f, std::isfinite(y) ? y : 0.0f};
  source_ = source;
  // A finger keeps the base where it landed.
  if (source != Source::Pointer) base_ = home();
  axes_ = clampToUnit(v);
  updateVisuals();
}

void VirtualJoystick::release() {
  source_ = Source::None;
  axes_ = glm::vec2(0.0f);
  updateVisuals();
}

// Lets go even under a finger, whose drags are then ignored until a new press.
void VirtualJoystick::recomputePlacement() { release(); }

void VirtualJoystick::updateVisuals() {
  if (Object* o = baseObject.get()) {
    if (RectTransform* rt = o->get<RectTransform>()) rt->setPivotPosition(basePosition());
  }
  if (Object* o = knobObject.get()) {
    if (RectTransform* rt = o->get<RectTransform>()) rt->setPivotPosition(knobPosition());
  }
}

}  // namespace eng
