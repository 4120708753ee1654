// Pausing and resuming by id and by handle.
#include "engine/tween/transform_tweens.h"
#include "tween_fixture.h"

namespace eng {
namespace {

using tween_test::TweenWorld;

// Checks pausing, resuming and killing by id, and pausing through a single handle. Time is
// measured in frames of 1/60 s, so a pause that loses or gains time shows up as a wrong end step.
// Calls on the tween system reach the tweens that carry the id at that moment, while calls on a
// handle reach one tween even if others share its id.
class TweenIds : public TweenWorld {};

TEST_F(TweenIds, PauseByIdFreezesEveryTaggedTweenAndResumeContinues) {
  Object& boss = world.createObject("boss");
  Object& guard = world.createObject("guard");
  auto swing = tweenLocalMove(boss, {0.0f, 0.0f, 6.0f}, 1.0f).ease(Ease::Linear).id("Roate");
  auto grow = tweenScale(boss, 2.0f, 1.0f).id("Roate");
  auto walk = tweenMove(guard, {3.0f, 0.0f, 0.0f}, 1.0f).id("walk");

  step(15);
  tweens().pause("Roate");
  const glm::vec3 frozenPos = boss.transform().localPosition();
  const glm::vec3 frozenScale = boss.transform().localScale();
  step(30);
  EXPECT_EQ(boss.transform().localPosition(), frozenPos);
  EXPECT_EQ(boss.transform().localScale(), frozenScale);
  EXPECT_TRUE(swing.isPaused());
  EXPECT_TRUE(tweens().isTweening("Roate")) << "a paused tween is still tweening";
  EXPECT_FALSE(walk.isPaused());
  // The guard's tween has another id and has played 45 of its 60 frames by now, so it must be well
  // on its way.
  EXPECT_GT(guard.transform().position().x, 2.0f);

  tweens().resume("Roate");
  // 15 of 60 frames were played before the pause: 45 remain, none lost or gained.
  EXPECT_EQ(stepUntil([&] { return swing.finished(); }), 90);
  EXPECT_EQ(boss.transform().localPosition().z, 6.0f);
  EXPECT_TRUE(grow.finished());
  EXPECT_TRUE(walk.finished());
  EXPECT_FALSE(tweens().isTweening("Roate"));
}

TEST_F(TweenIds, PauseBeforeStartHoldsTheDelayToo) {
  Object& o = world.createObject("o");
  int starts = 0;
  auto t =
      tweenMove(o, {1.0f, 0.0f, 0.0f}, 0.5f).delay(0.25f).id("later").onStart([&] { ++starts; });
  tweens().pause("later");
  step(60);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(o.transform().position().x, 0.0f);
  t.resume();
  // No part of the delay passed during the 60 paused steps. Afterwards the full 15 frames of delay
  // and 30 of movement still have to run.
  EXPECT_EQ(stepUntil([&] { return t.finished(); }), 60 + 45);
  EXPECT_EQ(starts, 1);
}

TEST_F(TweenIds, HandlePauseAffectsOnlyThatTween) {
  Object& o = world.createObject("o");
  auto a = tweenMove(o, {1.0f, 0.0f, 0.0f}, 0.5f).id("pair");
  auto b = tweenScale(o, 4.0f, 0.5f).id("pair");
  a.pause();
  step(30);
  EXPECT_FALSE(a.finished());
  EXPECT_TRUE(b.finished());
  EXPECT_EQ(o.transform().position().x, 0.0f);
  EXPECT_FALSE(a.isPlaying());
  a.resume();
  step();
  EXPECT_TRUE(a.isPlaying());
  // 30 paused steps and 30 played ones. The step taken above to check isPlaying() is the first of
  // the played ones.
  EXPECT_EQ(stepUntil([&] { return a.finished(); }), 60);
}

TEST_F(TweenIds, IdCallsIgnoreUntaggedTweensAndUnknownIds) {
  Object& o = world.createObject("o");
  auto untagged = tweenMove(o, {1.0f, 0.0f, 0.0f}, 0.5f);
  tweens().pause("");
  tweens().kill("");
  tweens().pause("nobody");
  tweens().kill("nobody", true);
  EXPECT_FALSE(tweens().isTweening(""));
  EXPECT_FALSE(tweens().isTweening("nobody"));
  // 30 frames is the plain length of 0.5 s, so none of the id calls above held the tween up or
  // ended it.
  EXPECT_EQ(stepUntil([&] { return untagged.finished(); }), 30);
}

TEST_F(TweenIds, PauseByIdDoesNotReachTweensTaggedLater) {
  // Pausing an id pauses the tweens that carry it now; one tagged later runs.
  Object& o = world.createObject("o");
  tweens().pause("gaze");
  auto later = tweenMove(o, {1.0f, 0.0f, 0.0f}, 0.5f).id("gaze");
  EXPECT_EQ(stepUntil([&] { return later.finished(); }), 30);
}

}  // namespace
}  // namespace eng
