#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "physics_test_helpers.h"
#include "support/quiet_log.h"

namespace eng {
namespace {

using test::addFloor;
using test::dynamicBox;
using test::kStep;
using test::staticBox;

class PhysicsWorldTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::clear(); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.step(kStep);
  }
  QuietLog quiet_;
  PhysicsWorld world;
};

TEST_F(PhysicsWorldTest, FallingBoxComesToRestOnTheFloorWithOneEntry) {
  const BodyId floor = addFloor(world);
  const BodyId box = world.createBody(dynamicBox({0, 3, 0}, glm::vec3(0.5f)));
  ASSERT_TRUE(world.isValid(box));
  std::size_t landings = 0;
  for (int i = 0; i < 200; ++i) {
    world.step(kStep);
    landings += test::countEntries(world, floor, box, false);
  }
  EXPECT_NEAR(world.position(box).y, 0.5f, 0.02f);
  EXPECT_NEAR(world.position(box).x, 0.0f, 1e-3f);
  EXPECT_LT(glm::length(world.linearVelocity(box)), 0.01f);
  EXPECT_EQ(landings, 1u);
}

TEST_F(PhysicsWorldTest, HandlesOfDestroyedBodiesReadInvalid) {
  EXPECT_FALSE(world.isValid(kNullBody));
  const BodyId a = world.createBody(staticBox({0, 0, 0}, glm::vec3(1)));
  BodyDef def = dynamicBox({5, 0, 0}, glm::vec3(1));
  def.userData = 77;
  const BodyId b = world.createBody(def);
  ASSERT_TRUE(world.isValid(a));
  ASSERT_TRUE(world.isValid(b));
  EXPECT_NE(a, b);
  EXPECT_EQ(world.userData(b), 77u);

  world.destroyBody(a);
  EXPECT_FALSE(world.isValid(a));
  EXPECT_TRUE(world.isValid(b));
  EXPECT_EQ(world.bodyCount(), 1u);

  // The freed slot is reused under a new generation; the old handle stays dead.
  const BodyId c = world.createBody(staticBox({0, 0, 0}, glm::vec3(1)));
  EXPECT_EQ(c.index, a.index);
  EXPECT_NE(c.generation, a.generation);
  EXPECT_FALSE(world.isValid(a));
  EXPECT_TRUE(world.isValid(c));

  // A stale handle touches nothing: not the new body in its old slot either.
  world.teleport(a, {9, 9, 9}, glm::quat(1, 0, 0, 0));
  world.destroyBody(a);
  EXPECT_TRUE(world.isValid(c));
  EXPECT_EQ(world.position(c), glm::vec3(0));
  EXPECT_EQ(world.position(a), glm::vec3(0));
  EXPECT_EQ(world.bodyCount(), 2u);
  EXPECT_GE(Log::countAt(LogLevel::Warning), 2u);
}

// Bodies of a destroyed primitive are built again for the next body of the same
// shape: the new body must not remember anything of the old one. Each case runs the
// same definition in a world where a spinning, sliding, triggering body of that shape
// was destroyed first, and in a fresh world, and compares the runs bit for bit.
TEST_F(PhysicsWorldTest, BodyBuiltFromADestroyedOneActsAsANewBody) {
  struct Case {
    const char* name;
    BodyDef def;
  };
  BodyDef falling = dynamicBox({0.3f, 2, 0}, glm::vec3(0.5f), 2.0f);
  falling.freezeRotation = glm::bvec3(true, false, true);
  BodyDef trigger = staticBox({0, 0.4f, 0}, glm::vec3(0.5f));
  trigger.isTrigger = true;
  trigger.motion = MotionType::Kinematic;
  const Case cases[] = {{"dynamic box", falling}, {"kinematic trigger box", trigger}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = [&](bool afterDestroyed) {
      PhysicsWorld w;
      addFloor(w);
      if (afterDestroyed) {
        BodyDef old = dynamicBox({4, 1, 0}, glm::vec3(0.5f), 9.0f);
        old.isTrigger = true;
        old.layer = 3;
        old.linearVelocity = {3, 5, -2};
        old.friction = 0;
        old.restitution = 1;
        old.linearDamping = 0.5f;
        const BodyId id = w.createBody(old);
        w.setAngularVelocity(id, {7, 1, 2});
        for (int i = 0; i < 5; ++i) w.step(kStep);
        w.destroyBody(id);
      }
      const BodyId probe = w.createBody(dynamicBox({0, 3, 0}, glm::vec3(0.2f)));
      const BodyId body = w.createBody(c.def);
      std::vector<float> trace;
      std::size_t entries = 0;
      for (int i = 0; i < 80; ++i) {
        w.step(kStep);
        entries += w.entries().size();
        const glm::vec3 p = w.position(body), q = w.position(probe);
        const glm::vec3 v = w.linearVelocity(body), a = w.angularVelocity(body);
        trace.insert(trace.end(), {p.x, p.y, p.z, q.x, q.y, q.z, v.x, v.y, v.z, a.x, a.y, a.z});
      }
      EXPECT_EQ(w.isTrigger(body), c.def.isTrigger);
      EXPECT_EQ(w.layer(body), c.def.layer);
      EXPECT_EQ(w.motionType(body), c.def.motion);
      trace.push_back(static_cast<float>(entries));
      return trace;
    };
    const std::vector<float> fresh = run(false);
    const std::vector<float> reused = run(true);
    ASSERT_EQ(fresh.size(), reused.size());
    EXPECT_EQ(0, std::memcmp(fresh.data(), reused.data(), fresh.size() * sizeof(float)));
  }
}

