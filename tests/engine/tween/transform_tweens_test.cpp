// What each kind of tween writes, and relative, from and loop options.
#include "engine/tween/transform_tweens.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/transform.h"
#include "engine/tween/value_tweens.h"
#include "tween_fixture.h"

namespace eng {
namespace {

using tween_test::TweenWorld;

// The base fixture supplies `world`, `step` and `stepUntil`. A step is one frame of 1/60 s, so 30
// steps cover a tween of 0.5 s.
class TransformTweens : public TweenWorld {};

// The dot product of two unit quaternions is the cosine of half the angle between them: headings 0
// and 90 give 0.7071, so 2 * 45 = 90 degrees. The absolute value treats q and -q as the same
// orientation, and the min keeps rounding above 1 from turning acos into NaN.
float angleBetween(const glm::quat& a, const glm::quat& b) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

TEST_F(TransformTweens, WorldAndLocalMovesUnderAMovedParent) {
  Object& parent = world.createObject("parent");
  parent.transform().setPosition({10.0f, 0.0f, 0.0f});
  parent.transform().setLocalScale(glm::vec3(2.0f));
  Object& a = world.createObject("a", &parent);
  Object& b = world.createObject("b", &parent);
  tweenMove(a, {1.0f, 0.0f, 0.0f}, 0.5f);       // world target
  tweenLocalMove(b, {1.0f, 0.0f, 0.0f}, 0.5f);  // parent-relative target
  step(30);
  // The parent sits at x = 10 with scale 2, so world x = 1 means a local x of (1 - 10) / 2 = -4.5.
  // The tolerance allows for that conversion; the local move below has none and must be exact.
  EXPECT_NEAR(a.transform().position().x, 1.0f, 1e-5f);
  EXPECT_EQ(b.transform().localPosition(), glm::vec3(1.0f, 0.0f, 0.0f));
  // Local x = 1 under the same parent is 10 + 2 * 1 = 12 in the world.
  EXPECT_NEAR(b.transform().position().x, 12.0f, 1e-5f);
}

TEST_F(TransformTweens, RotationTurnsTheShortWay) {
  // From heading 350 to heading 10 is a 20 degree turn through 0, not 340 through 180,
  // whichever of its two quaternions the start orientation happens to be stored as.
  for (const float sign : {1.0f, -1.0f}) {
    Object& o = world.createObject("o");
    o.transform().setRotation(sign * quatFromEuler({0.0f, 350.0f, 0.0f}));
    float largestStep = 0.0f;
    // Seeded with the start orientation, so the first update is measured as well.
    glm::quat previous = o.transform().rotation();
    auto t = tweenRotate(o, glm::vec3(0.0f, 10.0f, 0.0f), 0.5f)
                 .ease(Ease::Linear)
                 .onUpdate([&](const glm::quat& q) {
                   largestStep = std::max(largestStep, angleBetween(previous, q));
                   previous = q;
                 });
    step(15);
    EXPECT_NEAR(o.transform().forward().x, 0.0f, 1e-4f) << sign;  // heading 0 halfway
    // Forward x is also 0 at heading 180, so the sign of z is what rules out the long way round.
    EXPECT_GT(o.transform().forward().z, 0.99f) << sign;
    step(15);
    EXPECT_TRUE(t.finished());
    EXPECT_LT(angleBetween(o.transform().rotation(), quatFromEuler({0.0f, 10.0f, 0.0f})), 1e-3f);
    // 20 degrees over 30 linear steps is about 0.67 per step; the long way would need 340 / 30,
    // about 11.3.
    EXPECT_LT(largestStep, 20.0f / 30.0f + 0.01f) << sign;
    // Removes the object before the next sign creates another with the same name.
    world.destroy(o);
  }
}

TEST_F(TransformTweens, WorldRotationUnderARotatedParentAndLocalRotation) {
  Object& parent = world.createObject("parent");
  parent.transform().setEulerAngles({0.0f, 90.0f, 0.0f});
  Object& a = world.createObject("a", &parent);
  Object& b = world.createObject("b", &parent);
  const glm::quat target = quatFromEuler({30.0f, 45.0f, 0.0f});
  // OutBack swings past the target on the way, yet has to end on it.
  tweenRotate(a, target, 0.25f).ease(Ease::OutBack);
  tweenLocalRotate(b, target, 0.25f).ease(Ease::InOutSine);
  step(15);
  EXPECT_LT(angleBetween(a.transform().rotation(), target), 1e-3f);
  EXPECT_LT(angleBetween(b.transform().localRotation(), target), 1e-3f);
  // The parent is turned by 90 degrees, so b's world rotation lies 90 degrees from the target. It
  // would be near 0 if the local target had been applied in world space.
  EXPECT_GT(angleBetween(b.transform().rotation(), target), 45.0f) << "local was taken as world";
}

TEST_F(TransformTweens, ScaleUniformAndPerAxis) {
  Object& a = world.createObject("a");
  Object& b = world.createObject("b");
  tweenScale(a, 0.0f, 0.5f);
  tweenScale(b, {1.0f, 3.0f, 0.5f}, 0.5f).ease(Ease::OutBounce);
  step(30);
  // Compared exactly: the last step has to leave the target value itself, with no rounding left
  // over.
  EXPECT_EQ(a.transform().localScale(), glm::vec3(0.0f));
  EXPECT_EQ(b.transform().localScale(), glm::vec3(1.0f, 3.0f, 0.5f));
}

TEST_F(TransformTweens, RelativeAddsToTheValueAtStartNotAtCreation) {
  Object& o = world.createObject("o");
  o.transform().setPosition({1.0f, 1.0f, 1.0f});
  // The offset is added when the delay ends, not here. The move below makes the start (5, 1, 1),
  // so the end is (5, 3, 1); a start taken at creation would have given x = 1.
  auto up = tweenMove(o, {0.0f, 2.0f, 0.0f}, 0.5f).relative().delay(0.5f);
  o.transform().setPosition({5.0f, 1.0f, 1.0f});  // moved before the tween starts
  // 60 steps are 0.5 s of delay plus 0.5 s of motion.
  step(60);
  EXPECT_TRUE(up.finished());
  EXPECT_EQ(o.transform().position(), glm::vec3(5.0f, 3.0f, 1.0f));

  Object& turner = world.createObject("turner");
  turner.transform().setEulerAngles({0.0f, 30.0f, 0.0f});
  // 30 degrees at the start plus 45 gives the heading of 75 checked below.
  tweenRotate(turner, glm::vec3(0.0f, 45.0f, 0.0f), 0.25f).relative();
  step(15);
  EXPECT_LT(angleBetween(turner.transform().rotation(), quatFromEuler({0.0f, 75.0f, 0.0f})), 1e-3f);
}

TEST_F(TransformTweens, FromPutsTheTargetAtTheStartAtOnceAndEndsWhereItWas) {
  Object& o = world.createObject("o");
  o.transform().setPosition({2.0f, 0.0f, 0.0f});
  // With from, the object jumps to -3 in this very call, before any step and despite the delay. It
  // then travels back to the 2 it held before.
  auto t = tweenMove(o, {0.0f, 0.0f, 0.0f}, 0.5f).from({-3.0f, 0.0f, 0.0f}).delay(0.25f);
  EXPECT_EQ(o.transform().position(), glm::vec3(-3.0f, 0.0f, 0.0f));
  // 14 steps are about 0.233 s, just short of the 0.25 s delay.
  step(14);
  EXPECT_EQ(o.transform().position(), glm::vec3(-3.0f, 0.0f, 0.0f)) << "moved during the delay";
  // The 45 is 15 steps of delay plus 30 of motion.
  EXPECT_EQ(stepUntil([&] { return t.finished(); }), 45);
  EXPECT_EQ(o.transform().position(), glm::vec3(2.0f, 0.0f, 0.0f));

  Object& p = world.createObject("p");
  p.transform().setLocalScale(glm::vec3(1.0f));
  // Being relative, the from value is an offset: 1 + 0.5 = 1.5 at once. The end offset is 0, so
  // the scale returns to 1.
  tweenScale(p, 0.0f, 0.25f).relative().from(glm::vec3(0.5f));  // from 1.5 back to 1
  EXPECT_EQ(p.transform().localScale(), glm::vec3(1.5f));
  step(15);
  EXPECT_EQ(p.transform().localScale(), glm::vec3(1.0f));
}

// One cycle lasts 0.5 s, or 30 steps, so endStep is 30 times the number of loops.
struct LoopCase {
  const char* name;
  int loops;
  LoopMode mode;
  float halfwayX;   // x after half of the first cycle (linear ease)
  float cycleEndX;  // x just after the first cycle ended
  float finalX;
  int endStep;
};

TEST_F(TransformTweens, LoopsRestartOrYoyoAndCompleteOnceAfterTheLast) {
  // When the first cycle ends, Restart is already back at 0 for the next one, while Yoyo stands at
  // 10 and turns round. Restart still finishes on 10. Yoyo finishes on 0 after an even number of
  // cycles and on 10 after an odd one.
  const LoopCase cases[] = {
      {"restart x3", 3, LoopMode::Restart, 5.0f, 0.0f, 10.0f, 90},
      {"yoyo x2", 2, LoopMode::Yoyo, 5.0f, 10.0f, 0.0f, 60},
      {"yoyo x3", 3, LoopMode::Yoyo, 5.0f, 10.0f, 10.0f, 90},
  };
  for (const LoopCase& c : cases) {
    // A world of its own for each case, so its tween is the only one there and steps count from
    // zero.
    World w;
    Object& o = w.createObject("o");
    int completes = 0;
    int starts = 0;
    auto t = tweenMove(o, {10.0f, 0.0f, 0.0f}, 0.5f)
                 .ease(Ease::Linear)
                 .loops(c.loops, c.mode)
                 .onStart([&] { ++starts; })
                 .onComplete([&] { ++completes; });
    int endStep = -1;
    // Runs well past the latest end at 90, so a callback that fired again afterwards would be
    // counted.
    for (int i = 1; i <= 200; ++i) {
      w.step(tween_test::kFrame);
      if (i == 15) {
        EXPECT_NEAR(o.transform().position().x, c.halfwayX, 1e-3f) << c.name;
      }
      if (i == 30) {
        EXPECT_NEAR(o.transform().position().x, c.cycleEndX, 1e-3f) << c.name;
      }
      // Keeps only the first step at which the tween was finished.
      if (endStep < 0 && t.finished()) endStep = i;
    }
    EXPECT_EQ(endStep, c.endStep) << c.name;
    EXPECT_EQ(o.transform().position().x, c.finalX) << c.name;
    EXPECT_EQ(starts, 1) << c.name;
    EXPECT_EQ(completes, 1) << c.name;
  }
}

TEST_F(TransformTweens, EndlessLoopRunsUntilKilled) {
  Object& o = world.createObject("o");
  int completes = 0;
  auto t = tweenLocalRotate(o, glm::vec3(0.0f, 90.0f, 0.0f), 0.25f)
               .loops(-1, LoopMode::Yoyo)
               .onComplete([&] { ++completes; });
  // 600 steps are 10 s, or 40 cycles of 0.25 s, without completing once.
  step(600);
  EXPECT_TRUE(t.isPlaying());
  // Killing with true finishes the tween: it takes the end value and fires onComplete. After an
  // even number of yoyo cycles the object is back near its start, so the 90 degrees checked below
  // come from the kill.
  t.kill(true);
  EXPECT_EQ(completes, 1);
  EXPECT_LT(angleBetween(o.transform().localRotation(), quatFromEuler({0.0f, 90.0f, 0.0f})), 1e-3f);
}

class Panel : public Component {
 public:
  float alpha = 1.0f;
  glm::vec2 offset{0.0f};
  glm::vec4 tint{1.0f};
};

TEST_F(TransformTweens, ValueTweensOverEveryType) {
  Object& o = world.createObject("panel");
  Panel& panel = o.add<Panel>();
  float seenAlpha = -1.0f;
  // The callback receives the value written in the same step, which is why seenAlpha can be
  // compared exactly with the field halfway through.
  tweenField(panel, &panel.alpha, 0.0f, 0.5f).onUpdate([&](const float& a) { seenAlpha = a; });
  tweenField(panel, &panel.offset, glm::vec2(-150.0f, 0.0f), 0.5f).ease(Ease::OutExpo);
  // Works through a getter and a setter instead of a field pointer. The lambdas hold references,
  // so what they refer to has to outlive the tween.
  tweenValue(
      panel, [&] { return panel.tint; }, [&](const glm::vec4& c) { panel.tint = c; },
      glm::vec4(1.0f, 0.92f, 0.016f, 1.0f), 0.5f)
      .ease(Ease::InOutBounce);
  // A plain local, not part of any component; `o` is passed only as the object the tween belongs
  // to.
  float distance = 0.0f;
  tweenValue(
      o, [&] { return distance; }, [&](float d) { distance = d; }, 12.5f, 0.5f);
  step(15);
  EXPECT_GT(panel.alpha, 0.0f);
  EXPECT_LT(panel.alpha, 1.0f);
  EXPECT_EQ(seenAlpha, panel.alpha);
  step(15);
  // All four tweens last 0.5 s, so after 30 steps each must hold its exact end value, whatever its
  // type or curve.
  EXPECT_EQ(panel.alpha, 0.0f);
  EXPECT_EQ(panel.offset, glm::vec2(-150.0f, 0.0f));
  EXPECT_EQ(panel.tint, glm::vec4(1.0f, 0.92f, 0.016f, 1.0f));
  EXPECT_EQ(distance, 12.5f);
}

}  // namespace
}  // namespace eng
