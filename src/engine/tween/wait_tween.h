#pragma once
// Waiting for a tween inside a timed sequence:
//
//   co_await eng::waitFor(eng::tweenMove(door, open, 2.0f));
//   co_await tween;   // the same
//
// Continues once the tween has completed, been killed or lost its target; at once
// when it already has (or the handle is null). A tween that ends in the tween step
// lets the sequence continue in that same frame (see tweens.h). A looping tween
// without end is waited for until it is killed.
#include "engine/core/sequence.h"
#include "engine/tween/tween.h"

namespace eng {

class WaitTween {
 public:
  explicit WaitTween(Tween tween) : tween_(tween) {}
  ~WaitTween();
  WaitTween(const WaitTween&) = delete;
  WaitTween& operator=(const WaitTween&) = delete;

  bool await_ready() const { return tween_.finished(); }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}

 private:
  Tween tween_;
  bool registered_ = false;
};

// Awaitable that ends with `tween`.
inline WaitTween waitFor(const Tween& tween) { return WaitTween(tween); }
inline WaitTween operator co_await(const Tween& tween) { return WaitTween(tween); }

}  // namespace eng
