/*
 * Stores tween records in reusable slots and moves them through Waiting, Running and Done. create
 * puts a record in pending_; the next step moves it to active_, adds time through advance, and
 * lets begin fix the start and end values before applyAt writes the eased value to the target.
 * complete and end only mark a record Done, and its slot is freed at the close of a step, so a
 * reference held across a callback keeps pointing at the same tween. User callbacks can kill
 * tweens or destroy targets, so state and target are checked again after onStart and before
 * onComplete.
 */
#include "engine/tween/tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scheduler.h"

namespace eng {
namespace {

// Float frame times summed in double land a hair beside exact sums; a tween due at
// 1.0 s must not slip a frame because 60 steps of 1/60 s add up to 0.9999999.
constexpr double kTimeSlack = 1e-6;

bool isRotation(TweenChannel c) {
  return c == TweenChannel::Rotation || c == TweenChannel::LocalRotation;
}

// Rotations combine by multiplication, with `by` on the right so that it turns in the frame of
// `base`; the other channels add, so (1, 2, 3) offset by (0, 1, 0) gives (1, 3, 3).
glm::vec4 offset(TweenChannel channel, const glm::vec4& base, const glm::vec4& by) {
  if (isRotation(channel)) {
    return tween_value::pack(tween_value::unpack<glm::quat>(base) *
                             tween_value::unpack<glm::quat>(by));
  }
  return base + by;
}

float sanitizeSeconds(float s) { return s > 0.0f ? s : 0.0f; }  // also turns NaN into 0

}  // namespace

// ------------------------------------------------------------------ targets

TweenTarget TweenTarget::of(const Object& object) { return {object.handle(), Kind::Object}; }
TweenTarget TweenTarget::of(const Component& component) {
  return {component.handle(), Kind::Component};
}

Object* TweenTarget::object() const {
  Trackable* t = resolveHandle(handle);
  if (!t) return nullptr;
  // The handle resolves to the common base type, so `kind` is what makes the downcast valid and
  // must match what the handle was taken from.
  if (kind == Kind::Object) {
    auto* o = static_cast<Object*>(t);
    return o->isDestroyed() ? nullptr : o;
  }
  auto* c = static_cast<Component*>(t);
  // A component also counts as gone when its object is being destroyed, even if it has not been
  // marked itself.
  if (c->isDestroyed() || c->object().isDestroyed()) return nullptr;
  return &c->object();
}

bool TweenTarget::alive() const { return object() != nullptr; }

// ------------------------------------------------------------------ making

TweenId Tweens::create(const World& world, TweenChannel channel, TweenTarget target,
                       const glm::vec4& to, float seconds, Getter get, Setter set) {
  if (!target.alive()) {
    Log::warning("tween not started: its target is gone or being destroyed");
    return {};
  }
  if (channel == TweenChannel::Value && (!get || !set)) {
    Log::error("value tween not started: it needs both a getter and a setter");
    return {};
  }
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Record& r = slots_[index];
  // The generation must survive the reset, or ids from the slot's earlier tweens could match the
  // new one.
  const std::uint32_t generation = r.generation;
  r = Record{};
  r.generation = generation;
  r.state = State::Waiting;
  r.channel = channel;
  r.target = target;
  r.ease = defaultEase;
  r.duration = sanitizeSeconds(seconds);
  // Both clocks are noted because unscaled() can still be chosen after creation.
  r.createdAt = world.time().time;
  r.createdAtUnscaled = world.time().unscaledTime;
  // start and end stay unset until begin or setFrom, so the start value is read after the delay
  // and not now.
  r.given = to;
  r.get = std::move(get);
  r.set = std::move(set);
  pending_.push_back(index);
  return TweenId{index, generation};
}

Tweens::Record* Tweens::find(TweenId id) {
  if (id.isNull() || id.index >= slots_.size()) return nullptr;
  Record& r = slots_[id.index];
  return r.generation == id.generation ? &r : nullptr;
}

const Tweens::Record* Tweens::find(TweenId id) const {
  if (id.isNull() || id.index >= slots_.size()) return nullptr;
  const Record& r = slots_[id.index];
  return r.generation == id.generation ? &r : nullptr;
}

// ------------------------------------------------------------------ stepping

void Tweens::step(World& world, float dt) {
  // A kill between steps may have left this set; only a tween that ends during this step calls for
  // the second sequence pass.
  waiterEnded_ = false;
  active_.insert(active_.end(), pending_.begin(), pending_.end());
  pending_.clear();

  const Time& time = world.time();
  // Callbacks may make tweens (they wait in pending_) but never grow active_.
  const std::size_t count = active_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Record& r = slots_[active_[i]];
    // Killed since the last step; the slot is freed below.
    if (r.state == State::Done) continue;
    Object* object = r.target.object();
    if (!object) {
      end(r);  // its target went: silently
      continue;
    }
    // Checked after the target, so a paused tween still ends when its target goes.
    if (r.paused) continue;
    double seconds = r.unscaled ? time.unscaledDeltaTime : dt;
    if (r.firstStep) {
      // Made during this frame (before the step): no time has passed for it yet.
      r.firstStep = false;
      const double since =
          r.unscaled ? time.unscaledTime - r.createdAtUnscaled : time.time - r.createdAt;
      // A tween made at the current time gets 0 seconds, one made in a callback of the previous
      // step gets the whole frame. The upper bound keeps a tween that was paused before its first
      // step from catching up on the time it missed.
      seconds = std::clamp(since, 0.0, seconds);
    }
    advance(r, *object, seconds);
  }

