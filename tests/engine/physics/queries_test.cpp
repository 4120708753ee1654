#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "physics_test_helpers.h"
#include "support/quiet_log.h"
#include "support/test_layers.h"

namespace eng {
namespace {

using test::dynamicBox;
using test::kStep;
using test::staticBox;

constexpr std::uint32_t kObstacleBit = layerBit(PhysicsLayers::kObstacle);
constexpr std::uint32_t kDefaultBit = layerBit(PhysicsLayers::kDefault);
constexpr std::uint32_t kEnemyBit = layerBit(testlayers::kEnemy);

// Along +x: an obstacle wall at x = 2, a trigger at x = 3, a default wall at x = 4.
class RayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BodyDef near = staticBox({2, 0, 0}, {0.1f, 1, 1}, PhysicsLayers::kObstacle);
    near.userData = 11;
    obstacle = world.createBody(near);
    BodyDef t = staticBox({3, 0, 0}, {0.1f, 1, 1}, PhysicsLayers::kObstacle);
    t.isTrigger = true;
    trigger = world.createBody(t);
    wall = world.createBody(staticBox({4, 0, 0}, {0.1f, 1, 1}, PhysicsLayers::kDefault));
  }
  QuietLog quiet_;
  PhysicsWorld world;
  BodyId obstacle, trigger, wall;
};

TEST_F(RayTest, ClosestHitOnlyAmongMaskedLayers) {
  struct Case {
    const char* name;
    std::uint32_t mask;
    TriggerQuery triggers;
    bool hit;
    float x;  // where the ray meets the hit body's near face
  };
  const Case cases[] = {
      {"obstacles", kObstacleBit, TriggerQuery::Ignore, true, 1.9f},
      {"default only", kDefaultBit, TriggerQuery::Ignore, true, 3.9f},
      {"everything", kAllLayers, TriggerQuery::Ignore, true, 1.9f},
      {"a layer with nothing on it", kEnemyBit, TriggerQuery::Ignore, false, 0},
      {"nothing", 0u, TriggerQuery::Ignore, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RayHit hit = world.rayCast({0, 0, 0}, {8, 0, 0}, c.mask, c.triggers);
    EXPECT_EQ(hit.hit, c.hit);
    if (!c.hit) continue;
    EXPECT_NEAR(hit.point.x, c.x, 1e-4f);
    EXPECT_NEAR(hit.fraction, c.x / 8.0f, 1e-5f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);
    EXPECT_NE(layerBit(world.layer(hit.body)) & c.mask, 0u);
  }
  EXPECT_EQ(world.rayCast({0, 0, 0}, {8, 0, 0}, kObstacleBit).userData, 11u);
}

TEST_F(RayTest, TriggersAreSkippedUnlessAskedFor) {
  // Start past the obstacle so the trigger is the first thing on the ray.
  const glm::vec3 from(2.5f, 0, 0), to(8, 0, 0);
  EXPECT_EQ(world.rayCast(from, to, kObstacleBit).hit, false);
  const RayHit withTriggers = world.rayCast(from, to, kObstacleBit, TriggerQuery::Include);
  ASSERT_TRUE(withTriggers.hit);
  EXPECT_EQ(withTriggers.body, trigger);
}

TEST_F(RayTest, AllHitsComeNearestFirstOncePerBody) {
  // A closed mesh box is crossed twice (in and out); it must be listed once.
  const BodyId mesh = world.createBody(test::meshBox({6, 0, 0}, glm::vec3(0.5f)));
  std::vector<RayHit> hits{RayHit{}};  // stale content must be cleared
  world.rayCastAll({0, 0, 0}, {8, 0, 0}, kAllLayers, hits, TriggerQuery::Include);
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0].body, obstacle);
  EXPECT_EQ(hits[1].body, trigger);
  EXPECT_EQ(hits[2].body, wall);
  EXPECT_EQ(hits[3].body, mesh);
  EXPECT_NEAR(hits[3].point.x, 5.5f, 1e-4f);
  EXPECT_NEAR(hits[3].normal.x, -1.0f, 1e-4f);

  world.rayCastAll({0, 0, 0}, {8, 0, 0}, kObstacleBit, hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].body, obstacle);
}

