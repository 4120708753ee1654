/*
 * Runs coroutines and delayed calls against the game time and frame number its caller passes in.
 * start() runs a sequence's first part at once and stores it if it is still waiting; tick()
 * resumes the stored ones that are ready, then fires due calls. Stopping or cancelling only marks
 * an entry, and tick() erases after its loops, so indexes stay good while game code runs.
 */
#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/component.h"
#include "engine/core/sequence_frames.h"

namespace eng {

SequenceScheduler::SequenceScheduler() : frames_(SequenceFramePool::create()) {}

SequenceScheduler::~SequenceScheduler() {
  // Ends every sequence first, so their frames are freed with the pool's spares.
  running_.clear();
  frames_->release();
}

std::uint64_t SequenceScheduler::start(Component& owner, Sequence seq, double now,
                                       std::uint64_t frame) {
  // Ids count from 1, so 0 tells the caller that nothing was started.
  if (!ENG_ASSERT(seq.valid(), "start needs a sequence fresh from its coroutine")) return 0;
  const std::uint64_t id = nextId_++;
  SequenceClock& clock = currentSequenceClock();
  clock.now = now;
  clock.frame = frame;
  seq.resume();
  // A sequence that ended in its first part is not stored; its id then matches nothing in stop().
  if (!seq.done()) running_.push_back(Running{id, Ref<Component>(&owner), std::move(seq)});
  return id;
}

void SequenceScheduler::stop(std::uint64_t id) {
  for (auto& r : running_) {
    if (r.id == id) r.seq.reset();
  }
}

void SequenceScheduler::stopAllOf(const Component& owner) {
  for (auto& r : running_) {
    if (r.owner.handle() == owner.handle()) r.seq.reset();
  }
}

void SequenceScheduler::invoke(Component& owner, const std::string& name, double at,
                               std::uint64_t frame, std::function<void()> call) {
  // Waits for a later frame even when `at` has already passed: invoked in frame 10, it can run
  // from frame 11 on.
  calls_.push_back(Call{Ref<Component>(&owner), name, at, frame + 1, std::move(call)});
}

bool SequenceScheduler::isInvoking(const Component& owner, const std::string& name) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
    return !c.cancelled && c.owner.handle() == owner.handle() && c.name == name;
  });
}

void SequenceScheduler::cancelInvoke(const Component& owner, const std::string& name) {
  for (auto& c : calls_) {
    if (c.owner.handle() == owner.handle() && (name.empty() || c.name == name)) c.cancelled = true;
  }
}

void SequenceScheduler::tick(double now, std::uint64_t frame) {
  SequenceClock& clock = currentSequenceClock();
  // Sequences started during this tick run their first part in start(); only those
  // present when the tick began are resumed here.
  const std::size_t count = running_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* owner = running_[i].owner.get();
    if (!owner || !owner->isActiveAndEnabled()) {
      running_[i].seq.reset();
      continue;
    }
    if (!running_[i].seq.ready(now, frame)) continue;
    clock.now = now;
    clock.frame = frame;
    // resume() may start new sequences and grow the vector: move the sequence out.
    Sequence seq = std::move(running_[i].seq);
    seq.resume();
    running_[i].seq = std::move(seq);
  }
  running_.erase(std::remove_if(running_.begin(), running_.end(),
                                [](const Running& r) { return r.seq.done(); }),
                 running_.end());

  const std::size_t callCount = calls_.size();
  for (std::size_t i = 0; i < callCount; ++i) {
    if (calls_[i].cancelled) continue;
    if (!calls_[i].owner) {
      calls_[i].cancelled = true;
      continue;
    }
    // The 1e-9 absorbs rounding in summed time: ten steps of 0.1 add up to just under 1.0, yet a
    // call due at 1.0 still runs.
    if (frame < calls_[i].notBeforeFrame || now + 1e-9 < calls_[i].at) continue;
    // Marked before it runs, so isInvoking() is already false inside the call. The function is
    // moved out because an invoke() made there may reallocate calls_.
    calls_[i].cancelled = true;
    auto fn = std::move(calls_[i].call);
    if (fn) fn();
  }
  calls_.erase(
      std::remove_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.cancelled; }),
      calls_.end());
}

// Sequences stopped since the last tick are still stored, so the size of running_ could be too
// high.
std::size_t SequenceScheduler::runningCount() const {
  return static_cast<std::size_t>(std::count_if(running_.begin(), running_.end(),
                                                [](const Running& r) { return !r.seq.done(); }));
}

}  // namespace eng
