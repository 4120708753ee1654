/*
 * Implements the tween handle as a thin layer over records owned by the Tweens system. Each call
 * looks its record up again by slot and generation, so a null or outdated handle finds nothing and
 * the call has no effect. Options go through edit, which also skips finished records; the ones
 * that shape the start check for the Waiting state as well.
 */
#include "engine/tween/tween.h"

#include "engine/tween/tweens.h"

namespace eng {

bool Tween::finished() const {
  if (!tweens_) return true;
  const Tweens::Record* r = tweens_->find(id_);
  // isLive also checks the target, so this turns true as soon as the target's destruction is
  // requested, before the next step marks the record Done.
  return !r || !tweens_->isLive(*r);
}

bool Tween::isPaused() const {
  if (!tweens_) return false;
  const Tweens::Record* r = tweens_->find(id_);
  return r && tweens_->isLive(*r) && r->paused;
}

bool Tween::isPlaying() const {
  if (!tweens_) return false;
  const Tweens::Record* r = tweens_->find(id_);
  return r && tweens_->isLive(*r) && r->state == Tweens::State::Running && !r->paused;
}

void Tween::pause() const {
  if (!tweens_) return;
  // A paused record gains no elapsed time, so its delay stands still as well.
  if (Tweens::Record* r = tweens_->find(id_)) r->paused = true;
}

void Tween::resume() const {
  if (!tweens_) return;
  if (Tweens::Record* r = tweens_->find(id_)) r->paused = false;
}

void Tween::kill(bool complete) const {
  if (!tweens_) return;
  Tweens::Record* r = tweens_->find(id_);
  // Done is set before the last callbacks run, so a kill from inside onComplete stops here.
  if (!r || r->state == Tweens::State::Done) return;
  if (complete) {
    tweens_->complete(*r);
  } else {
    tweens_->end(*r);
  }
}

// Options touch only a tween that is not finished.
template <class Fn>
Tween& Tween::edit(Fn&& fn) {
  if (tweens_) {
    Tweens::Record* r = tweens_->find(id_);
    if (r && r->state != Tweens::State::Done) fn(*r);
  }
  return *this;
}

Tween& Tween::ease(Ease curve) {
  return edit([&](Tweens::Record& r) { r.ease = curve; });
}

Tween& Tween::ease(Ease curve, float overshoot) {
  return edit([&](Tweens::Record& r) {
    r.ease = curve;
    r.overshoot = overshoot;
  });
}

Tween& Tween::delay(float seconds) {
  // Once started, moving the delay would jump the tween along its curve.
  return edit([&](Tweens::Record& r) {
    // NaN fails the comparison too and becomes 0.
    if (r.state == Tweens::State::Waiting) r.delay = seconds > 0.0f ? seconds : 0.0f;
  });
}

Tween& Tween::id(std::string tag) {
  return edit([&](Tweens::Record& r) { r.id = std::move(tag); });
}

Tween& Tween::relative(bool on) {
  return edit([&](Tweens::Record& r) {
    // setFrom has already computed both ends with the flag as it was, so a change after it would
    // come too late.
    if (r.state == Tweens::State::Waiting && !r.fromSet) r.relative = on;
  });
}

Tween& Tween::loops(int count, LoopMode mode) {
  return edit([&](Tweens::Record& r) {
    // Any negative count becomes -1 (endless) and 0 becomes 1. The count is read again on each
    // step, so setting 2 on a 1 s tween that has run for 2.5 s completes it in the next one.
    r.loops = count < 0 ? -1 : (count == 0 ? 1 : count);
    r.loopMode = mode;
  });
}

Tween& Tween::unscaled(bool on) {
  return edit([&](Tweens::Record& r) { r.unscaled = on; });
}

Tween& Tween::onStart(std::function<void()> fn) {
  return edit([&](Tweens::Record& r) { r.onStart = std::move(fn); });
}

Tween& Tween::onUpdate(std::function<void()> fn) {
  return edit([&](Tweens::Record& r) { r.onUpdate = std::move(fn); });
}

Tween& Tween::onComplete(std::function<void()> fn) {
  return edit([&](Tweens::Record& r) { r.onComplete = std::move(fn); });
}

void Tween::setOnUpdateValue(std::function<void(const glm::vec4&)> fn) {
  edit([&](Tweens::Record& r) { r.onUpdateValue = std::move(fn); });
}

void Tween::setFrom(const glm::vec4& value) {
  if (!tweens_) return;
  Tweens::Record* r = tweens_->find(id_);
  // Only the first from() counts: a second would read the start value just written as the current
  // one and take it for the end.
  if (!r || r->state != Tweens::State::Waiting || r->fromSet) return;
  Object* object = r->target.object();
  if (!object) return;
  tweens_->setFrom(*r, *object, value);
}

}  // namespace eng
