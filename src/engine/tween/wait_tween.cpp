#include "engine/tween/wait_tween.h"

#include "engine/tween/tweens.h"

namespace eng {

WaitTween::~WaitTween() {
  // The awaiter lives in the coroutine frame, so it also goes when the sequence is
  // stopped mid-wait; either way the tween stops counting it.
  if (registered_) {
    Tweens* tweens = tween_.tweens_;
    tweens->removeWaiter(tween_.tweenId());
  }
}

void WaitTween::await_suspend(Sequence::Handle h) {
  auto& w = h.promise().wait;
  w.kind = Sequence::Wait::Kind::Until;
  w.predicate = [t = tween_] { return t.finished(); };
  // Unlike the other waits this one may end in the frame it began: the tween step
  // comes after the sequences, and a tween ending there gives them a second pass.
  // The scheduler still resumes a sequence at most once per pass.
  w.notBeforeFrame = 0;
  if (!tween_.isNull()) {
    tween_.tweens_->addWaiter(tween_.tweenId());
    registered_ = true;
  }
}

}  // namespace eng
