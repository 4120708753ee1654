#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/levels/stage_objects.h"
#include "support/quiet_log.h"

namespace {

constexpr float kStep = 1.0f / 60;

struct Platform {
  QuietLog quiet;
  eng::World world;
  eng::Object* platform = nullptr;
  eng::Object* hero = nullptr;
  eng::Object* guard = nullptr;
  Platform() {
    world.makeCurrent();
    platform = &world.createObject("RisingPlatform_1");
    platform->add<GameCompate>();
    hero = &world.createObject("Player");
    hero->setTag("Player");
    guard = &world.createObject("Guard_1");
    guard->setTag("Enemy");
  }
  float y() const { return platform->transform().position().y; }
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) world.step(kStep);
  }
};

// The hero's touch lifts it to 4.6 m in 1 s; 2 s after the touch it sinks to 1.3 m in 1 s.
TEST(RisingPlatformTest, RisesAtTheHerosTouchAndSinksBackTwoSecondsLater) {
  Platform p;
  p.world.dispatchTriggerEnter(*p.platform, *p.hero);
  p.run(1.05f);
  EXPECT_NEAR(p.y(), 4.6f, 1e-3f);
  p.run(0.85f);
  EXPECT_NEAR(p.y(), 4.6f, 1e-3f) << "still up until 2 s after the touch";
  p.run(0.3f);
  EXPECT_LT(p.y(), 4.6f) << "sinking";
  EXPECT_GT(p.y(), 1.3f);
  p.run(1.0f);
  EXPECT_NEAR(p.y(), 1.3f, 1e-3f);
}

// Only the hero moves it: a guard walking over it leaves it where it is.
TEST(RisingPlatformTest, AGuardsTouchLeavesItAlone) {
  Platform p;
  p.world.dispatchTriggerEnter(*p.platform, *p.guard);
  p.world.dispatchCollisionEnter(*p.platform, *p.guard);
  p.run(1.5f);
  EXPECT_FLOAT_EQ(p.y(), 0.0f);
}

}  // namespace
