#pragma once
// Movement keys as joystick axes: W/Up up, S/Down down, A/Left left, D/Right right.
#include <glm/glm.hpp>

namespace eng {

class Input;
class VirtualJoystick;

// Axes from the held movement keys: each -1, 0 or 1 (opposite keys cancel).
glm::vec2 movementKeyAxes(const Input& input);

// Call once per frame: while movement keys are held, they drive the stick (unless
// a finger holds it); when they are let go, the stick is released if the keys were
// what held it. A stick held by a script or a finger is left alone.
void driveStickFromKeys(const Input& input, VirtualJoystick& stick);

}  // namespace eng