  // Compacts active_ in place and keeps creation order: {4, 7, 2} with 7 done becomes {4, 2}, and
  // 7 goes to free_. This waits until the loop is over because callers up the stack still use a
  // record after its callbacks return.
  std::size_t kept = 0;
  for (std::uint32_t index : active_) {
    Record& r = slots_[index];
    if (r.state != State::Done) {
      active_[kept++] = index;
      continue;
    }
    // Free the slot; the new generation makes every old handle read finished.
    const std::uint32_t generation = r.generation + 1 == 0 ? 1 : r.generation + 1;
    // Also releases the callbacks and whatever they captured.
    r = Record{};
    r.generation = generation;
    free_.push_back(index);
  }
  active_.resize(kept);

  if (waiterEnded_) {
    waiterEnded_ = false;
    // Tweens made by the sequences resumed here land in pending_ and wait for the next step.
    world.sequences().tick(time.time, world.sequenceFrame());
  }
}

void Tweens::advance(Record& r, Object& object, double seconds) {
  r.elapsed += seconds;
  if (r.state == State::Waiting) {
    if (r.elapsed + kTimeSlack < r.delay) return;
    if (!begin(r, object)) return;
  }
  // Time beyond the delay is kept: with a delay of 0.5, going from 0.49 to 0.51 starts the tween
  // and applies it at 0.01.
  applyAt(r, object, r.elapsed - r.delay);
}

bool Tweens::begin(Record& r, Object& object) {
  // Set before onStart runs, so delay(), relative() and from() called inside it are already
  // ignored.
  r.state = State::Running;
  if (!r.fromSet) {
    r.start = read(r, object);
    // A relative tween from 1 with a given value of 2 ends at 3.
    r.end = r.relative ? offset(r.channel, r.start, r.given) : r.given;
  }
  if (r.onStart) {
    // Moved to a local so that the callback can assign a new onStart without destroying the
    // function that is running.
    auto fn = std::move(r.onStart);
    r.onStart = nullptr;
    fn();
    // onStart may have killed or completed this tween, or destroyed its target; the caller must
    // then write nothing more.
    if (r.state == State::Done) return false;
    if (!r.target.alive()) {
      end(r);
      return false;
    }
  }
  return true;
}

