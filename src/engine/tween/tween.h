#pragma once
// Tween: a handle to one running tween and the builder of its options.
//
//   eng::tweenMove(door, {0, 0, 0}, 2.0f)
//       .ease(eng::Ease::OutBack, 1.2f)
//       .delay(0.5f)
//       .id("DoorOpen")
//       .onComplete([this] { opened = true; });
//
// A handle is a small value; copies refer to the same tween. Once the tween has
// completed, been killed or lost its target, every handle to it reads finished()
// and every call on it does nothing. A handle must not outlive its World.
//
// Options set after a tween has started still apply where they can (ease, callbacks,
// id, loops); from() and relative() shape the start and are ignored once it has begun.
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/tween/easing.h"

namespace eng {

class Tweens;

// Slot and generation of a tween inside its Tweens system; generation 0 is null.
struct TweenId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  bool isNull() const { return generation == 0; }
  friend bool operator==(const TweenId&, const TweenId&) = default;
};

// How a looping tween starts each further cycle.
enum class LoopMode {
  Restart,  // jumps back to the start value
  Yoyo,     // plays the curve backwards, then forwards again
};

// Every tweened value travels as a vec4; these pack and unpack the typed values.
namespace tween_value {
inline glm::vec4 pack(float v) { return {v, 0.0f, 0.0f, 0.0f}; }
inline glm::vec4 pack(const glm::vec2& v) { return {v, 0.0f, 0.0f}; }
inline glm::vec4 pack(const glm::vec3& v) { return {v, 0.0f}; }
inline glm::vec4 pack(const glm::vec4& v) { return v; }
inline glm::vec4 pack(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
template <class T>
T unpack(const glm::vec4& v);
template <>
inline float unpack<float>(const glm::vec4& v) {
  return v.x;
}
template <>
inline glm::vec2 unpack<glm::vec2>(const glm::vec4& v) {
  return {v.x, v.y};
}
template <>
inline glm::vec3 unpack<glm::vec3>(const glm::vec4& v) {
  return {v.x, v.y, v.z};
}
template <>
inline glm::vec4 unpack<glm::vec4>(const glm::vec4& v) {
  return v;
}
template <>
inline glm::quat unpack<glm::quat>(const glm::vec4& v) {
  glm::quat q;
  q.x = v.x;
  q.y = v.y;
  q.z = v.z;
  q.w = v.w;
  return q;
}
}  // namespace tween_value

class Tween {
 public:
  Tween() = default;
  Tween(Tweens* tweens, TweenId id) : tweens_(tweens), id_(id) {}

  TweenId tweenId() const { return id_; }
  bool isNull() const { return !tweens_ || id_.isNull(); }

  // ---- state
  // Completed, killed, target gone, or a null handle.
  bool finished() const;
  // Not finished: waiting to start, in its delay, running or paused.
  bool isActive() const { return !finished(); }
  bool isPaused() const;
  // Past its delay, not paused and not finished.
  bool isPlaying() const;

  // ---- control
  void pause() const;
  void resume() const;
  // Ends the tween. With `complete`, first jumps to the end value and runs onUpdate and
  // onComplete (and onStart if it had not started); without, no callback runs.
  void kill(bool complete = false) const;

  // ---- options (each returns the handle for chaining)
  Tween& ease(Ease curve);
  // Back curves only: `overshoot` 0 swings not at all, the default 1.70158 swings 10%.
  Tween& ease(Ease curve, float overshoot);
  // Seconds of game time before the tween starts (negative counts as 0).
  Tween& delay(float seconds);
  // Tag for Tweens::pause/resume/kill/isTweening; several tweens may share one.
  Tween& id(std::string tag);
  // The end value is an offset from the start value (rotations: turned by it in the
  // target's own frame).
  Tween& relative(bool on = true);
  // Cycles to play; -1 plays until killed. onComplete runs after the last cycle.
  Tween& loops(int count, LoopMode mode = LoopMode::Restart);
  // Advances on unscaled time, so it keeps running while the game is paused.
  Tween& unscaled(bool on = true);
  // When the delay ends, before the first update.
  Tween& onStart(std::function<void()> fn);
  // Every step while running, after the value was applied.
  Tween& onUpdate(std::function<void()> fn);
  // Once, after the final value was applied.
  Tween& onComplete(std::function<void()> fn);

 protected:
  void setOnUpdateValue(std::function<void(const glm::vec4&)> fn);
  void setFrom(const glm::vec4& value);

  Tweens* tweens_ = nullptr;
  TweenId id_;

 private:
  friend class WaitTween;
  template <class Fn>
  Tween& edit(Fn&& fn);
};

// A tween of a value of type T (float, glm::vec2/3/4 or glm::quat): the options of
// Tween, plus the ones that see the value.
template <class T>
class TweenOf : public Tween {
 public:
  TweenOf() = default;
  TweenOf(Tweens* tweens, TweenId id) : Tween(tweens, id) {}

  TweenOf& ease(Ease curve) { return self(Tween::ease(curve)); }
  TweenOf& ease(Ease curve, float overshoot) { return self(Tween::ease(curve, overshoot)); }
  TweenOf& delay(float seconds) { return self(Tween::delay(seconds)); }
  TweenOf& id(std::string tag) { return self(Tween::id(std::move(tag))); }
  TweenOf& relative(bool on = true) { return self(Tween::relative(on)); }
  TweenOf& loops(int count, LoopMode mode = LoopMode::Restart) {
    return self(Tween::loops(count, mode));
  }
  TweenOf& unscaled(bool on = true) { return self(Tween::unscaled(on)); }
  TweenOf& onStart(std::function<void()> fn) { return self(Tween::onStart(std::move(fn))); }
  TweenOf& onUpdate(std::function<void()> fn) { return self(Tween::onUpdate(std::move(fn))); }
  // Every step while running, with the value just applied.
  TweenOf& onUpdate(std::function<void(const T&)> fn) {
    if (!fn) {
      setOnUpdateValue({});
    } else {
      setOnUpdateValue([f = std::move(fn)](const glm::vec4& v) { f(tween_value::unpack<T>(v)); });
    }
    return *this;
  }
  TweenOf& onComplete(std::function<void()> fn) { return self(Tween::onComplete(std::move(fn))); }
  // Plays from `start` to the target's current value, and puts the target at `start`
  // at once. With relative() set before it, `start` is an offset from the current value.
  TweenOf& from(const T& start) {
    setFrom(tween_value::pack(start));
    return *this;
  }

 private:
  TweenOf& self(Tween&) { return *this; }
};

}  // namespace eng