// A destroyed kinematic body stays parked in the world until the next kinematic body
// of its shape takes it. While parked it is in no pair and no query; taken again it
// must act as a body made new, whether it comes back where it was parked (inside its
// old bounds) or far from there, and whether the next body of its shape is kinematic
// or not. Each case runs in a world that parked such a body first and in a fresh
// world, and compares the runs bit for bit.
TEST_F(PhysicsWorldTest, BodyTakenFromAParkedOneActsAsANewBody) {
  const glm::vec3 here{0, 0.6f, 0};
  auto kinematicSphere = [](glm::vec3 at, bool trigger) {
    BodyDef d;
    d.shape = ShapeDef::sphere(0.3f);
    d.motion = MotionType::Kinematic;
    d.position = at;
    d.isTrigger = trigger;
    return d;
  };
  BodyDef dynamicSphere = kinematicSphere(here + glm::vec3(0, 1.5f, 0), false);
  dynamicSphere.motion = MotionType::Dynamic;
  dynamicSphere.mass = 1.0f;
  struct Case {
    const char* name;
    BodyDef def;
    glm::vec3 parkedAt;  // where the body of the same shape was destroyed
  };
  const Case cases[] = {
      {"trigger back where it was parked", kinematicSphere(here, true), here},
      {"trigger far from where it was parked", kinematicSphere(here, true), {6, 0.6f, 4}},
      {"solid body back where it was parked", kinematicSphere(here, false), here},
      {"dynamic body of the parked one's shape", dynamicSphere, here},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = [&](bool afterParked) {
      PhysicsWorld w;
      addFloor(w);
      // A trigger volume and a box resting in it, both overlapping the new body's spot.
      BodyDef volume = staticBox(here, glm::vec3(0.4f));
      volume.isTrigger = true;
      const BodyId still = w.createBody(volume);
      const BodyId box = w.createBody(dynamicBox(here + glm::vec3(0.3f, 0.2f, 0), glm::vec3(0.2f)));
      if (afterParked) {
        BodyDef old = kinematicSphere(c.parkedAt + glm::vec3(0, 0, -0.5f), true);
        old.layer = 3;
        const BodyId id = w.createBody(old);
        for (int i = 0; i < 5; ++i) {
          w.setPose(id, c.parkedAt + glm::vec3(0, 0, -0.4f + 0.1f * static_cast<float>(i)),
                    glm::quat(1, 0, 0, 0));
          w.step(kStep);
        }
        w.destroyBody(id);
        w.step(kStep);
      } else {
        for (int i = 0; i < 6; ++i) w.step(kStep);
      }
      const BodyId body = w.createBody(c.def);
      std::vector<float> trace;
      for (int i = 0; i < 60; ++i) {
        if (c.def.motion == MotionType::Kinematic) {
          w.setPose(body, c.def.position + glm::vec3(0.01f * static_cast<float>(i), 0, 0),
                    glm::quat(1, 0, 0, 0));
        }
        w.step(kStep);
        for (const ContactEvent& e : w.entries()) {
          // Which of the three bodies, not the handle, so both runs read alike.
          auto which = [&](BodyId b) { return b == body ? 1.0f : b == still ? 2.0f : 3.0f; };
          trace.insert(trace.end(), {static_cast<float>(i), which(e.bodyA), which(e.bodyB),
                                     e.isTrigger ? 1.0f : 0.0f});
        }
        const glm::vec3 p = w.position(body), q = w.position(box);
        trace.insert(trace.end(), {p.x, p.y, p.z, q.x, q.y, q.z});
      }
      const RayHit down = w.rayCast(here + glm::vec3(0, 3, 0), here - glm::vec3(0, 3, 0), ~0u,
                                    TriggerQuery::Include);
      trace.push_back(down.body == body ? 1.0f : 0.0f);
      EXPECT_EQ(w.isTrigger(body), c.def.isTrigger);
      EXPECT_EQ(w.layer(body), c.def.layer);
      EXPECT_EQ(w.motionType(body), c.def.motion);
      EXPECT_EQ(w.bodyCount(), 4u);
      return trace;
    };
    const std::vector<float> fresh = run(false);
    const std::vector<float> reused = run(true);
    ASSERT_EQ(fresh.size(), reused.size());
    EXPECT_EQ(0, std::memcmp(fresh.data(), reused.data(), fresh.size() * sizeof(float)));
    if (c.def.isTrigger) {
      EXPECT_EQ(fresh[0], 0.0f) << "the trigger's first entries come in its first step";
    }
  }
}

