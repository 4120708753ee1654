#pragma once
// AnimationPlayer: plays one animation of a SkeletonData at a time.
//
//   play(name, loop)  starts `name` from time 0 (also when it is already playing:
//                     that is how an animation restarts)
//   update(dt)        advances the clock; a looping animation wraps at its duration,
//                     a single one stops on its last frame
//   apply(pose)       sets `pose` to the setup pose, then writes the animation's
//                     values at the current time (bones as offsets from the setup
//                     pose, slot attachments stepped, slot colours replaced)
//
// Events whose time is passed by update() are reported in order: the half-open span
// [previous time, new time) on each pass, so an event at 0 fires on the first update
// and an event at the wrap point of a loop fires once per cycle. A single animation
// also reports events at exactly its duration when it reaches the end.
#include <functional>
#include <string>
#include <string_view>

#include "engine/skeleton/skeleton_data.h"

namespace eng {

class SkeletonPose;

class AnimationPlayer {
 public:
  using EventSink = std::function<void(const EventKey&)>;

  // Starts `name` of `data` (which must outlive the player) from time 0. An unknown
  // name changes nothing and returns false.
  bool play(const SkeletonData& data, std::string_view name, bool loop);
  // Stops playing; apply() then leaves the setup pose.
  void clear();

  // Advances by `seconds` (negative counts as 0). `events` may be empty.
  void update(float seconds, const EventSink& events = {});
  void apply(SkeletonPose& pose) const;

  const AnimationData* current() const { return current_; }
  // Name of the animation playing; empty when none.
  std::string_view name() const;
  bool loop() const { return loop_; }
  // Time within the animation [Units: s]: 0..duration, wrapped when looping.
  float time() const { return time_; }
  // True when a single animation has reached its end (never for a loop).
  bool finished() const;

 private:
  void fire(float from, float to, bool includeEnd, const EventSink& events) const;
  const AnimationData* current_ = nullptr;
  bool loop_ = false;
  float time_ = 0.0f;
  bool started_ = false;  // update() has run since play()
};

// Writes `animation` at `time` into `pose` on top of whatever pose holds (no reset).
void applyAnimation(const AnimationData& animation, float time, SkeletonPose& pose);

}  // namespace eng
