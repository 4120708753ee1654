#pragma once
// Timed sequences: C++20 coroutines owned by a component.
//
//   eng::Sequence Blink(Light& l) {
//     co_await eng::wait(0.5f);            // game seconds, always at least one frame
//     co_await eng::nextFrame();
//     co_await eng::until([&] { return l.ready(); });
//   }
//   component.startSequence(Blink(light));
//
// A sequence runs at once up to its first await when started and is resumed by the
// World once per frame after the onUpdate hooks. It ends when its body returns, or
// is dropped (its frame destroyed) when its owner is deactivated or destroyed.
// Coroutine parameters are copied into the frame: pass values or handles, never
// references to temporaries.
//
// Coroutine frames come from the current world's SequenceFramePool and go back to it
// when they end, so a sequence started per attack or per hit allocates nothing in
// steady state; with no current world they come from the heap.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/coroutine.h"

namespace eng {

// Memory for a coroutine frame: from the current world's pool, or the heap when no
// world is current. Used by Sequence::promise_type.
void* allocateSequenceFrame(std::size_t size);
void freeSequenceFrame(void* frame, std::size_t size) noexcept;

class Sequence {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  // What the suspended coroutine waits for; checked by the scheduler each frame.
  struct Wait {
    enum class Kind { None, Seconds, Frame, Until } kind = Kind::None;
    double resumeAt = 0.0;             // Seconds: game time to reach
    std::uint64_t notBeforeFrame = 0;  // never resume in the frame that suspended
    std::function<bool()> predicate;   // Until
  };

  struct promise_type {
    Wait wait;
    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    // Sequences are made where they start: on the main thread, in the frame or call
    // of the world that is current (see World::current), so that world's pool serves.
    static void* operator new(std::size_t size) { return allocateSequenceFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept {
      freeSequenceFrame(frame, size);
    }
  };

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Sequence() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  // True when the current wait is over (time reached, frame passed, predicate true).
  bool ready(double now, std::uint64_t frame) const;
  // Runs up to the next await or the end.
  void resume();
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

 private:
  Handle handle_;
};

// Clock the awaitables read while a sequence runs; set by the scheduler.
struct SequenceClock {
  double now = 0.0;
  std::uint64_t frame = 0;
};
SequenceClock& currentSequenceClock();

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate && predicate(); }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

// Waits `seconds` of game time; 0 or less still waits for a later frame.
inline WaitSeconds wait(float seconds) { return WaitSeconds{seconds}; }
inline WaitFrame nextFrame() { return {}; }
// Waits until the predicate is true; continues at once when it already is.
inline WaitUntil until(std::function<bool()> predicate) { return WaitUntil{std::move(predicate)}; }

}  // namespace eng
