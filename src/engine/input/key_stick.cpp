/*
 * Merges the letter and arrow keys into one pair of axes and hands it to the stick, giving way to
 * a finger.
 */
#include "engine/input/key_stick.h"

#include "engine/input/input.h"
#include "engine/input/virtual_joystick.h"

namespace eng {

glm::vec2 movementKeyAxes(const Input& in) {
  // Two keys for one direction count once: W with Up gives 1, and adding S gives 1 - 1 = 0.
  const auto held = [&](Key a, Key b) { return in.down(a) || in.down(b) ? 1.0f : 0.0f; };
  return {held(Key::D, Key::Right) - held(Key::A, Key::Left),
          held(Key::W, Key::Up) - held(Key::S, Key::Down)};
}

void driveStickFromKeys(const Input& input, VirtualJoystick& stick) {
  using Source = VirtualJoystick::Source;
  if (stick.source() == Source::Pointer) return;  // a finger outranks the keys
  const glm::vec2 axes = movementKeyAxes(input);
  if (axes.x != 0.0f || axes.y != 0.0f) {
    stick.setAxes(axes.x, axes.y, Source::Keys);
  } else if (stick.source() == Source::Keys) {
    stick.release();
  }
}

}  // namespace eng
