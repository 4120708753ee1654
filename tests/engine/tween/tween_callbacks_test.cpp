// Callback order, killing, and tweens whose target goes away.
#include <string>
#include <vector>

#include "engine/tween/transform_tweens.h"
#include "engine/tween/value_tweens.h"
#include "tween_fixture.h"

namespace eng {
namespace {

using tween_test::TweenWorld;

// Steps a real world frame by frame and checks which tween callbacks run, in what order and in
// which step, and what is left of that when a tween is killed or its target goes away. The
// fixture's log takes one string per callback, so a test can compare order, timing and number from
// one list. The logged number is `stepped + 1` because the fixture raises `stepped` after
// world.step returns, so a callback inside a step still sees the previous count. Tests that run a
// table in one world clear the log and destroy their objects in each case, so that no tween runs
// on into the next.
class TweenCallbacks : public TweenWorld {
 protected:
  // Logs every callback of `t` into `log` as "start@N", "update@N", "complete@N".
  template <class T>
  void record(TweenOf<T>& t) {
    t.onStart([this] { log.push_back("start@" + std::to_string(stepped + 1)); })
        .onUpdate([this] { log.push_back("update@" + std::to_string(stepped + 1)); })
        .onComplete([this] { log.push_back("complete@" + std::to_string(stepped + 1)); });
  }
  // rfind with start position 0 can match at the very beginning only, so this is a "starts with"
  // test: "update" counts both "update@6" and "update@36".
  int count(const std::string& prefix) const {
    int n = 0;
    for (const auto& e : log) n += e.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  std::vector<std::string> log;
};

TEST_F(TweenCallbacks, StartThenEveryUpdateThenCompleteOnce) {
  Object& o = world.createObject("o");
  auto t = tweenMove(o, {2.0f, 0.0f, 0.0f}, 0.5f).delay(0.1f);
  record(t);
  glm::vec3 seenAtComplete{0.0f};
  glm::vec3 lastUpdateValue{0.0f};
  // The expected counts depend on how handlers combine. This one takes the value and must run
  // beside the plain onUpdate from record(), or the log would lack its 31 updates. The onComplete
  // below must replace the one from record(), or "complete" would be logged twice.
  t.onUpdate([&](const glm::vec3& v) { lastUpdateValue = v; });
  t.onComplete([&] {
    log.push_back("complete@" + std::to_string(stepped + 1));
    // Reading the position inside the callback shows that the end value was written before
    // onComplete ran. Reading it after the steps could not tell the two orders apart.
    seenAtComplete = o.transform().position();
  });
  // The tween is over after 36 steps. The other 64 would show up in the counts if it went on
  // calling back.
  step(100);

  // The delay lasts 6 frames, the run 30 more: 31 steps with an update each.
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), "start@6");
  EXPECT_EQ(log[1], "update@6");
  // The entry before the last is the final update, which shares step 36 with the completion and
  // must come ahead of it.
  EXPECT_EQ(log[log.size() - 2], "update@36");
  EXPECT_EQ(log.back(), "complete@36");
  EXPECT_EQ(count("start"), 1);
  EXPECT_EQ(count("update"), 31);
  EXPECT_EQ(count("complete"), 1);
  EXPECT_EQ(seenAtComplete, glm::vec3(2.0f, 0.0f, 0.0f)) << "completed before the end value";
  EXPECT_EQ(lastUpdateValue, glm::vec3(2.0f, 0.0f, 0.0f));
}

struct KillCase {
  const char* name;
  int killAfterSteps;  // 0: before the first step
  // Passed to kill(): true jumps to the end value and runs onComplete, false leaves the object
  // where it is.
  bool complete;
  // Completing a tween that has not started yet still runs onStart first, so this is false only
  // when such a tween is dropped.
  bool expectStart;
  bool expectComplete;
  bool expectAtEnd;
};

TEST_F(TweenCallbacks, KillWithAndWithoutComplete) {
  const KillCase cases[] = {
      {"mid-way, dropped", 10, false, true, false, false},
      {"mid-way, completed", 10, true, true, true, true},
      {"before start, dropped", 0, false, false, false, false},
      {"before start, completed", 0, true, true, true, true},
  };
  for (const KillCase& c : cases) {
    log.clear();
    Object& o = world.createObject("o");
    auto t = tweenMove(o, {5.0f, 0.0f, 0.0f}, 1.0f).id("door");
    record(t);
    step(c.killAfterSteps);
    // Taken after the steps and before the kill, so a dropped tween is compared with the place its
    // last step left it, not with the origin.
    const float before = o.transform().position().x;
    // The checks below follow without a step, so the kill has to take full effect before it
    // returns: state, id lookup, callbacks and position.
    t.kill(c.complete);
    EXPECT_TRUE(t.finished()) << c.name;
    EXPECT_FALSE(tweens().isTweening("door")) << c.name;
    EXPECT_EQ(count("start"), c.expectStart ? 1 : 0) << c.name;
    EXPECT_EQ(count("complete"), c.expectComplete ? 1 : 0) << c.name;
    if (c.expectAtEnd) {
      EXPECT_EQ(o.transform().position().x, 5.0f) << c.name;
    } else {
      EXPECT_EQ(o.transform().position().x, before) << c.name;
    }
    const auto callbacks = log.size();
    const float after = o.transform().position().x;
    // More than the 60 frames the whole tween lasts, so one that survived the kill would have time
    // to move and complete.
    step(70);
    EXPECT_EQ(log.size(), callbacks) << c.name << ": callbacks after the kill";
    EXPECT_EQ(o.transform().position().x, after) << c.name << ": moved after the kill";
    t.kill(true);  // killing a finished tween does nothing
    EXPECT_EQ(log.size(), callbacks) << c.name;
    world.destroy(o);
    step();
  }
}

TEST_F(TweenCallbacks, KillByIdEndsOnlyThatTag) {
  Object& o = world.createObject("o");
  auto a = tweenMove(o, {1.0f, 0.0f, 0.0f}, 1.0f).id("swing");
  auto b = tweenScale(o, 3.0f, 1.0f).id("swing");
  // On the same object as the two "swing" tweens, so a kill that went by target instead of by id
  // would be caught here.
  auto other = tweenLocalRotate(o, glm::vec3(0.0f, 90.0f, 0.0f), 1.0f).id("other");
  int completes = 0;
  a.onComplete([&] { ++completes; });
  b.onComplete([&] { ++completes; });
  step(5);
  tweens().kill("swing", true);
  EXPECT_EQ(completes, 2);
  EXPECT_EQ(o.transform().position().x, 1.0f);
  EXPECT_EQ(o.transform().localScale(), glm::vec3(3.0f));
  EXPECT_TRUE(a.finished());
  EXPECT_TRUE(b.finished());
  EXPECT_FALSE(other.finished());
  EXPECT_TRUE(tweens().isTweening("other"));
}

TEST_F(TweenCallbacks, KillingInsideCallbacksIsSafe) {
  Object& o = world.createObject("o");
  int selfUpdates = 0;
  int selfCompletes = 0;
  Tween self = tweenMove(o, {1.0f, 0.0f, 0.0f}, 1.0f);
  self.onUpdate([&] {
    // The third update kills without completing, so the count stays at 3 and onComplete must not
    // run.
    if (++selfUpdates == 3) self.kill();
  });
  self.onComplete([&] { ++selfCompletes; });

  // One tween kills a later one from its callback; the later one must not run again.
  Object& p = world.createObject("p");
  int victimUpdates = 0;
  // Declared ahead of the killer, whose callback captures it by reference, and filled in below.
  // The handle is null until then, which does no harm as no step runs in between.
  Tween victim;
  // Older tweens run first in a step. The killer sees 0 and 1 in steps 1 and 2, each time before
  // the victim adds one. In step 3 it sees 2 and kills, so the victim loses its turn in that same
  // step.
  auto killer = tweenScale(p, 2.0f, 1.0f).onUpdate([&] {
    if (victimUpdates == 2) victim.kill();
  });
  victim = tweenLocalMove(p, {0.0f, 9.0f, 0.0f}, 1.0f).onUpdate([&] { ++victimUpdates; });

  // A tween that completes itself from its own update ends at once, completing once.
  Object& q = world.createObject("q");
  int finisherCompletes = 0;
  Tween finisher = tweenMove(q, {0.0f, 0.0f, 4.0f}, 1.0f);
  finisher.onUpdate([&] { finisher.kill(true); });
  finisher.onComplete([&] { ++finisherCompletes; });

  step(120);
  EXPECT_EQ(selfUpdates, 3);
  EXPECT_EQ(selfCompletes, 0);
  EXPECT_EQ(victimUpdates, 2);
  EXPECT_TRUE(killer.finished());
  EXPECT_EQ(finisherCompletes, 1);
  EXPECT_EQ(q.transform().position().z, 4.0f);
  // All the tweens here last 1 s, so after 120 steps the system must hold none of them, whether
  // they were killed or ran out.
  EXPECT_EQ(tweens().activeCount(), 0u);
}

// Owns a float that a value tween drives.
class Gauge : public Component {
 public:
  float level = 0.0f;
};

// InOwnUpdate destroys the object from a tween callback in the middle of a step. The others do it
// between two steps.
enum class Goes { DestroyObject, DestroyComponent, DestroyParent, DestroyImmediately, InOwnUpdate };

struct DeathCase {
  const char* name;
  Goes how;
};

TEST_F(TweenCallbacks, TargetDestroyedMidTweenEndsItSilently) {
  const DeathCase cases[] = {
      {"object destroyed", Goes::DestroyObject},
      {"component destroyed", Goes::DestroyComponent},
      {"parent destroyed", Goes::DestroyParent},
      {"object destroyed at once", Goes::DestroyImmediately},
      {"destroyed by its own update", Goes::InOwnUpdate},
  };
  for (const DeathCase& c : cases) {
    log.clear();
    Object& parent = world.createObject("parent");
    // Tells the cleanup whether the parent still exists, since one case destroys it and a plain
    // reference would then dangle.
    const Ref<Object> parentRef(&parent);
    Object& o = world.createObject("child", &parent);
    Gauge& g = o.add<Gauge>();
    auto move = tweenMove(o, {4.0f, 0.0f, 0.0f}, 1.0f);
    // Bound to the component, while `move` is bound to the object. Only this pairing can show that
    // losing the component ends one tween and spares the other.
    auto level = tweenField(g, &g.level, 1.0f, 1.0f).id("dies");
    record(level);
    int moveUpdates = 0;
    int moveCompletes = 0;
    move.onUpdate([&] {
      // Nine steps run before the switch, so the tenth update falls in the single step after it.
      if (++moveUpdates == 10 && c.how == Goes::InOwnUpdate) world.destroy(o);
    });
    move.onComplete([&] { ++moveCompletes; });
    step(9);
    const auto callbacksBefore = log.size();
    switch (c.how) {
      case Goes::DestroyObject:
        world.destroy(o);
        break;
      case Goes::DestroyComponent:
        world.destroy(g);
        break;
      case Goes::DestroyParent:
        world.destroy(parent);
        break;
      case Goes::DestroyImmediately:
        world.destroyImmediate(o);
        break;
      case Goes::InOwnUpdate:
        break;
    }
    step();
    // The component alone going leaves the object's own tween running.
    EXPECT_EQ(move.isActive(), c.how == Goes::DestroyComponent) << c.name;
    step(120);
    // In the last case the move tween, being older, runs first in the killing step.
    EXPECT_EQ(log.size(), callbacksBefore) << c.name << ": a callback ran after death";
    EXPECT_FALSE(tweens().isTweening("dies")) << c.name;
    EXPECT_TRUE(level.finished()) << c.name;
    EXPECT_EQ(moveCompletes, c.how == Goes::DestroyComponent ? 1 : 0) << c.name;
    if (Object* p = parentRef.get()) world.destroy(*p);
    step();
  }
}

TEST_F(TweenCallbacks, TweeningAGoneTargetGivesANullTween) {
  Object& o = world.createObject("o");
  world.destroy(o);  // requested, not yet gone
  // The object can still be reached, but a tween on it is refused. The chained onComplete must
  // therefore accept a null tween, and its FAIL() catches any later call.
  auto t = tweenMove(o, {1.0f, 0.0f, 0.0f}, 1.0f).onComplete([] { FAIL(); });
  EXPECT_TRUE(t.isNull());
  // A null tween counts as finished, so code that polls finished() does not wait for it forever.
  EXPECT_TRUE(t.finished());
  step(80);
}

}  // namespace
}  // namespace eng