void Tweens::applyAt(Record& r, Object& object, double active) {
  const double d = r.duration;
  const double cycles = r.loops > 0 ? static_cast<double>(r.loops) : 1.0;
  // Zero duration completes at once even with endless loops, which also keeps the division below
  // from dividing by 0. Endless tweens never pass the second test.
  if (d <= 0.0 || (r.loops > 0 && active + kTimeSlack >= d * cycles)) {
    complete(r);
    return;
  }
  // The slack in advance can start a tween slightly early, which makes `active` a little negative.
  const double position = std::max(0.0, active) / d;
  const double whole = std::floor(position);
  // With a duration of 2 and 5 s active, position is 2.5: two whole cycles done and t = 0.5 in the
  // third.
  double t = position - whole;
  // Odd cycles run backwards: position 1.25 gives 0.25, mirrored to 0.75.
  if (r.loopMode == LoopMode::Yoyo && std::fmod(whole, 2.0) == 1.0) t = 1.0 - t;
  const glm::vec4 v = interpolate(r, applyEase(r.ease, static_cast<float>(t), r.overshoot));
  write(r, object, v);
  callUpdate(r, v);
}

void Tweens::complete(Record& r) {
  if (r.state == State::Done) return;
  Object* object = r.target.object();
  if (!object) {
    end(r);
    return;
  }
  // A tween completed before it started still needs its start and end values and its onStart. A
  // false result means that onStart ended it.
  if (r.state == State::Waiting && !begin(r, *object)) return;
  // An even number of yoyo cycles finishes where it began: 2 loops go there and back, 3 end at the
  // far side.
  const bool backAtStart = r.loopMode == LoopMode::Yoyo && r.loops > 0 && r.loops % 2 == 0;
  const glm::vec4 v = backAtStart ? r.start : r.end;
  end(r);  // from here the tween reads finished, also inside its last callbacks
  write(r, *object, v);
  callUpdate(r, v);
  // The setter or an update callback may have destroyed the target just now.
  if (r.onComplete && r.target.alive()) {
    auto fn = std::move(r.onComplete);
    r.onComplete = nullptr;
    fn();
  }
}

// The current value becomes the end, and the value passed to create is not used. With a current
// value of 5 and -2 passed in, a relative tween runs from 3 to 5, a plain one from -2 to 5.
// Writing the start at once keeps the target from showing its old value during the delay.
void Tweens::setFrom(Record& r, Object& object, const glm::vec4& value) {
  const glm::vec4 current = read(r, object);
  r.start = r.relative ? offset(r.channel, current, value) : value;
  r.end = current;
  r.fromSet = true;
  write(r, object, r.start);
}

void Tweens::end(Record& r) {
  // The slot is not freed here, because callers go on using the record; step does that later.
  r.state = State::Done;
  if (r.waiters > 0) waiterEnded_ = true;
}

// ------------------------------------------------------------------ values

glm::vec4 Tweens::read(const Record& r, Object& object) const {
  const Transform& t = object.transform();
  switch (r.channel) {
    case TweenChannel::Position:
      return tween_value::pack(t.position());
    case TweenChannel::LocalPosition:
      return tween_value::pack(t.localPosition());
    case TweenChannel::Rotation:
      return tween_value::pack(t.rotation());
    case TweenChannel::LocalRotation:
      return tween_value::pack(t.localRotation());
    case TweenChannel::Scale:
      return tween_value::pack(t.localScale());
    case TweenChannel::Value:
      // begin calls this once the delay is over, setFrom calls it at once.
      return r.get ? r.get() : r.given;
  }
  return r.given;
}

void Tweens::write(Record& r, Object& object, const glm::vec4& v) {
  Transform& t = object.transform();
  switch (r.channel) {
    case TweenChannel::Position:
      t.setPosition(glm::vec3(v));
      return;
    case TweenChannel::LocalPosition:
      t.setLocalPosition(glm::vec3(v));
      return;
    case TweenChannel::Rotation:
      t.setRotation(tween_value::unpack<glm::quat>(v));
      return;
    case TweenChannel::LocalRotation:
      t.setLocalRotation(tween_value::unpack<glm::quat>(v));
      return;
    case TweenChannel::Scale:
      t.setLocalScale(glm::vec3(v));
      return;
    case TweenChannel::Value:
      if (r.set) r.set(v);
      return;
  }
}

