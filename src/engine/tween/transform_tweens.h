#pragma once
// Tweens of an object's transform. Each runs in the object's World, starts from the
// value the transform has when the tween starts (after its delay) and ends with the
// object: a destroyed object stops its tweens silently.
//
// Rotations always turn the shortest way to the target orientation, so Euler angles
// name an orientation, not an amount of turning: (0, 360, 0) is no turn at all.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/tween.h"

namespace eng {

class Object;

// Moves the world position to `to` (metres) over `seconds` of game time.
TweenOf<glm::vec3> tweenMove(Object& object, const glm::vec3& to, float seconds);
// Moves the position relative to the parent.
TweenOf<glm::vec3> tweenLocalMove(Object& object, const glm::vec3& to, float seconds);

// Turns the world rotation to the Euler angles `degrees` (transform.h's convention).
TweenOf<glm::quat> tweenRotate(Object& object, const glm::vec3& degrees, float seconds);
TweenOf<glm::quat> tweenRotate(Object& object, const glm::quat& to, float seconds);
// Turns the rotation relative to the parent.
TweenOf<glm::quat> tweenLocalRotate(Object& object, const glm::vec3& degrees, float seconds);
TweenOf<glm::quat> tweenLocalRotate(Object& object, const glm::quat& to, float seconds);

// Scales the local scale to `to`.
TweenOf<glm::vec3> tweenScale(Object& object, const glm::vec3& to, float seconds);
TweenOf<glm::vec3> tweenScale(Object& object, float uniform, float seconds);

}  // namespace eng
