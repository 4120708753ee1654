/*
 * Steps small worlds and checks which contact events entries() reports: one when two bodies begin
 * to touch, none while they stay in touch, and a new one after they have parted. Bodies are driven
 * along x, by velocity if dynamic and by pose or teleport otherwise, and the entries are read
 * after each step, since they describe that step alone. The tests also cover the order of handles
 * within and between events, the layer matrix, and contacts that begin in a reused body slot.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "physics_test_helpers.h"
#include "support/quiet_log.h"
#include "support/test_layers.h"

namespace eng {
namespace {

using test::addFloor;
using test::dynamicBox;
using test::kStep;
using test::staticBox;

BodyDef sphere(glm::vec3 at, float radius, MotionType motion, std::uint32_t layer = 0) {
  BodyDef d;
  d.shape = ShapeDef::sphere(radius);
  d.motion = motion;
  d.position = at;
  d.layer = layer;
  return d;
}

class ContactEntriesTest : public ::testing::Test {
 protected:
  // Without gravity the bodies move only as a test drives them; the tests that need falling bodies
  // switch it back on.
  void SetUp() override {
    Log::clear();
    world.setGravity({0, 0, 0});
  }
  QuietLog quiet_;
  PhysicsWorld world;
};

// Where the mover is at step i: in, a while inside, out, and in again.
float moverX(int i) {
  // The mover and the still box touch when the centre is 0.75 from the origin (0.5 + 0.25). Coming
  // in, that is i = 45, as -3 + 2.25 = -0.75; on the way back it is i = 195, as 3 - 2.25 = 0.75.
  // From i = 210 the min holds the mover at 0, so it stays inside to the end.
  if (i < 60) return -3.0f + 0.05f * static_cast<float>(i);
  if (i < 90) return 0.0f;
  if (i < 150) return 0.05f * static_cast<float>(i - 90);
  return 3.0f - 0.05f * static_cast<float>(std::min(i, 210) - 150);
}

TEST_F(ContactEntriesTest, TriggerEntryFiresOncePerEntering) {
  struct Case {
    const char* name;
    MotionType mover;
    bool moverIsTrigger;  // otherwise the still body is
  };
  const Case cases[] = {
      {"dynamic body into a trigger", MotionType::Dynamic, false},
      {"kinematic body into a trigger", MotionType::Kinematic, false},
      {"kinematic trigger into a wall", MotionType::Kinematic, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A world per case keeps the handles and contacts of one case out of the next.
    PhysicsWorld w;
    w.setGravity({0, 0, 0});
    BodyDef still = staticBox({0, 0, 0}, glm::vec3(0.5f));
    still.isTrigger = !c.moverIsTrigger;
    const BodyId volume = w.createBody(still);
    BodyDef moverDef = sphere({moverX(0), 0, 0}, 0.25f, c.mover);
    moverDef.isTrigger = c.moverIsTrigger;
    const BodyId mover = w.createBody(moverDef);

    std::vector<int> entrySteps;
    for (int i = 0; i < 240; ++i) {
      const glm::vec3 next(moverX(i + 1), 0, 0);
      if (c.mover == MotionType::Kinematic) {
        w.setPose(mover, next, glm::quat(1, 0, 0, 0));
      } else {
        // The speed that covers the remaining gap in one step, 0.05 / 0.02 = 2.5 m/s while moving.
        // Measuring from the actual position corrects earlier drift instead of adding to it.
        w.setLinearVelocity(mover, (next - w.position(mover)) / kStep);
      }
      w.step(kStep);
      for (const ContactEvent& e : w.entries()) {
        EXPECT_TRUE(e.isTrigger);
        // The pair is ordered by handle, not by which body moved or which one is the trigger.
        EXPECT_EQ(e.bodyA, std::min(volume, mover));
        EXPECT_EQ(e.bodyB, std::max(volume, mover));
        entrySteps.push_back(i);
      }
    }
    // Two entries in 240 steps: the long stay inside must not repeat the first, and leaving must
    // make the second possible.
    ASSERT_EQ(entrySteps.size(), 2u);
    EXPECT_GE(entrySteps[0], 40);  // first touch near x = -0.75
    EXPECT_LT(entrySteps[0], 60);
    EXPECT_GE(entrySteps[1], 150);  // back in after leaving
    EXPECT_LT(entrySteps[1], 210);
  }
}

TEST_F(ContactEntriesTest, WhichPairsReportEntries) {
  struct Body {
    MotionType motion;
    bool trigger;
  };
  struct Case {
    const char* name;
    Body still, mover;
    std::size_t collisions, triggers;
  };
  const Body wall{MotionType::Static, false}, staticTrigger{MotionType::Static, true};
  const Body kinematic{MotionType::Kinematic, false}, kinematicTrigger{MotionType::Kinematic, true};
  const Body dynamic{MotionType::Dynamic, false};
  // Taken together the rows say that a collision entry needs at least one dynamic body, and a
  // trigger entry needs a trigger and at least one body that is not static.
  const Case cases[] = {
      {"kinematic into a wall", wall, kinematic, 0, 0},
      {"kinematic into kinematic", kinematic, kinematic, 0, 0},
      {"kinematic into dynamic", dynamic, kinematic, 1, 0},
      {"dynamic into a wall", wall, dynamic, 1, 0},
      {"kinematic into a static trigger", staticTrigger, kinematic, 0, 1},
      {"kinematic trigger into kinematic", kinematic, kinematicTrigger, 0, 1},
      {"static trigger reached by a static wall", staticTrigger, wall, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w;
    w.setGravity({0, 0, 0});
    BodyDef still = sphere({0, 0, 0}, 0.5f, c.still.motion);
    still.isTrigger = c.still.trigger;
    w.createBody(still);
    // The radii add up to 1, so the spheres meet at x = -1, halfway through the 40 steps, and end
    // up concentric if nothing holds the mover back.
    BodyDef mover = sphere({-2, 0, 0}, 0.5f, c.mover.motion);
    mover.isTrigger = c.mover.trigger;
    const BodyId m = w.createBody(mover);
    std::size_t collisions = 0, triggers = 0;
    for (int i = 1; i <= 40; ++i) {
      const glm::vec3 at(-2 + 0.05f * static_cast<float>(i), 0, 0);
      if (c.mover.motion == MotionType::Dynamic) {
        w.setLinearVelocity(m, (at - w.position(m)) / kStep);
      } else {
        // Teleporting serves the kinematic movers and the static wall of the last row alike.
        w.teleport(m, at, glm::quat(1, 0, 0, 0));
      }
      w.step(kStep);
      // The conditional picks the counter to increment. Totals run over all steps, so an entry
      // repeated during the overlap would also fail the row.
      for (const ContactEvent& e : w.entries()) ++(e.isTrigger ? triggers : collisions);
    }
    EXPECT_EQ(collisions, c.collisions);
    EXPECT_EQ(triggers, c.triggers);
  }
}

// Bullet keeps contact points for shapes still a little apart; a bullet that
// grazes past a guard must not count as a hit.
TEST_F(ContactEntriesTest, NearMissIsNoEntry) {
  BodyDef t = staticBox({0, 0, 0}, glm::vec3(0.5f));
  t.isTrigger = true;
  const BodyId volume = world.createBody(t);
  BodyDef k = sphere({0.753f, 0, 0}, 0.25f, MotionType::Kinematic);  // 3 mm clear
  const BodyId mover = world.createBody(k);
  // Repeated steps show that the narrow gap is not reported late either, once the pair has been
  // near for a while.
  for (int i = 0; i < 10; ++i) {
    world.step(kStep);
    EXPECT_TRUE(world.entries().empty());
  }
  world.setPose(mover, {0.747f, 0, 0}, glm::quat(1, 0, 0, 0));  // 3 mm in
  world.step(kStep);
  EXPECT_EQ(test::countEntries(world, volume, mover, true), 1u);
}

TEST_F(ContactEntriesTest, CollisionEntryBetweenTwoDynamicBodiesPointsFromAToB) {
  // The lower handle is the left body, then the right one, then (through a
  // reused slot) the one created last: the normal follows the handles, not the
  // creation order.
  struct Case {
    const char* name;
    bool leftFirst;
    bool reuseSlot;
  };
  const Case cases[] = {{"left created first", true, false},
                        {"right created first", false, false},
                        {"later body in an earlier slot", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w;
    w.setGravity({0, 0, 0});
    BodyDef left = sphere({-2, 0, 0}, 0.5f, MotionType::Dynamic);
    left.linearVelocity = {3, 0, 0};
    BodyDef right = sphere({2, 0, 0}, 0.5f, MotionType::Dynamic);
    right.linearVelocity = {-3, 0, 0};
    // The placeholder takes the first slot, so the early body gets the second. Destroying the
    // placeholder then frees the lower slot for the late body. The early body has to be created
    // before that, or it would take the freed slot itself.
    const BodyId placeholder =
        c.reuseSlot ? w.createBody(sphere({0, 9, 0}, 1, MotionType::Static)) : kNullBody;
    const BodyId early = w.createBody(c.leftFirst ? left : right);
    w.destroyBody(placeholder);
    const BodyId late = w.createBody(c.leftFirst ? right : left);
    const BodyId first = std::min(early, late);
    const BodyId second = std::max(early, late);
    // Confirms the setup: only the reused slot gives the later body the lower handle. In that case
    // bodyA is the right ball and the expected normal points towards -x.
    EXPECT_EQ(first == late, c.reuseSlot);
    std::vector<ContactEvent> seen;
    // The surfaces are 3 m apart and close at 6 m/s, so they meet after about 25 steps. The
    // remaining steps would reveal a second entry for the same hit.
    for (int i = 0; i < 100; ++i) {
      w.step(kStep);
      seen.insert(seen.end(), w.entries().begin(), w.entries().end());
    }
    ASSERT_EQ(seen.size(), 1u);
    const ContactEvent& e = seen[0];
    EXPECT_FALSE(e.isTrigger);
    EXPECT_EQ(e.bodyA, first);
    EXPECT_EQ(e.bodyB, second);
    // Positions from the end of the run still give the direction at impact, because the balls
    // cannot have passed through each other.
    const glm::vec3 aToB = glm::normalize(w.position(e.bodyB) - w.position(e.bodyA));
    EXPECT_GT(glm::dot(e.normal, aToB), 0.99f);
    EXPECT_NEAR(e.point.x, 0.0f, 0.1f);
  }
}

TEST_F(ContactEntriesTest, SimultaneousEntriesComeSortedByHandles) {
  world.setGravity({0, -9.81f, 0});
  std::vector<BodyId> boxes;
  for (int i = 0; i < 3; ++i) {
    boxes.push_back(world.createBody(dynamicBox({2.0f * i, 1, 0}, glm::vec3(0.5f))));
  }
  // Created between the boxes, the floor gets a handle in the middle: it is bodyB for the first
  // three boxes and bodyA for the last three. A list that merely followed one side of the pairs
  // would not come out sorted.
  const BodyId floor = addFloor(world);
  for (int i = 3; i < 6; ++i) {
    boxes.push_back(world.createBody(dynamicBox({2.0f * i, 1, 0}, glm::vec3(0.5f))));
  }
  std::vector<ContactEvent> landing;
  // Stops at the first step with entries. The boxes start at the same height and stand 2 m apart
  // with a width of 1 m, so they land together without touching each other.
  for (int i = 0; i < 60 && landing.empty(); ++i) {
    world.step(kStep);
    landing = world.entries();
  }
  ASSERT_EQ(landing.size(), boxes.size());
  for (const ContactEvent& e : landing) {
    EXPECT_LT(e.bodyA, e.bodyB);
    EXPECT_TRUE(e.bodyA == floor || e.bodyB == floor);
  }
  EXPECT_TRUE(std::is_sorted(landing.begin(), landing.end(),
                             [](const ContactEvent& x, const ContactEvent& y) {
                               // Ties on bodyA do occur, in the three pairs where the floor comes
                               // first, so bodyB has to decide there.
                               return x.bodyA != y.bodyA ? x.bodyA < y.bodyA : x.bodyB < y.bodyB;
                             }));
}

TEST_F(ContactEntriesTest, LayerMatrixDecidesWhetherBodiesMeet) {
  struct Case {
    const char* name;
    std::uint32_t layerA, layerB;
    bool meet;
  };
  const Case cases[] = {
      {"bullet through bullet", testlayers::kBullets, testlayers::kBullets, false},
      {"bullet into enemy", testlayers::kBullets, testlayers::kEnemy, true},
      {"player into enemy", testlayers::kPlayer, testlayers::kEnemy, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w;
    w.setGravity({0, 0, 0});
    w.setLayersCollide(testlayers::kBullets, testlayers::kBullets, false);
    BodyDef a = sphere({-1, 0, 0}, 0.2f, MotionType::Dynamic, c.layerA);
    // Over 30 steps of 0.02 s this carries the ball about 6 m, from -1 to about 5 if nothing stops
    // it. With the pair enabled it meets the other ball after 1.6 m.
    a.linearVelocity = {10, 0, 0};
    const BodyId bodyA = w.createBody(a);
    const BodyId bodyB = w.createBody(sphere({1, 0, 0}, 0.2f, MotionType::Dynamic, c.layerB));
    std::size_t entries = 0;
    for (int i = 0; i < 30; ++i) {
      w.step(kStep);
      entries += w.entries().size();
    }
    EXPECT_EQ(entries, c.meet ? 1u : 0u);
    if (c.meet) {
      EXPECT_GT(w.linearVelocity(bodyB).x, 1.0f);  // knocked away
      EXPECT_LT(w.position(bodyA).x, w.position(bodyB).x);
    } else {
      // Exact equality is meant: without gravity or contact nothing may change the position at
      // all.
      EXPECT_EQ(w.position(bodyB).x, 1.0f);  // untouched
      EXPECT_GT(w.position(bodyA).x, 3.0f);  // went straight through
    }
  }
}

TEST_F(ContactEntriesTest, MatrixChangeAppliesToPairsAlreadyTouching) {
  const BodyId volume = world.createBody([] {
    BodyDef d = staticBox({0, 0, 0}, glm::vec3(1), testlayers::kEnemy);
    d.isTrigger = true;
    return d;
  }());
  const BodyId ball =
      world.createBody(sphere({0, 0, 0}, 0.2f, MotionType::Dynamic, testlayers::kBullets));
  // The ball was created inside the volume, and that counts as entering on the first step.
  world.step(kStep);
  EXPECT_EQ(test::countEntries(world, volume, ball, true), 1u);

  world.setLayersCollide(testlayers::kBullets, testlayers::kEnemy, false);
  // The shapes still overlap here; only the matrix separates them.
  world.step(kStep);
  EXPECT_TRUE(world.entries().empty());
  world.step(kStep);

  // Touching again after the switch back is a new beginning of contact.
  world.setLayersCollide(testlayers::kBullets, testlayers::kEnemy, true);
  world.step(kStep);
  EXPECT_EQ(test::countEntries(world, volume, ball, true), 1u);
  world.step(kStep);
  EXPECT_TRUE(world.entries().empty());
}

TEST_F(ContactEntriesTest, SleepingBodyFallsThroughAFloorItsLayerNoLongerMeets) {
  world.setGravity({0, -9.81f, 0});
  addFloor(world, PhysicsLayers::kObstacle);
  BodyDef d = dynamicBox({0, 0.5f, 0}, glm::vec3(0.5f));
  d.layer = testlayers::kEnemy;
  const BodyId box = world.createBody(d);
  for (int i = 0; i < 250; ++i) world.step(kStep);
  ASSERT_NEAR(world.position(box).y, 0.5f, 0.02f);
  world.setLayersCollide(testlayers::kEnemy, PhysicsLayers::kObstacle, false);
  // Falling freely for 0.6 s takes the box down about 1.8 m, from 0.5 to about -1.3. A box left
  // asleep by the matrix change would still be at 0.5.
  for (int i = 0; i < 30; ++i) world.step(kStep);
  EXPECT_LT(world.position(box).y, -1.0f);
}

TEST_F(ContactEntriesTest, NewBodyInAReusedSlotBeginsItsOwnContact) {
  BodyDef t = staticBox({0, 0, 0}, glm::vec3(1));
  t.isTrigger = true;
  const BodyId volume = world.createBody(t);
  const BodyId first = world.createBody(sphere({0, 0, 0}, 0.2f, MotionType::Dynamic));
  world.step(kStep);
  ASSERT_EQ(test::countEntries(world, volume, first, true), 1u);

  world.destroyBody(first);
  // No step runs between destroying the first ball and creating this one in the same place. The
  // slot index is the same too, so only the generation shows that the contact belongs to a new
  // body.
  const BodyId second = world.createBody(sphere({0, 0, 0}, 0.2f, MotionType::Dynamic));
  ASSERT_EQ(second.index, first.index);
  world.step(kStep);
  EXPECT_EQ(test::countEntries(world, volume, second, true), 1u);
  // Nothing may be reported for the old handle beside the new pair.
  EXPECT_EQ(world.entries().size(), 1u);
}

}  // namespace
}  // namespace eng
