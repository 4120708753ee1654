/*
 * Runs a clock over one keyframe animation, reports the events it crosses and writes sampled
 * values into a pose. play() picks the animation and rewinds, update() moves the clock and passes
 * each crossed span to fire(), and apply() only reads the clock, so a pose shows an update once
 * apply() has followed it. current_ points into the data given to play().
 */
#include "engine/skeleton/animation_player.h"

#include <cmath>

#include "engine/skeleton/skeleton_pose.h"

namespace eng {

bool AnimationPlayer::play(const SkeletonData& data, std::string_view name, bool loop) {
  const AnimationData* a = data.findAnimation(name);
  if (!a) return false;
  current_ = a;
  loop_ = loop;
  time_ = 0.0f;
  started_ = false;
  return true;
}

void AnimationPlayer::clear() {
  current_ = nullptr;
  time_ = 0.0f;
  started_ = false;
}

std::string_view AnimationPlayer::name() const {
  return current_ ? std::string_view(current_->name) : std::string_view();
}

bool AnimationPlayer::finished() const { return current_ && !loop_ && time_ >= current_->duration; }

void AnimationPlayer::fire(float from, float to, bool includeEnd, const EventSink& events) const {
  if (!events) return;
  for (const EventKey& e : current_->events) {
    // The exclusive end keeps adjoining spans from sharing an event: one at 0.5 is skipped by 0.2
    // to 0.5 and reported by 0.5 to 0.8.
    if (e.time >= from && (e.time < to || (includeEnd && e.time == to))) events(e);
  }
}

void AnimationPlayer::update(float seconds, const EventSink& events) {
  if (!current_) return;
  const float duration = current_->duration;
  const float dt = seconds > 0.0f ? seconds : 0.0f;
  const bool first = !started_;
  started_ = true;
  if (!loop_) {
    // The first update goes on even at duration 0, so events at 0 are still reported.
    if (time_ >= duration && !first) return;
    const float to = std::min(time_ + dt, duration);
    fire(time_, to, to >= duration, events);
    time_ = to;
    return;
  }
  if (duration <= 0.0f) {
    // A loop of no length stands still; its events at 0 fire once.
    if (first) fire(0.0f, 0.0f, true, events);
    return;
  }
  float from = time_;
  float left = dt;
  if (first && left == 0.0f) fire(0.0f, 0.0f, true, events);
  // One pass per cycle crossed; a frame longer than many cycles fires each cycle's
  // events once per cycle, capped so a huge step cannot stall the frame.
  for (int cycles = 0; left > 0.0f && cycles < 64; ++cycles) {
    const float room = duration - from;
    // Duration 1, clock 0.75, step 0.5: the first pass covers 0.75 to 1, the second 0 to 0.25.
    if (left < room) {
      fire(from, from + left, false, events);
      from += left;
      left = 0.0f;
    } else {
      fire(from, duration, false, events);
      left -= room;
      from = 0.0f;
    }
  }
  // Time is left only when the cap ended the loop: 70.25 s over a 1 s cycle leaves 6.25 and
  // resumes at 0.25.
  time_ = left > 0.0f ? std::fmod(left, duration) : from;
}

void AnimationPlayer::apply(SkeletonPose& pose) const {
  // applyAnimation() writes only channels that have keys; without this reset the others would keep
  // values from an earlier animation.
  pose.setToSetupPose();
  if (current_) applyAnimation(*current_, time_, pose);
}

void applyAnimation(const AnimationData& animation, float time, SkeletonPose& pose) {
  const SkeletonData& data = pose.data();
  for (const BoneTimeline& t : animation.bones) {
    BonePose& b = pose.bones()[static_cast<std::size_t>(t.bone)];
    const BoneData& setup = data.bones[static_cast<std::size_t>(t.bone)];
    // Adding to the setup value, not the pose's current one, keeps repeated calls from
    // accumulating.
    if (!t.rotate.empty()) b.rotation = setup.rotation + sampleKeys(t.rotate, time);
    if (!t.translate.empty()) b.position = setup.position + sampleKeys(t.translate, time);
    if (!t.scale.empty()) b.scale = setup.scale * sampleKeys(t.scale, time);
  }
  for (const SlotTimeline& t : animation.slots) {
    SlotPose& s = pose.slots()[static_cast<std::size_t>(t.slot)];
    if (!t.attachment.empty() && time >= t.attachment.front().time) {
      // Stepped: the last key at or before `time` holds.
      const AttachmentKey* held = &t.attachment.front();
      for (const AttachmentKey& k : t.attachment) {
        if (k.time <= time) held = &k;
      }
      s.attachment = held->key;
    }
    if (!t.color.empty()) s.color = sampleKeys(t.color, time);
  }
}

}  // namespace eng
