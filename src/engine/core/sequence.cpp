/*
 * Joins coroutines to the frame pool and to the clock their waits are measured by. An await writes
 * its condition into the promise's Wait; the scheduler polls that with ready() and calls resume()
 * once it holds. The clock must be set before a sequence runs, since the awaits read it as they
 * suspend.
 */
#include "engine/core/sequence.h"

#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/core/sequence_frames.h"
#include "engine/core/world.h"

namespace eng {

void* allocateSequenceFrame(std::size_t size) {
  World* world = World::current();
  return SequenceFramePool::allocate(world ? world->sequenceFrames() : nullptr, size);
}

// Needs no current world: the block's header names the pool it returns to.
void freeSequenceFrame(void* frame, std::size_t size) noexcept {
  SequenceFramePool::deallocate(frame, size);
}

SequenceClock& currentSequenceClock() {
  static SequenceClock clock;
  return clock;
}

// Returning normally leads on to the final suspend, so done() turns true and the scheduler erases
// the entry.
void Sequence::promise_type::unhandled_exception() {
  // The game's flow never throws; a sequence that does is a bug, logged and ended.
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::error(std::string("sequence ended by exception: ") + e.what());
  } catch (...) {
    Log::error("sequence ended by an unknown exception");
  }
}

bool Sequence::ready(double now, std::uint64_t frame) const {
  if (done()) return false;
  const Wait& w = handle_.promise().wait;
  // Tested first, so a predicate is not polled again in the frame that suspended.
  if (frame < w.notBeforeFrame) return false;
  switch (w.kind) {
    case Wait::Kind::None:
    case Wait::Kind::Frame:
      return true;
    case Wait::Kind::Seconds:
      return now + 1e-9 >= w.resumeAt;
    case Wait::Kind::Until:
      return !w.predicate || w.predicate();
  }
  return true;
}

void Sequence::resume() {
  if (done()) return;
  // Clears the old wait, since the next await sets only the fields it uses.
  handle_.promise().wait = Wait{};
  handle_.resume();
}

void WaitSeconds::await_suspend(Sequence::Handle h) const noexcept {
  const SequenceClock& c = currentSequenceClock();
  auto& w = h.promise().wait;
  w.kind = Sequence::Wait::Kind::Seconds;
  // Suspended at time 2.0 in frame 10, wait(0.5f) resumes at 2.5 or later, and not before frame
  // 11.
  w.resumeAt = c.now + static_cast<double>(seconds > 0 ? seconds : 0);
  w.notBeforeFrame = c.frame + 1;
}

void WaitFrame::await_suspend(Sequence::Handle h) const noexcept {
  auto& w = h.promise().wait;
  w.kind = Sequence::Wait::Kind::Frame;
  w.notBeforeFrame = currentSequenceClock().frame + 1;
}

void WaitUntil::await_suspend(Sequence::Handle h) {
  auto& w = h.promise().wait;
  w.kind = Sequence::Wait::Kind::Until;
  w.predicate = std::move(predicate);
  w.notBeforeFrame = currentSequenceClock().frame + 1;
}

}  // namespace eng