TEST_F(RayTest, RaysSeeBodiesWhereTheyAreNow) {
  // Moved without a step in between, and moved by a step: both must be found
  // at the new place and no longer at the old one.
  BodyDef k = staticBox({0, 5, 0}, glm::vec3(0.5f), testlayers::kEnemy);
  k.motion = MotionType::Kinematic;
  const BodyId guard = world.createBody(k);
  world.setPose(guard, {0, 10, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(world.rayCast({-5, 10, 0}, {5, 10, 0}, kEnemyBit).body, guard);
  EXPECT_FALSE(world.rayCast({-5, 5, 0}, {5, 5, 0}, kEnemyBit).hit);

  world.setGravity({0, 0, 0});
  BodyDef fast = dynamicBox({0, -10, 0}, glm::vec3(0.25f));
  fast.layer = testlayers::kEnemy;
  fast.linearVelocity = {0, 0, 100};  // 2 m per step
  const BodyId shot = world.createBody(fast);
  world.step(kStep);
  EXPECT_EQ(world.rayCast({-5, -10, 2}, {5, -10, 2}, kEnemyBit).body, shot);
  EXPECT_FALSE(world.rayCast({-5, -10, 0}, {5, -10, 0}, kEnemyBit).hit);
}

// A ball bouncing off a wall ends its step away from where the step predicted
// it would go: it must be found where it ended.
TEST_F(RayTest, RaysFindABodyWhereItsBounceLeftIt) {
  world.setGravity({0, 0, 0});
  BodyDef wallDef = staticBox({1.2f, -20, 0}, {0.1f, 1, 1}, testlayers::kEnemy);
  wallDef.restitution = 1;
  world.createBody(wallDef);
  BodyDef ballDef;
  ballDef.shape = ShapeDef::sphere(0.1f);
  ballDef.motion = MotionType::Dynamic;
  ballDef.position = {0, -20, 0};
  ballDef.linearVelocity = {50, 0, 0};  // 1 m per step
  ballDef.restitution = 1;
  ballDef.layer = testlayers::kEnemy;
  const BodyId ball = world.createBody(ballDef);
  world.step(kStep);
  world.step(kStep);
  ASSERT_LT(world.linearVelocity(ball).x, 0.0f);  // it did bounce
  const glm::vec3 at = world.position(ball);
  EXPECT_EQ(world.rayCast(at - glm::vec3(0, 0, 5), at + glm::vec3(0, 0, 5), kEnemyBit).body, ball);
}

TEST_F(RayTest, DegenerateRaysHitNothing) {
  EXPECT_FALSE(world.rayCast({1, 0, 0}, {1, 0, 0}, kAllLayers).hit);
  EXPECT_FALSE(world.rayCast({0, std::nanf(""), 0}, {8, 0, 0}, kAllLayers).hit);
}

TEST_F(RayTest, SweepIgnoresItselfAndMeetsTheFirstOpposingSurface) {
  BodyDef k;
  k.shape = ShapeDef::capsule(0.3f, 1.8f);
  k.motion = MotionType::Kinematic;
  k.layer = testlayers::kPlayer;
  const BodyId player = world.createBody(k);
  const RayHit ahead = world.sweepBody(player, {0, 0, 0}, {8, 0, 0}, kAllLayers);
  ASSERT_TRUE(ahead.hit);
  EXPECT_EQ(ahead.body, obstacle);
  EXPECT_NEAR(ahead.fraction * 8.0f, 1.9f - 0.3f, 1e-3f);
  EXPECT_NEAR(ahead.normal.x, -1.0f, 1e-3f);
  // Moving away from a surface it touches, or grazes a hair inside, is not
  // blocked by it.
  EXPECT_FALSE(world.sweepBody(player, {1.6f, 0, 0}, {0, 0, 0}, kAllLayers).hit);
  EXPECT_FALSE(world.sweepBody(player, {1.6005f, 0, 0}, {0, 0, 0}, kAllLayers).hit);
  EXPECT_FALSE(world.sweepBody(player, {1.6005f, 0, 0}, {1.6005f, 0, 3}, kAllLayers).hit);

  const BodyId mesh = world.createBody(test::meshBox({0, -5, 0}, glm::vec3(1)));
  EXPECT_FALSE(world.sweepBody(mesh, {0, -5, 0}, {8, -5, 0}, kAllLayers).hit);
}

}  // namespace
}  // namespace eng
