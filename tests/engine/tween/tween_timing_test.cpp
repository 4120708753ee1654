// When tweens start and end on the game clock.
#include <vector>

#include "engine/tween/transform_tweens.h"
#include "engine/tween/value_tweens.h"
#include "tween_fixture.h"

namespace eng {
namespace {

using tween_test::TweenWorld;

// Checks in which step tweens start and end, by counting frames until finished() holds. Most
// durations are whole numbers of frames, so an end that comes one frame early or late fails the
// test. End values are compared exactly, since a tween must land on its target and not merely
// close to it. Cases that change the frame length or the time scale build a world of their own, so
// that each begins with a fresh clock.
class TweenTiming : public TweenWorld {};

TEST_F(TweenTiming, MoveReachesItsEndExactlyAtDurationAndNotBefore) {
  Object& o = world.createObject("mover");
  o.transform().setPosition({1.0f, 2.0f, 3.0f});
  const glm::vec3 to{-4.0f, 7.5f, 0.3f};
  auto t = tweenMove(o, to, 1.0f).ease(Ease::Linear);

  step(30);
  // From x = 1 to x = -4, half of the linear way is 1 - 2.5 = -1.5.
  EXPECT_NEAR(o.transform().position().x, -1.5f, 1e-4f);  // halfway
  step(29);
  EXPECT_NE(o.transform().position(), to) << "arrived a frame early";
  EXPECT_FALSE(t.finished());
  step();
  EXPECT_EQ(o.transform().position(), to);  // exactly, not nearly
  EXPECT_TRUE(t.finished());
}

struct FrameCase {
  float frame;
  float duration;
  // The duration divided by the frame length, for example 0.35 / 0.05 = 7.
  int endStep;
};

TEST_F(TweenTiming, EndsOnTheFrameItsDurationIsReachedForAnyFrameLength) {
  // Float frame times add up to a hair under some durations (3 x 0.1f < 0.3f): such a
  // tween must still end on the frame that reaches it, not one later.
  const FrameCase cases[] = {
      {1.0f / 60.0f, 1.0f, 60}, {0.1f, 0.3f, 3},  {1.0f / 30.0f, 0.5f, 15},
      {0.05f, 0.35f, 7},        {0.02f, 0.1f, 5},
  };
  for (const FrameCase& c : cases) {
    World w;
    Object& o = w.createObject("o");
    auto t = tweenMove(o, {1.0f, 0.0f, 0.0f}, c.duration);
    int endStep = -1;
    // The limit of 200 keeps a tween that never ends from hanging the test; endStep then stays -1
    // and the comparison reports it.
    for (int i = 1; i <= 200 && endStep < 0; ++i) {
      w.step(c.frame);
      if (t.finished()) endStep = i;
    }
    EXPECT_EQ(endStep, c.endStep) << c.frame << " s frames, " << c.duration << " s tween";
  }
}

TEST_F(TweenTiming, EveryEaseLandsExactlyOnTheEndValue) {
  // Walks the enum by number and so relies on InOutBounce being its last value. An ease added
  // after it would not be tested until this bound is moved.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    Object& o = world.createObject("mover");
    o.transform().setPosition({0.1f, 0.2f, 0.3f});
    // The returned handle is dropped and the tween still runs, so it does not depend on a handle
    // being kept.
    tweenMove(o, {0.7f, -0.3f, 1.9f}, 0.25f).ease(static_cast<Ease>(i));
    step(15);
    EXPECT_EQ(o.transform().position(), glm::vec3(0.7f, -0.3f, 1.9f))
        << easeName(static_cast<Ease>(i));
    world.destroy(o);
  }
}

struct ScaleCase {
  const char* name;
  float timeScale;
  bool unscaled;
  int endStep;  // -1: still running after 200 frames
};

TEST_F(TweenTiming, FollowsTheTimeScaleUnlessUnscaled) {
  const ScaleCase cases[] = {
      {"normal", 1.0f, false, 30},
      {"half speed", 0.5f, false, 60},
      {"paused game", 0.0f, false, -1},
      {"unscaled at half speed", 0.5f, true, 30},
      {"unscaled in paused game", 0.0f, true, 30},
  };
  for (const ScaleCase& c : cases) {
    World w;
    // At half speed a frame is worth 1/120 s of game time, so 0.5 s takes 60 frames. An unscaled
    // tween ignores the factor and takes 30, even at scale 0.
    w.time().timeScale = c.timeScale;
    Object& o = w.createObject("o");
    auto t = tweenMove(o, {1.0f, 0.0f, 0.0f}, 0.5f).unscaled(c.unscaled);
    int endStep = -1;
    for (int i = 1; i <= 200 && endStep < 0; ++i) {
      w.step(tween_test::kFrame);
      if (t.finished()) endStep = i;
    }
    EXPECT_EQ(endStep, c.endStep) << c.name;
    if (c.endStep < 0) {
      EXPECT_EQ(o.transform().position().x, 0.0f) << c.name;
    }
  }
}

TEST_F(TweenTiming, DelayHoldsTheStartAndAddsToTheEnd) {
  Object& o = world.createObject("o");
  int startedAt = 0;
  auto t = tweenMove(o, {1.0f, 0.0f, 0.0f}, 0.25f).delay(0.5f).onStart([&] {
    startedAt = stepped + 1;  // the callback runs inside the step being taken
  });
  step(29);
  EXPECT_EQ(startedAt, 0);
  EXPECT_EQ(o.transform().position().x, 0.0f);
  // 30 frames of delay and 15 of movement. The start falls in the step that completes the delay,
  // not in the one after it.
  EXPECT_EQ(stepUntil([&] { return t.finished(); }), 45);
  EXPECT_EQ(startedAt, 30);
}

// A component that makes a tween in its onUpdate on a chosen frame.
class MakesTweenInUpdate : public Component {
 public:
  int onStep = 0;
  int seen = 0;
  Tween made;
  std::function<Tween()> make;

