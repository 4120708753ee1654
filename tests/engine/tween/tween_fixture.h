#pragma once
// A World stepped in 1/60 s frames, with helpers to count frames in tween tests.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"

namespace eng::tween_test {

inline constexpr float kFrame = 1.0f / 60.0f;

class TweenWorld : public ::testing::Test {
 protected:
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      world.step(kFrame);
      ++stepped;
    }
  }
  // Steps until `done` holds, at most `limit` frames; returns the step number (1-based,
  // counted since the fixture began) at which it first held, or -1.
  int stepUntil(const std::function<bool()>& done, int limit = 1000) {
    for (int i = 0; i < limit; ++i) {
      step();
      if (done()) return stepped;
    }
    return -1;
  }
  Tweens& tweens() { return world.system<Tweens>(); }

  World world;
  int stepped = 0;
};

}  // namespace eng::tween_test