// Back curves pass values outside 0 to 1, which extrapolate: from 0 to 10 at 1.1 gives 11.
glm::vec4 Tweens::interpolate(const Record& r, float eased) const {
  if (isRotation(r.channel)) {
    // slerp turns the short way round (it flips the end when the dot product is negative).
    return tween_value::pack(glm::slerp(tween_value::unpack<glm::quat>(r.start),
                                        tween_value::unpack<glm::quat>(r.end), eased));
  }
  // This form gives the start exactly at 0 and the end exactly at 1.
  return r.start * (1.0f - eased) + r.end * eased;
}

void Tweens::callUpdate(Record& r, const glm::vec4& v) {
  // Moved out while running, so a callback that replaces it does not pull the
  // function out from under itself.
  if (r.onUpdateValue) {
    auto fn = std::move(r.onUpdateValue);
    r.onUpdateValue = nullptr;
    fn(v);
    if (!r.onUpdateValue) r.onUpdateValue = std::move(fn);
  }
  if (r.onUpdate) {
    auto fn = std::move(r.onUpdate);
    r.onUpdate = nullptr;
    fn();
    if (!r.onUpdate) r.onUpdate = std::move(fn);
  }
}

// ------------------------------------------------------------------ by id

template <class Fn>
void Tweens::eachWithId(std::string_view id, Fn&& fn) {
  if (id.empty()) return;  // untagged tweens are not a group
  // Callbacks run by fn may add to pending_, so the sizes are fixed beforehand and the loops use
  // indices, which stay valid when the vector reallocates.
  const std::size_t activeCount = active_.size();
  const std::size_t pendingCount = pending_.size();
  for (std::size_t i = 0; i < activeCount; ++i) {
    Record& r = slots_[active_[i]];
    if (r.state != State::Done && r.id == id) fn(r);
  }
  for (std::size_t i = 0; i < pendingCount; ++i) {
    Record& r = slots_[pending_[i]];
    if (r.state != State::Done && r.id == id) fn(r);
  }
}

void Tweens::pause(std::string_view id) {
  eachWithId(id, [](Record& r) { r.paused = true; });
}

void Tweens::resume(std::string_view id) {
  eachWithId(id, [](Record& r) { r.paused = false; });
}

void Tweens::kill(std::string_view id, bool complete) {
  eachWithId(id, [&](Record& r) {
    if (complete) {
      // The parameter hides the member function of the same name, hence this->.
      this->complete(r);
    } else {
      end(r);
    }
  });
}

bool Tweens::isTweening(std::string_view id) const {
  if (id.empty()) return false;
  auto match = [&](std::uint32_t index) {
    const Record& r = slots_[index];
    return r.id == id && isLive(r);
  };
  return std::any_of(active_.begin(), active_.end(), match) ||
         std::any_of(pending_.begin(), pending_.end(), match);
}

void Tweens::killAll() {
  // end runs no callbacks, so neither list can change during these loops.
  for (std::uint32_t index : active_) end(slots_[index]);
  for (std::uint32_t index : pending_) end(slots_[index]);
}

std::size_t Tweens::activeCount() const {
  auto live = [&](std::uint32_t index) { return isLive(slots_[index]); };
  // An index moves from pending_ to active_ and is never in both, so no tween counts twice.
  return static_cast<std::size_t>(std::count_if(active_.begin(), active_.end(), live) +
                                  std::count_if(pending_.begin(), pending_.end(), live));
}

// ------------------------------------------------------------------ waiting sequences

void Tweens::addWaiter(TweenId id) {
  // The count only tells end whether a sequence has to be resumed; it does not keep the tween
  // alive.
  if (Record* r = find(id)) ++r->waiters;
}

void Tweens::removeWaiter(TweenId id) {
  Record* r = find(id);
  // The count is unsigned, so going below 0 would wrap to a huge value and make the tween look
  // awaited.
  if (r && r->waiters > 0) --r->waiters;
}

}  // namespace eng