TEST_F(PhysicsWorldTest, AParkedBodyIsInNoPairAndNoQuery) {
  const BodyId floor = addFloor(world);
  BodyDef bolt;
  bolt.shape = ShapeDef::sphere(0.25f);
  bolt.motion = MotionType::Kinematic;
  bolt.isTrigger = true;
  bolt.position = {0, 1, 0};
  const BodyId parked = world.createBody(bolt);
  steps(2);
  world.destroyBody(parked);
  EXPECT_EQ(world.bodyCount(), 1u);
  // A box falls through the spot and a solid body is pushed through it: nothing meets it.
  const BodyId box = world.createBody(dynamicBox({0, 2, 0}, glm::vec3(0.2f)));
  std::vector<ContactEvent> seen;
  for (int i = 0; i < 60; ++i) {
    world.step(kStep);
    for (const ContactEvent& e : world.entries()) {
      if (!(e.bodyA == floor || e.bodyB == floor)) seen.push_back(e);
    }
  }
  EXPECT_TRUE(seen.empty()) << "an entry between " << seen.front().bodyA.index << " and "
                            << seen.front().bodyB.index;
  EXPECT_FALSE(world.rayCast({0, 1, -2}, {0, 1, 2}, ~0u, TriggerQuery::Include).hit);
  std::vector<RayHit> hits;
  world.rayCastAll({0, 1, -2}, {0, 1, 2}, ~0u, hits, TriggerQuery::Include);
  EXPECT_TRUE(hits.empty());
  BodyDef probeDef = dynamicBox({0, 1, 0}, glm::vec3(0.3f));
  probeDef.motion = MotionType::Kinematic;
  const BodyId probe = world.createBody(probeDef);
  std::vector<Penetration> overlaps;
  world.penetrations(probe, {0, 1, 0}, ~0u, overlaps, TriggerQuery::Include);
  EXPECT_TRUE(overlaps.empty());
  EXPECT_FALSE(world.sweepBody(probe, {0, 1, -2}, {0, 1, 2}, ~0u, TriggerQuery::Include).hit);
  EXPECT_TRUE(world.isValid(box));
}

struct BadDefCase {
  const char* name;
  void (*edit)(BodyDef&);
};

