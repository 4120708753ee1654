// Bodies follow their components: dynamic poses come back to the transform, moved
// transforms go into the physics world, and component changes rebuild the body.
#include <glm/gtc/quaternion.hpp>

#include "bridge_fixture.h"

namespace eng::test {
namespace {

// Checks that objects and the bodies made for their colliders agree: a test changes a component or
// transform, steps the world, then reads the transform, the physics world or both. The case
// structs feed the parameterised tests; BridgeTest supplies the world and the object builders. A
// rebuild gives a collider another body id, so ids are fetched again through body() after a
// change. Frames last 1/60 s but a physics step 0.02 s, so one frame may hold no step and run() is
// given two or more.
struct FallCase {
  const char* name;
  glm::vec3 center;  // collider centre in the object's frame
  glm::vec3 scale;   // object scale
  float restY;       // expected transform y at rest on the floor
};

class FallTest : public BridgeTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(FallTest, DynamicBoxFallsOntoFloorAndItsTransformFollows) {
  const FallCase& c = GetParam();
  floor();
  Object& crate = world.createObject("Crate");
  crate.transform().setPosition({0, 5, 0});
  crate.transform().setLocalScale(c.scale);
  crate.add<Collider>().setBox(glm::vec3(1.0f), c.center);
  crate.add<RigidBody>().setFreezeRotation(glm::bvec3(true));
  ContactLog& log = crate.add<ContactLog>();

  // Two frames are 0.033 s, enough for one physics step, in which gravity moves the box only about
  // 4 mm.
  run(2);
  EXPECT_NEAR(crate.transform().position().y, 5.0f, 0.02f) << "the body starts where the object is";
  // After 20 frames, a third of a second, free fall has covered about 0.5 m of the 4.5 m or more
  // down to the floor, so no collision may be logged yet.
  run(18);
  const float afterFall = crate.transform().position().y;
  EXPECT_LT(afterFall, 5.0f - 0.1f) << "the transform follows the falling body";
  EXPECT_TRUE(log.collisions.empty());