 protected:
  void onUpdate() override {
    // `seen` grows by one on each update, so it equals onStep once and a single tween is made.
    if (++seen == onStep) made = make();
  }
};

TEST_F(TweenTiming, TweenMadeDuringAFrameCountsFromThatFrame) {
  // Made in onUpdate of step 10 (game time 10/60 s), it runs in that frame's tween step
  // with no time passed, and ends 0.5 s later, at step 40.
  Object& o = world.createObject("o");
  auto& maker = o.add<MakesTweenInUpdate>();
  std::vector<float> firstValues;
  maker.onStep = 10;
  // Set after the component was added but before the first step, and called from step 10 on the
  // test's own locals, which outlive the tween.
  maker.make = [&] {
    return tweenMove(o, {3.0f, 0.0f, 0.0f}, 0.5f)
        .ease(Ease::Linear)
        .onUpdate([&](const glm::vec3& p) { firstValues.push_back(p.x); });
  };
  step(10);
  // One update by the end of step 10 shows that tweens are stepped after component updates in the
  // same frame. Its value is still the start value, as no time has passed for it.
  ASSERT_EQ(firstValues.size(), 1u);
  EXPECT_EQ(firstValues[0], 0.0f);
  EXPECT_EQ(stepUntil([&] { return maker.made.finished(); }), 40);
  EXPECT_EQ(o.transform().position().x, 3.0f);
}

TEST_F(TweenTiming, TweenMadeInOnCompleteStartsNextStep) {
  Object& o = world.createObject("o");
  Tween second;
  int secondUpdates = 0;
  int firstEndedAt = 0;
  tweenMove(o, {1.0f, 0.0f, 0.0f}, 0.5f).onComplete([&] {
    firstEndedAt = stepped + 1;
    // Made while the tweens are being stepped, so unlike one made in a component's onUpdate it has
    // to wait for the next step. It then runs in steps 31 to 60, which gives the 30 updates
    // expected below.
    second = tweenMove(o, {1.0f, 4.0f, 0.0f}, 0.5f).onUpdate([&] { ++secondUpdates; });
  });
  step(30);
  EXPECT_EQ(firstEndedAt, 30);
  EXPECT_EQ(secondUpdates, 0) << "a tween made in a callback ran in the same step";
  EXPECT_EQ(o.transform().position(), glm::vec3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(stepUntil([&] { return second.finished(); }), 60);
  EXPECT_EQ(o.transform().position(), glm::vec3(1.0f, 4.0f, 0.0f));
  EXPECT_EQ(secondUpdates, 30);
}

TEST_F(TweenTiming, ZeroDurationEndsOnTheNextStepWithEveryCallbackOnce) {
  Object& o = world.createObject("o");
  int starts = 0, updates = 0, completes = 0;
  auto t = tweenScale(o, 2.0f, 0.0f)
               .onStart([&] { ++starts; })
               .onUpdate([&] { ++updates; })
               .onComplete([&] { ++completes; });
  // Even with no duration the end waits for a step, which leaves the caller time to attach
  // callbacks after creating the tween.
  EXPECT_FALSE(t.finished()) << "ended before any step";
  EXPECT_EQ(o.transform().localScale(), glm::vec3(1.0f));
  step();
  EXPECT_TRUE(t.finished());
  EXPECT_EQ(o.transform().localScale(), glm::vec3(2.0f));
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(completes, 1);
  step(5);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTiming, ZeroDurationEndsEvenInAPausedGame) {
  world.time().timeScale = 0.0f;
  Object& o = world.createObject("o");
  auto t = tweenMove(o, {0.0f, -5.0f, 0.0f}, 0.0f);
  // This step adds no game time, but a duration of 0 is already reached, so the tween must not be
  // held back by the pause.
  step();
  EXPECT_TRUE(t.finished());
  EXPECT_EQ(o.transform().position().y, -5.0f);
}

TEST_F(TweenTiming, NewerTweenStartsFromWhatAnOlderOneLeftInTheSameStep) {
  // Jump a door down at once, then raise it: the rise must start from the jump's end.
  Object& door = world.createObject("door");
  tweenMove(door, {0.0f, -5.0f, 0.0f}, 0.0f);
  // When this is created the door is still at y = 0, which is also its target. Had it taken its
  // start value now, it would not move at all, so the start must be read when it first runs, after
  // the older tween has jumped to -5.
  auto rise = tweenMove(door, {0.0f, 0.0f, 0.0f}, 2.0f).ease(Ease::Linear);
  step();
  // One of 120 frames is done, so the door has risen 5 / 120 from -5, to about -4.958.
  EXPECT_NEAR(door.transform().position().y, -5.0f + 5.0f / 120.0f, 1e-4f);
  EXPECT_EQ(stepUntil([&] { return rise.finished(); }), 120);
  EXPECT_EQ(door.transform().position().y, 0.0f);
}

}  // namespace
}  // namespace eng