TEST_F(PhysicsWorldTest, InvalidDefinitionsAreRefusedAndLogged) {
  const BadDefCase cases[] = {
      {"dynamic without mass", [](BodyDef& d) { d.motion = MotionType::Dynamic, d.mass = 0; }},
      {"layer past 31", [](BodyDef& d) { d.layer = 32; }},
      {"negative box extent",
       [](BodyDef& d) {
         d.shape = ShapeDef::box({1, -1, 1});
       }},
      {"zero sphere", [](BodyDef& d) { d.shape = ShapeDef::sphere(0); }},
      {"capsule shorter than its caps",
       [](BodyDef& d) { d.shape = ShapeDef::capsule(0.5f, 0.9f); }},
      {"NaN position", [](BodyDef& d) { d.position.y = std::nanf(""); }},
      {"zero quaternion", [](BodyDef& d) { d.rotation = glm::quat(0, 0, 0, 0); }},
      {"negative friction", [](BodyDef& d) { d.friction = -1; }},
      {"mesh index past the vertices",
       [](BodyDef& d) {
         d.shape = ShapeDef::mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3});
       }},
      {"mesh with a partial triangle",
       [](BodyDef& d) {
         d.shape = ShapeDef::mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1});
       }},
      {"dynamic mesh",
       [](BodyDef& d) {
         d.shape = ShapeDef::mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
         d.motion = MotionType::Dynamic;
       }},
  };
  for (const BadDefCase& c : cases) {
    SCOPED_TRACE(c.name);
    Log::clear();
    BodyDef def;
    c.edit(def);
    const BodyId id = world.createBody(def);
    EXPECT_TRUE(id.isNull());
    EXPECT_EQ(world.bodyCount(), 0u);
    EXPECT_EQ(Log::countAt(LogLevel::Error), 1u);
  }
}

TEST_F(PhysicsWorldTest, FrozenRotationKeepsABodyUprightUnderAnOffCentreHit) {
  struct Case {
    bool freeze;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.freeze ? "frozen" : "free");
    PhysicsWorld w;
    addFloor(w);
    BodyDef def = dynamicBox({0, 1, 0}, {0.25f, 1, 0.25f});
    def.freezeRotation = glm::bvec3(c.freeze);
    const BodyId post = w.createBody(def);
    // A heavy ball thrown at the post's top edge: a torque that would topple it.
    BodyDef ball;
    ball.shape = ShapeDef::sphere(0.2f);
    ball.motion = MotionType::Dynamic;
    ball.mass = 20;
    ball.position = {-2, 1.8f, 0};
    ball.linearVelocity = {12, 0, 0};
    w.createBody(ball);
    float maxTilt = 0;
    for (int i = 0; i < 100; ++i) {
      w.step(kStep);
      maxTilt = std::max(maxTilt, test::tiltAngle(w.rotation(post)));
    }
    if (c.freeze) {
      EXPECT_LT(maxTilt, 1e-4f);
      EXPECT_GT(w.position(post).x, 0.1f);  // still pushed, only not turned
    } else {
      EXPECT_GT(maxTilt, 0.2f);
    }
  }
}

TEST_F(PhysicsWorldTest, FrozenPositionAxesHoldAgainstGravityAndVelocity) {
  BodyDef def = dynamicBox({0, 5, 0}, glm::vec3(0.5f));
  def.freezePosition = glm::bvec3(false, true, false);
  const BodyId box = world.createBody(def);
  world.setLinearVelocity(box, {1, 3, 0});
  steps(50);
  EXPECT_FLOAT_EQ(world.position(box).y, 5.0f);
  EXPECT_NEAR(world.position(box).x, 1.0f, 0.02f);
}