  run(180);
  EXPECT_NEAR(crate.transform().position().y, c.restY, 0.03f);
  EXPECT_NEAR(crate.transform().position().x, 0.0f, 1e-3f);
  ASSERT_EQ(log.collisions.size(), 1u) << "one landing, not one entry per resting step";
  EXPECT_EQ(log.collisions[0], "Floor");
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, FallTest,
    ::testing::Values(FallCase{"centred", {0, 0, 0}, {1, 1, 1}, 0.5f},
                      // The box hangs 0.5 m above its origin: the origin rests at 0.
                      FallCase{"raised_centre", {0, 0.5f, 0}, {1, 1, 1}, 0.0f},
                      // Scaled twice as tall, centre scaled with it.
                      FallCase{"scaled", {0, 0.5f, 0}, {1, 2, 1}, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeTest, GameMovingADynamicTransformTeleportsItsBody) {
  Object& ball = world.createObject("Ball");
  ball.add<Collider>().setSphere(0.25f);
  RigidBody& rb = ball.add<RigidBody>();
  rb.setUseGravity(false);
  run(3);
  ball.transform().setPosition({10, 2, -4});
  run(2);
  EXPECT_NEAR(glm::distance(ball.transform().position(), glm::vec3(10, 2, -4)), 0.0f, 1e-3f)
      << "the body went where the transform was put, instead of pulling it back";
  // The body is compared as well, since a right transform alone would not show that the physics
  // side moved.
  EXPECT_NEAR(
      glm::distance(physics.physics().position(ball.get<Collider>()->body()), glm::vec3(10, 2, -4)),
      0.0f, 1e-3f);
}

struct MotionCase {
  const char* name;
  bool useGravity;
  glm::vec3 velocity;  // set once at the start
  glm::bvec3 freezePosition;
  glm::vec3 expectedAfterOneSecond;
};

class RigidBodyMotionTest : public BridgeTest, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(RigidBodyMotionTest, VelocityGravityAndFrozenAxes) {
  const MotionCase& c = GetParam();
  Object& o = world.createObject("Mover");
  o.transform().setPosition({0, 10, 0});
  o.add<Collider>().setSphere(0.2f);
  RigidBody& rb = o.add<RigidBody>();
  rb.setUseGravity(c.useGravity);
  rb.setFreezePosition(c.freezePosition);
  rb.setVelocity(c.velocity);  // before the body exists: it starts with it
  run(60);
  const glm::vec3 p = o.transform().position();
  EXPECT_NEAR(p.x, c.expectedAfterOneSecond.x, 0.05f);
  // The height gets more slack because gravity is integrated in steps: 50 steps of 0.02 s that
  // update velocity before position fall 5.003 m, where the formula gives 4.905 m.
  EXPECT_NEAR(p.y, c.expectedAfterOneSecond.y, 0.15f);
  EXPECT_NEAR(p.z, c.expectedAfterOneSecond.z, 0.05f);
  // Gravity would keep changing the vertical speed, so it is compared only where gravity is off.
  if (!c.useGravity) {
    EXPECT_NEAR(rb.velocity().y, c.freezePosition.y ? 0.0f : c.velocity.y, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RigidBodyMotionTest,
    ::testing::Values(
        MotionCase{"floating_drift", false, {2, 0, 0}, glm::bvec3(false), {2, 10, 0}},
        // Free fall for 1 s: 10 - g / 2.
        MotionCase{"falls", true, {0, 0, 1}, glm::bvec3(false), {0, 10 - 4.905f, 1}},
        MotionCase{"frozen_height", true, {1, 3, 0}, glm::bvec3(false, true, false), {1, 10, 0}},
        MotionCase{"floating_rise", false, {0, 1, 0}, glm::bvec3(false), {0, 11, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeTest, KinematicBodyReportsTheVelocityOfItsMoves) {
  Object& platform = kinematicBox("Platform", {0, 1, 0});
  run(2);
  // One move per 0.02 s step; with 1/60 s frames some steps would see two moves and the speed
  // derived from them would jump.
  for (int i = 0; i < 30; ++i) {
    platform.transform().translate({0.05f, 0, 0});  // 0.05 m per physics step = 2.5 m/s
    world.step(0.02f);
  }
  EXPECT_NEAR(platform.get<RigidBody>()->velocity().x, 2.5f, 0.05f);
  EXPECT_EQ(physics.physics().motionType(platform.get<Collider>()->body()), MotionType::Kinematic);
}

TEST_F(BridgeTest, KinematicBodyPushesADynamicOne) {
  floor();
  // The pusher hangs 1 cm above the floor to stay clear of it. Its front face starts at x = -1.75
  // and 50 moves of 0.04 m carry it to 0.25, so a shoved crate has its centre at about 0.5 or
  // beyond.
  Object& pusher = kinematicBox("Pusher", {-2, 0.26f, 0});
  Object& crate = box("Crate", {0, 0.25f, 0}, glm::vec3(0.5f));
  crate.add<RigidBody>();
  run(5);
  for (int i = 0; i < 50; ++i) {
    pusher.transform().translate({0.04f, 0, 0});
    world.step(0.02f);
  }
  EXPECT_GT(crate.transform().position().x, 0.3f) << "the moving kinematic box shoved the crate";
}

// Takes one object through static, dynamic, kinematic and back to static by touching only its
// components. Each change is applied during the run(2) that follows it.
TEST_F(BridgeTest, MotionFollowsTheComponents) {
  Object& o = box("Thing", {0, 1, 0}, glm::vec3(1.0f));
  run(2);
  PhysicsWorld& pw = physics.physics();
  const BodyId first = o.get<Collider>()->body();
  EXPECT_EQ(pw.motionType(first), MotionType::Static);

  RigidBody& rb = o.add<RigidBody>();
  run(2);
  EXPECT_EQ(pw.motionType(o.get<Collider>()->body()), MotionType::Dynamic);
  EXPECT_FALSE(pw.isValid(first)) << "the static body was replaced, not left behind";

  rb.setKinematic(true);
  run(2);
  EXPECT_EQ(pw.motionType(o.get<Collider>()->body()), MotionType::Kinematic);

  rb.setEnabled(false);
  run(2);
  EXPECT_EQ(pw.motionType(o.get<Collider>()->body()), MotionType::Static);
  EXPECT_EQ(pw.bodyCount(), 1u);
}

// The first collider added carries the dynamic body; the second gets a kinematic body of its own,
// placed from the transform. With the box at rest at y = 0.5 the sensor sits at 2.5.
TEST_F(BridgeTest, SecondColliderOfAMovingObjectFollowsItsTransform) {
  floor();
  Object& crate = world.createObject("Crate");
  crate.transform().setPosition({0, 3, 0});
  crate.add<Collider>().setBox(glm::vec3(1.0f));
  Collider& sensor = crate.add<Collider>();
  sensor.setSphere(1.0f, {0, 2, 0});
  sensor.setTrigger(true);
  crate.add<RigidBody>().setFreezeRotation(glm::bvec3(true));
  run(120);
  PhysicsWorld& pw = physics.physics();
  EXPECT_EQ(pw.motionType(crate.get<Collider>()->body()), MotionType::Dynamic);
  EXPECT_EQ(pw.motionType(sensor.body()), MotionType::Kinematic);
  EXPECT_NEAR(pw.position(sensor.body()).y, crate.transform().position().y + 2.0f, 0.05f);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
}

// No step runs between the edits and the queries, so a ray has to meet the new shape without
// waiting for one. The faces lie at half the size: x = 0.5 for size 1, x = 2 for size 4.
TEST_F(BridgeTest, ChangingTheShapeRebuildsTheBody) {
  Object& o = box("Pillar", {0, 0, 0}, glm::vec3(1.0f));
  const glm::vec3 from(3, 0, 0), to(-3, 0, 0);
  RayHit hit;
  ASSERT_EQ(physics.raycast(from, to, kAllLayers, &hit), &o);
  EXPECT_NEAR(hit.point.x, 0.5f, 1e-3f);
  o.get<Collider>()->setBox(glm::vec3(4.0f));
  ASSERT_EQ(physics.raycast(from, to, kAllLayers, &hit), &o);
  EXPECT_NEAR(hit.point.x, 2.0f, 1e-3f);
  EXPECT_EQ(physics.physics().bodyCount(), 1u);
}

TEST_F(BridgeTest, MeshColliderUnderADynamicBodyIsRefusedAndLogged) {
  Object& o = world.createObject("Rock");
  o.add<Collider>().setMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
  o.add<RigidBody>();
  run(2);
  EXPECT_TRUE(o.get<Collider>()->body().isNull());
  EXPECT_GE(Log::countAt(LogLevel::Error), 1u);
  o.get<RigidBody>()->setKinematic(true);
  run(2);
  EXPECT_FALSE(o.get<Collider>()->body().isNull()) << "a kinematic mesh is fine";
}

TEST_F(BridgeTest, LayerChangeMovesTheBody) {
  Object& o = box("Guard", {0, 0, 0}, glm::vec3(1.0f));
  const std::uint32_t enemy = physics.layerMask({"Enemy"});
  EXPECT_EQ(physics.raycast({-3, 0, 0}, {3, 0, 0}, enemy), nullptr);
  o.setLayer(static_cast<int>(testlayers::kEnemy));
  EXPECT_EQ(physics.raycast({-3, 0, 0}, {3, 0, 0}, enemy), &o);
  run(2);
  EXPECT_EQ(physics.physics().layer(o.get<Collider>()->body()), testlayers::kEnemy);
}

TEST_F(BridgeTest, LayerOutOfRangeIsLoggedAndUsesDefault) {
  Object& o = box("Odd", {0, 0, 0}, glm::vec3(1.0f));
  // Layer masks have 32 bits, one per layer, so layer 40 has no bit to stand for it.
  o.setLayer(40);
  run(2);
  EXPECT_EQ(physics.physics().layer(o.get<Collider>()->body()), PhysicsLayers::kDefault);
  EXPECT_GE(Log::countAt(LogLevel::Warning), 1u);
}

}  // namespace
}  // namespace eng::test
