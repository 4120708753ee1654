#include "engine/core/sequence.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/core/world.h"

namespace {

using eng::World;
constexpr float kFrame = 1.0f / 60.0f;

struct Host : eng::Component {};

eng::Sequence Steps(std::vector<std::uint64_t>* frames, World* w) {
  frames->push_back(w->sequenceFrame());
  co_await eng::wait(0.0f);
  frames->push_back(w->sequenceFrame());
  co_await eng::nextFrame();
  frames->push_back(w->sequenceFrame());
  co_await eng::wait(0.5f);
  frames->push_back(w->sequenceFrame());
}

TEST(SequenceTest, WaitsFollowGameTimeAndZeroWaitsForALaterFrame) {
  World world;
  Host& host = world.createObject("h").add<Host>();
  world.step(kFrame);
  std::vector<std::uint64_t> frames;
  host.startSequence(Steps(&frames, &world));
  ASSERT_EQ(frames.size(), 1u) << "runs at once up to its first wait";
  for (int i = 0; i < 60; ++i) world.step(kFrame);
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[1], frames[0] + 1);
  EXPECT_EQ(frames[2], frames[1] + 1);
  // 0.5 s at 60 frames per second: 30 frames after the wait began.
  EXPECT_EQ(frames[3], frames[2] + 30);
}

TEST(SequenceTest, UntilContinuesAtOnceWhenAlreadyTrueAndOtherwiseWhenItBecomesTrue) {
  World world;
  Host& host = world.createObject("h").add<Host>();
  bool flag = false;
  int reached = 0;
  auto body = [](bool* flag, int* reached) -> eng::Sequence {
    co_await eng::until([] { return true; });
    *reached = 1;
    co_await eng::until([flag] { return *flag; });
    *reached = 2;
  };
  host.startSequence(body(&flag, &reached));
  EXPECT_EQ(reached, 1);
  world.step(kFrame);
  world.step(kFrame);
  EXPECT_EQ(reached, 1);
  flag = true;
  world.step(kFrame);
  EXPECT_EQ(reached, 2);
}

TEST(SequenceTest, StopsWhenItsOwnerIsDeactivatedOrDestroyed) {
  for (bool destroy : {false, true}) {
    World world;
    eng::Object& o = world.createObject("h");
    Host& host = o.add<Host>();
    int ticks = 0;
    auto body = [](int* ticks) -> eng::Sequence {
      for (;;) {
        co_await eng::nextFrame();
        ++*ticks;
      }
    };
    host.startSequence(body(&ticks));
    world.step(kFrame);
    world.step(kFrame);
    const int before = ticks;
    if (destroy)
      world.destroy(o);
    else
      o.setActive(false);
    world.step(kFrame);
    world.step(kFrame);
    EXPECT_LE(ticks, before + 1) << (destroy ? "destroyed" : "deactivated");
    if (!destroy) {
      o.setActive(true);
      world.step(kFrame);
      EXPECT_LE(ticks, before + 1) << "a dropped sequence does not come back on reactivation";
    }
    EXPECT_EQ(world.sequences().runningCount(), 0u);
  }
}

TEST(SequenceTest, DelayedCallRunsOnceAfterItsTimeAndCanBeCancelled) {
  World world;
  Host& host = world.createObject("h").add<Host>();
  int a = 0, b = 0;
  host.invoke("a", 0.1f, [&] { ++a; });
  host.invoke("b", 0.1f, [&] { ++b; });
  EXPECT_TRUE(host.isInvoking("a"));
  host.cancelInvoke("b");
  for (int i = 0; i < 5; ++i) world.step(kFrame);
  EXPECT_EQ(a, 0) << "0.083 s is not yet 0.1 s";
  world.step(kFrame);
  world.step(kFrame);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_FALSE(host.isInvoking("a"));
  for (int i = 0; i < 30; ++i) world.step(kFrame);
  EXPECT_EQ(a, 1);
}

}  // namespace