TEST_F(PhysicsWorldTest, KinematicPoseImpliesVelocityAndPushesDynamicBodies) {
  world.setGravity({0, 0, 0});
  BodyDef k = staticBox({0, 0, 0}, glm::vec3(0.5f));
  k.motion = MotionType::Kinematic;
  const BodyId pusher = world.createBody(k);
  const BodyId box = world.createBody(dynamicBox({1.5f, 0, 0}, glm::vec3(0.5f)));
  for (int i = 1; i <= 50; ++i) {
    world.setPose(pusher, {0.04f * static_cast<float>(i), 0, 0}, glm::quat(1, 0, 0, 0));
    world.step(kStep);
  }
  EXPECT_NEAR(world.linearVelocity(pusher).x, 2.0f, 1e-3f);
  EXPECT_NEAR(world.position(pusher).x, 2.0f, 1e-5f);
  EXPECT_GT(world.position(box).x, 2.9f);  // ahead of the pusher, not inside it

  // Dynamic bodies do not take a pose: the call is logged and changes nothing.
  Log::clear();
  const glm::vec3 before = world.position(box);
  world.setPose(box, {0, 0, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(world.position(box), before);
  EXPECT_EQ(Log::countAt(LogLevel::Warning), 1u);
}

// A body asleep on a support must not float once the support moves or goes.
TEST_F(PhysicsWorldTest, SleepingBodyFallsWhenItsSupportLeaves) {
  for (const bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "teleported");
    PhysicsWorld w;
    const BodyId floor = addFloor(w);
    const BodyId box = w.createBody(dynamicBox({0, 0.5f, 0}, glm::vec3(0.5f)));
    for (int i = 0; i < 250; ++i) w.step(kStep);  // long enough to fall asleep
    if (destroy) {
      w.destroyBody(floor);
    } else {
      w.teleport(floor, {100, -0.5f, 0}, glm::quat(1, 0, 0, 0));
    }
    for (int i = 0; i < 25; ++i) w.step(kStep);
    EXPECT_LT(w.position(box).y, -0.5f);
  }
}

TEST_F(PhysicsWorldTest, GravityChangeReachesSleepingBodies) {
  addFloor(world);
  const BodyId box = world.createBody(dynamicBox({0, 0.5f, 0}, glm::vec3(0.5f)));
  steps(250);
  world.setGravity({0, 9.81f, 0});
  steps(25);
  EXPECT_GT(world.position(box).y, 1.5f);
}

TEST_F(PhysicsWorldTest, StepRefusesBadTimeSteps) {
  const BodyId box = world.createBody(dynamicBox({0, 5, 0}, glm::vec3(0.5f)));
  for (const float dt : {0.0f, -0.02f, std::nanf(""), INFINITY}) {
    world.step(dt);
    EXPECT_EQ(world.position(box), glm::vec3(0, 5, 0));
  }
  EXPECT_EQ(Log::countAt(LogLevel::Warning), 4u);
}

// A scripted minute of stacking, pushing and a thrown ball, run in two fresh
// worlds: every pose must agree to the bit, and so must every entry.
struct RunRecord {
  std::vector<float> poses;
  std::vector<ContactEvent> entries;
};

RunRecord scriptedRun() {
  PhysicsWorld w;
  RunRecord out;
  addFloor(w);
  std::vector<BodyId> bodies;
  for (int i = 0; i < 12; ++i) {
    const float x = static_cast<float>(i % 3) * 0.6f - 0.6f;
    const float y = 0.5f + static_cast<float>(i / 3) * 1.05f;
    BodyDef d = dynamicBox({x, y, 0.05f * static_cast<float>(i)}, glm::vec3(0.25f));
    d.rotation = glm::angleAxis(0.1f * static_cast<float>(i), glm::vec3(0, 1, 0));
    bodies.push_back(w.createBody(d));
  }
  BodyDef k = staticBox({-4, 0.5f, 0}, {0.3f, 0.5f, 1.5f});
  k.motion = MotionType::Kinematic;
  const BodyId sweeper = w.createBody(k);
  bodies.push_back(sweeper);
  for (int i = 0; i < 3000; ++i) {
    if (i < 300) {
      w.setPose(sweeper, {-4 + 0.02f * static_cast<float>(i), 0.5f, 0},
                glm::angleAxis(0.002f * static_cast<float>(i), glm::vec3(0, 1, 0)));
    }
    if (i == 400) {
      BodyDef ball;
      ball.shape = ShapeDef::sphere(0.3f);
      ball.motion = MotionType::Dynamic;
      ball.mass = 5;
      ball.position = {6, 1, 0};
      ball.linearVelocity = {-15, 2, 0.5f};
      bodies.push_back(w.createBody(ball));
    }
    w.step(kStep);
    out.entries.insert(out.entries.end(), w.entries().begin(), w.entries().end());
  }
  for (BodyId b : bodies) {
    const glm::vec3 p = w.position(b);
    const glm::quat q = w.rotation(b);
    out.poses.insert(out.poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
  }
  return out;
}

TEST(PhysicsDeterminismTest, SameScriptGivesBitwiseEqualPoses) {
  const RunRecord first = scriptedRun();
  const RunRecord second = scriptedRun();
  ASSERT_EQ(first.poses.size(), second.poses.size());
  EXPECT_EQ(
      std::memcmp(first.poses.data(), second.poses.data(), first.poses.size() * sizeof(float)), 0);
  ASSERT_EQ(first.entries.size(), second.entries.size());
  for (std::size_t i = 0; i < first.entries.size(); ++i) {
    EXPECT_EQ(first.entries[i].bodyA, second.entries[i].bodyA);
    EXPECT_EQ(first.entries[i].bodyB, second.entries[i].bodyB);
    EXPECT_EQ(std::memcmp(&first.entries[i].point, &second.entries[i].point, sizeof(glm::vec3)), 0);
  }
  // The run did something worth comparing: the stack fell over and was hit.
  EXPECT_GT(first.entries.size(), 12u);
}

}  // namespace
}  // namespace eng
