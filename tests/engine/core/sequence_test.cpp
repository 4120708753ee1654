#include "engine/core/sequence.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/core/sequence_frames.h"
#include "engine/core/world.h"

namespace {

using eng::World;
constexpr float kFrame = 1.0f / 60.0f;

struct Host : eng::Component {};

// A component with sequences of two frame sizes.
struct Shooter : eng::Component {
  // Notes `id` when it begins and again after `seconds`; `marks` of the frame's own
  // start from zero, so a frame that showed an earlier volley's would count on.
  eng::Sequence volley(int id, float seconds, std::vector<int>* log) {
    int marks[4] = {};
    for (int& m : marks) m += id;
    log->push_back(marks[0] + marks[3]);
    co_await eng::wait(seconds);
    log->push_back(marks[1] + marks[2]);
  }
  // Much larger frame than volley's (volatile, so no optimiser keeps the room out of it).
  eng::Sequence big(std::vector<int>* log) {
    volatile char room[4096] = {};
    co_await eng::nextFrame();
    log->push_back(room[100] + 1);
  }
};

// Notes the frame number around each kind of wait. It holds raw pointers, so the vector and the
// world must outlive the sequence.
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
  // 60 steps are more than the 1 + 1 + 30 that the waits need.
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
  // The lambda captures nothing and takes pointers as parameters, because parameters are copied
  // into the coroutine's frame while captures stay in the lambda object, which may be gone when
  // the sequence resumes.
  auto body = [](bool* flag, int* reached) -> eng::Sequence {
    co_await eng::until([] { return true; });
    *reached = 1;
    co_await eng::until([flag] { return *flag; });
    *reached = 2;
  };
  host.startSequence(body(&flag, &reached));
  // No step has run yet, so the already true condition did not cost a frame.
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
    // One more tick is tolerated, so the test does not fix whether the stop takes effect before or
    // after that frame's resume.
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
  // Five steps make 0.083 s. Six land on 0.1 s, where float rounding could go either way, so the
  // call is expected only after seven.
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

// However the first volley ends, the next one made in its recycled frame starts from
// its own arguments and its own wait, and nothing of the first runs again.
TEST(SequenceFramesTest, ARecycledFrameStartsAfreshHoweverTheLastSequenceEnded) {
  enum class End { Finished, Stopped, OwnerDeactivated, OwnerDestroyed };
  for (End end : {End::Finished, End::Stopped, End::OwnerDeactivated, End::OwnerDestroyed}) {
    SCOPED_TRACE(static_cast<int>(end));
    World world;
    world.makeCurrent();
    eng::Object& first = world.createObject("first");
    Shooter& a = first.add<Shooter>();
    Shooter& b = world.createObject("second").add<Shooter>();
    world.step(kFrame);
    std::vector<int> log;
    // Ten steps last 0.167 s: past the 0.1 s wait, so that volley finishes by itself, but well
    // short of 1 s, so in the other cases it is still waiting when it is ended.
    const eng::SequenceId id =
        a.startSequence(a.volley(1, end == End::Finished ? 0.1f : 1.0f, &log));
    for (int i = 0; i < 10; ++i) world.step(kFrame);
    switch (end) {
      case End::Finished:
        break;
      case End::Stopped:
        a.stopSequence(id);
        break;
      case End::OwnerDeactivated:
        first.setActive(false);
        break;
      case End::OwnerDestroyed:
        world.destroy(first);
        break;
    }
    // Gives the world a step to drop the sequence before the pool is counted.
    world.step(kFrame);
    eng::SequenceFramePool& frames = world.sequences().frames();
    ASSERT_EQ(frames.spareCount(), 1u) << "the first volley's frame waits for reuse";
    const std::uint64_t reusedBefore = frames.reuseCount();
    b.startSequence(b.volley(10, 0.25f, &log));
    EXPECT_EQ(frames.reuseCount(), reusedBefore + 1) << "the second volley took that frame";
    EXPECT_EQ(frames.spareCount(), 0u);
    // The first volley logs 2 at its start and again only if it finished; the 20 is the second
    // volley's own start.
    const std::vector<int> started =
        end == End::Finished ? std::vector<int>{2, 2, 20} : std::vector<int>{2, 20};
    EXPECT_EQ(log, started);
    for (int i = 0; i < 14; ++i) world.step(kFrame);
    EXPECT_EQ(log, started) << "0.25 s is 15 frames, whatever the first volley waited";
    world.step(kFrame);
    std::vector<int> done = started;
    done.push_back(20);
    EXPECT_EQ(log, done);
    // 90 steps are 1.5 s, longer than the 1 s the first volley was waiting, so a leftover timer
    // would have fired by now.
    for (int i = 0; i < 90; ++i) world.step(kFrame);
    EXPECT_EQ(log, done) << "nothing of the first volley runs again";
    EXPECT_EQ(frames.spareCount(), 1u);
  }
}

TEST(SequenceFramesTest, FramesComeFromTheCurrentWorldsPoolAndOnlyMatchTheirSize) {
  World world;
  world.makeCurrent();
  Shooter& s = world.createObject("s").add<Shooter>();
  world.step(kFrame);
  eng::SequenceFramePool& frames = world.sequences().frames();
  std::vector<int> log;
  s.startSequence(s.volley(1, 0.0f, &log));
  world.step(kFrame);
  world.step(kFrame);
  ASSERT_EQ(frames.spareCount(), 1u);
  s.startSequence(s.big(&log));
  EXPECT_EQ(frames.reuseCount(), 0u) << "a larger frame is not made from a small one";
  world.step(kFrame);
  world.step(kFrame);
  EXPECT_EQ(frames.spareCount(), 2u);
  EXPECT_EQ(log.back(), 1);

  // Any coroutine made while the world is current draws on its pool, a lambda too. Its
  // frame is sized between the two above: left to itself, an optimising clang gives it
  // exactly volley's size, and it would take volley's spare frame.
  int fired = 0;
  auto loose = [](int* fired) -> eng::Sequence {
    volatile char room[1024] = {};
    co_await eng::nextFrame();
    *fired += 1 + room[10];
  };
  s.startSequence(loose(&fired));
  world.step(kFrame);
  world.step(kFrame);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(frames.spareCount(), 3u);

  // Another world's sequences keep to their own pool while it is current...
  World other;
  {
    World::CurrentScope scope(&other);
    Shooter& t = other.createObject("t").add<Shooter>();
    other.step(kFrame);
    t.startSequence(t.volley(2, 0.0f, &log));
    EXPECT_EQ(other.sequences().frames().reuseCount(), 0u);
  }
  EXPECT_EQ(frames.spareCount(), 3u);
  EXPECT_EQ(frames.reuseCount(), 0u);
  // ...and with no world current, frames come from the heap and go back there.
  {
    World::CurrentScope none(nullptr);
    eng::Sequence made = s.volley(3, 0.0f, &log);
    EXPECT_TRUE(made.valid());
  }
  EXPECT_EQ(frames.spareCount(), 3u);
  EXPECT_EQ(frames.reuseCount(), 0u);
}

// A sequence may outlive the world its frame came from; it ends without touching the
// world's freed pool (the sanitizer build checks the memory).
TEST(SequenceFramesTest, ASequenceHeldPastItsWorldEndsSafely) {
  std::vector<int> log;
  eng::Sequence kept;
  {
    World world;
    world.makeCurrent();
    Shooter& s = world.createObject("s").add<Shooter>();
    kept = s.volley(1, 1.0f, &log);
    std::vector<int> other;
    // Runs to its end so that the pool holds a spare frame to free when the world goes.
    s.startSequence(s.volley(2, 0.0f, &other));
    world.step(kFrame);
    world.step(kFrame);
    EXPECT_EQ(world.sequences().frames().spareCount(), 1u);
  }
  EXPECT_TRUE(kept.valid());
  // The first resume runs the body up to its wait and logs 2. The Shooter is already destroyed,
  // which works only because volley uses its parameters and its own array and no member.
  kept.resume();
  EXPECT_EQ(log, std::vector<int>{2});
  // Destroys the suspended coroutine, releasing its frame after the pool it came from is gone.
  kept.reset();
  EXPECT_FALSE(kept.valid());
}

}  // namespace
