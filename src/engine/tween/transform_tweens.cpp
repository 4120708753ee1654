/*
 * Turns typed requests to move, turn or scale an object into tweens in the Tweens system of the
 * object's World. Each function picks the channel and packs its end value into a vec4, then make
 * creates the tween and wraps its id in a typed handle. The Euler and uniform-scale overloads
 * convert their argument and forward.
 */
#include "engine/tween/transform_tweens.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"

namespace eng {
namespace {

// T must be the type that was packed into `to`, since the handle unpacks values as T for onUpdate
// and from. When create refuses the target, the handle holds a null id and reads finished.
template <class T>
TweenOf<T> make(Object& object, TweenChannel channel, const glm::vec4& to, float seconds) {
  Tweens& tweens = object.world().system<Tweens>();
  return TweenOf<T>(&tweens,
                    tweens.create(object.world(), channel, TweenTarget::of(object), to, seconds));
}

}  // namespace

TweenOf<glm::vec3> tweenMove(Object& object, const glm::vec3& to, float seconds) {
  return make<glm::vec3>(object, TweenChannel::Position, tween_value::pack(to), seconds);
}

TweenOf<glm::vec3> tweenLocalMove(Object& object, const glm::vec3& to, float seconds) {
  return make<glm::vec3>(object, TweenChannel::LocalPosition, tween_value::pack(to), seconds);
}

TweenOf<glm::quat> tweenRotate(Object& object, const glm::vec3& degrees, float seconds) {
  return tweenRotate(object, quatFromEuler(degrees), seconds);
}

TweenOf<glm::quat> tweenRotate(Object& object, const glm::quat& to, float seconds) {
  // slerp expects unit quaternions, so a caller's unnormalized one is scaled to length 1 first.
  return make<glm::quat>(object, TweenChannel::Rotation, tween_value::pack(glm::normalize(to)),
                         seconds);
}

TweenOf<glm::quat> tweenLocalRotate(Object& object, const glm::vec3& degrees, float seconds) {
  return tweenLocalRotate(object, quatFromEuler(degrees), seconds);
}

TweenOf<glm::quat> tweenLocalRotate(Object& object, const glm::quat& to, float seconds) {
  return make<glm::quat>(object, TweenChannel::LocalRotation, tween_value::pack(glm::normalize(to)),
                         seconds);
}

TweenOf<glm::vec3> tweenScale(Object& object, const glm::vec3& to, float seconds) {
  return make<glm::vec3>(object, TweenChannel::Scale, tween_value::pack(to), seconds);
}

TweenOf<glm::vec3> tweenScale(Object& object, float uniform, float seconds) {
  return tweenScale(object, glm::vec3(uniform), seconds);
}

}  // namespace eng
