// Timed sequences that wait for tweens.
#include "engine/tween/wait_tween.h"

#include <vector>

#include "engine/core/scheduler.h"
#include "engine/core/sequence.h"
#include "engine/tween/transform_tweens.h"
#include "tween_fixture.h"

namespace eng {
namespace {

using tween_test::TweenWorld;

// Runs sequences for the tests; records the frame in which each await returned.
class Director : public Component {
 public:
  // Frame numbers start at 0, so they are one less than the step number: a wait that ends in step
  // 15 is recorded as 14.
  std::vector<std::uint64_t> resumedInFrame;
  // Filled together with resumedInFrame by openThenClose, so equal indices belong to the same
  // wait.
  std::vector<glm::vec3> positionAtResume;
};

// The sequences run on a component of `stage` while the tweens mostly move `door` or a separate
// target, so a target can be destroyed without stopping the sequence that waits for its tween.
class WaitForTween : public TweenWorld {
 protected:
  Object& door = world.createObject("door");
  Object& stage = world.createObject("stage");
  Director& director = stage.add<Director>();
};

// A coroutine copies its parameters into its frame, but here that copies pointers. What they point
// to must live until the sequence ends, so the caller's counter has to outlast the steps.
Sequence openThenClose(Director* d, Object* door, std::uint64_t* completedInFrame) {
  World& w = door->world();
  Tween open = tweenMove(*door, {0.0f, 3.0f, 0.0f}, 0.5f).onComplete([completedInFrame, &w] {
    *completedInFrame = w.time().frameCount;
  });
  co_await waitFor(open);
  d->resumedInFrame.push_back(w.time().frameCount);
  d->positionAtResume.push_back(door->transform().position());
  Tween close = tweenMove(*door, {0.0f, 0.0f, 0.0f}, 0.25f);
  // Awaits the tween itself, where the first wait goes through waitFor. Both forms have to work.
  co_await close;
  d->resumedInFrame.push_back(w.time().frameCount);
  d->positionAtResume.push_back(door->transform().position());
}

TEST_F(WaitForTween, ResumesInTheFrameTheTweenCompletes) {
  std::uint64_t completedInFrame = 0;
  director.startSequence(openThenClose(&director, &door, &completedInFrame));
  // The sequence ran up to its first wait inside startSequence, so the tween exists before the
  // first step and ends in step 30.
  step(29);
  EXPECT_TRUE(director.resumedInFrame.empty());
  step();
  ASSERT_EQ(director.resumedInFrame.size(), 1u);
  // The wait must end in the very frame of the completion, not one later, and with the door
  // already at its end position.
  EXPECT_EQ(director.resumedInFrame[0], completedInFrame);
  EXPECT_EQ(director.positionAtResume[0], glm::vec3(0.0f, 3.0f, 0.0f));
  // The close tween, made after the wait, runs from the next frame: 15 frames.
  step(14);
  EXPECT_EQ(director.resumedInFrame.size(), 1u);
  step();
  ASSERT_EQ(director.resumedInFrame.size(), 2u);
  EXPECT_EQ(director.resumedInFrame[1], director.resumedInFrame[0] + 15);
  EXPECT_EQ(director.positionAtResume[1], glm::vec3(0.0f));
  EXPECT_EQ(world.sequences().runningCount(), 0u);
}

// The handle is taken by value, so the suspended coroutine keeps its own copy and the caller's may
// go out of scope.
Sequence waitOne(Director* d, Tween t) {
  co_await waitFor(t);
  d->resumedInFrame.push_back(d->world().time().frameCount);
}

enum class Ending { KilledBetweenFrames, TargetDestroyed, KilledByOtherTween, AlreadyDone };

struct EndingCase {
  const char* name;
  Ending ending;
};

TEST_F(WaitForTween, ResumesWhenTheTweenIsKilledOrItsTargetDies) {
  const EndingCase cases[] = {
      {"killed between frames", Ending::KilledBetweenFrames},
      {"target destroyed", Ending::TargetDestroyed},
      {"killed by another tween's callback", Ending::KilledByOtherTween},
      {"already finished", Ending::AlreadyDone},
  };
  for (const EndingCase& c : cases) {
    director.resumedInFrame.clear();
    // Between steps this is the number the next step will run under, so the sixth step of the case
    // is caseFrame + 5.
    const std::uint64_t caseFrame = world.time().frameCount;
    Object& target = world.createObject("target");
    const Ref<Object> targetRef(&target);
    // 600 frames, far more than a case runs, so the wait can end only through the ending under
    // test.
    Tween t = tweenMove(target, {1.0f, 0.0f, 0.0f}, 10.0f);
    if (c.ending == Ending::KilledByOtherTween) {
      // Scales from 1 to 1 and so changes nothing; it serves as a timer that ends inside the tween
      // step. The copy of the handle taken by the lambda still refers to the same tween.
      tweenScale(stage, 1.0f, 0.1f).onComplete([t] { t.kill(); });
    }
    if (c.ending == Ending::AlreadyDone) t.kill();
    director.startSequence(waitOne(&director, t));
    if (c.ending == Ending::AlreadyDone) {
      // No step has run since the sequence began, so awaiting a finished tween must not suspend at
      // all.
      EXPECT_EQ(director.resumedInFrame.size(), 1u) << c.name << ": did not continue at once";
      world.destroy(target);
      continue;
    }
    step(3);
    const std::uint64_t frame = world.time().frameCount;
    if (c.ending == Ending::KilledBetweenFrames) t.kill();
    if (c.ending == Ending::TargetDestroyed) world.destroy(target);
    step(10);
    ASSERT_EQ(director.resumedInFrame.size(), 1u) << c.name << ": never resumed";
    if (c.ending == Ending::KilledByOtherTween) {
      // The scale tween ends in the 6th step of the case; so must the wait.
      EXPECT_EQ(director.resumedInFrame[0], caseFrame + 5) << c.name;
    } else {
      // `frame` is the number of the first step after the ending, so the wait may end in that step
      // or the next, but no later.
      EXPECT_LE(director.resumedInFrame[0], frame + 1) << c.name;
    }
    if (Object* o = targetRef.get()) world.destroy(*o);
    step();
  }
}

TEST_F(WaitForTween, EndlessTweenIsWaitedForUntilKilled) {
  Tween spin = tweenLocalRotate(door, glm::vec3(0.0f, 180.0f, 0.0f), 0.25f).loops(-1);
  director.startSequence(waitOne(&director, spin));
  // Twenty rounds of 15 frames. The end of a round must not be taken for the end of the tween.
  step(300);
  EXPECT_TRUE(director.resumedInFrame.empty());
  spin.kill();
  step();
  EXPECT_EQ(director.resumedInFrame.size(), 1u);
}

TEST_F(WaitForTween, StoppingTheWaitingSequenceLeavesTheTweenAlone) {
  // The owner goes while the sequence waits: the frame is dropped, and the tween's
  // later end must neither resume it nor trip over it.
  Object& owner = world.createObject("owner");
  Director& d = owner.add<Director>();
  int completes = 0;
  Tween t = tweenMove(door, {0.0f, 0.0f, 2.0f}, 0.25f).onComplete([&] { ++completes; });
  d.startSequence(waitOne(&d, t));
  step(5);
  // Switching the owner off is enough to stop its sequence. This happens after 5 of the tween's 15
  // frames, so the tween completes while nobody waits for it any more.
  owner.setActive(false);
  step(20);
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(d.resumedInFrame.empty());
  EXPECT_EQ(world.sequences().runningCount(), 0u);
  world.destroy(owner);
  step();
}

TEST_F(WaitForTween, SeveralSequencesMayWaitForOneTween) {
  Object& other = world.createObject("other");
  Director& second = other.add<Director>();
  Tween t = tweenMove(door, {0.0f, 1.0f, 0.0f}, 0.25f);
  director.startSequence(waitOne(&director, t));
  second.startSequence(waitOne(&second, t));
  step(15);
  ASSERT_EQ(director.resumedInFrame.size(), 1u);
  ASSERT_EQ(second.resumedInFrame.size(), 1u);
  // Both waits end in step 15, which is frame 14, so resuming one sequence must neither use up the
  // tween's end nor put the other off to a later frame.
  EXPECT_EQ(director.resumedInFrame[0], 14u);
  EXPECT_EQ(second.resumedInFrame[0], 14u);
}

}  // namespace
}  // namespace eng
