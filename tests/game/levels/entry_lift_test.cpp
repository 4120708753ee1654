#include <gtest/gtest.h>

#include "engine/assets/stage_description.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/levels/stage_objects.h"
#include "support/quiet_log.h"

namespace {

// The entry lift built as a stage load builds it: it starts 5 m down, rises to the floor
// in 2 s and then slides its doors open in 1 s.
TEST(EntryLiftTest, RisesIntoPlaceThenOpensItsDoors) {
  const QuietLog quiet;
  eng::World world;
  world.makeCurrent();
  eng::Object& spawn = world.createObject("SpawnPoint");
  spawn.transform().setPosition({3, 0, 4});
  BuildEntryLift(spawn, eng::StageObject{});
  DoorStart* lift = spawn.get<DoorStart>();
  ASSERT_NE(lift, nullptr);
  ASSERT_TRUE(lift->Door && lift->DoorL && lift->DoorR)
      << "its parts are in place before it starts";
  EXPECT_FLOAT_EQ(lift->Door->transform().position().y, -5.0f);
  const float closedL = lift->DoorL->transform().localPosition().x;
  for (int i = 0; i < 118; ++i) world.step(1.0f / 60);
  EXPECT_LT(lift->Door->transform().position().y, 0.0f) << "still rising";
  EXPECT_FLOAT_EQ(lift->DoorL->transform().localPosition().x, closedL)
      << "the doors wait for the rise";
  for (int i = 0; i < 3; ++i) world.step(1.0f / 60);
  EXPECT_NEAR(lift->Door->transform().position().y, 0.0f, 1e-4f);
  for (int i = 0; i < 62; ++i) world.step(1.0f / 60);
  EXPECT_NEAR(lift->DoorL->transform().localPosition().x, -2.1f, 1e-4f);
  EXPECT_NEAR(lift->DoorR->transform().localPosition().x, 2.1f, 1e-4f);
}

}  // namespace
