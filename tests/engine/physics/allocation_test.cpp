// Bodies that come and go (pooled projectiles) allocate nothing once warm, in Bullet or
// elsewhere, however long each one stays away.
//
// The physics test program links the allocation counter (tests/support), which counts
// operator new and Bullet's own allocations.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "physics_test_helpers.h"
#include "support/allocation_counter.h"
#include "support/quiet_log.h"

namespace eng {
namespace {

using test::addFloor;
using test::kStep;

BodyDef bolt(glm::vec3 at) {
  BodyDef d;
  d.shape = ShapeDef::sphere(0.25f);
  d.motion = MotionType::Kinematic;
  d.isTrigger = true;
  d.position = at;
  d.layer = 1;
  return d;
}

// A volley of bolts fired across a still trigger and a resting box, every bolt put
// away after a few steps and fired again after `away` steps; the counts cover the
// cycles after the first few, which fill every pool. A body away for two steps or
// more is where Bullet, left alone, would move its entry between its sets.
TEST(PhysicsAllocationTest, BoltsFiredAgainAndAgainAllocateNothingOnceWarm) {
  ASSERT_TRUE(alloc_count::physicsCounting());
  const QuietLog quiet;
  for (int away : {0, 1, 2, 3, 7, 40}) {
    SCOPED_TRACE("away for " + std::to_string(away) + " steps");
    PhysicsWorld world;
    world.setGravity({0, 0, 0});
    addFloor(world);
    BodyDef volume = test::staticBox({0, 1, 4}, glm::vec3(1.0f));
    volume.isTrigger = true;
    world.createBody(volume);
    world.createBody(test::dynamicBox({2, 0.5f, 6}, glm::vec3(0.5f)));
    // The box falls asleep and its entry joins the still ones, which Bullet pays for
    // once: before the count.
    for (int i = 0; i < 150; ++i) world.step(kStep);
    long operatorNew = 0, bullet = 0;
    std::size_t entries = 0;
    std::vector<BodyId> volley;
    volley.reserve(6);
    for (int cycle = 0; cycle < 12; ++cycle) {
      const long newBefore = alloc_count::heap(), bulletBefore = alloc_count::physics();
      volley.clear();
      for (int j = 0; j < 6; ++j)
        volley.push_back(world.createBody(bolt({0.4f * static_cast<float>(j), 1, 0})));
      for (int step = 0; step < 10; ++step) {
        for (std::size_t j = 0; j < volley.size(); ++j) {
          const glm::vec3 at{0.4f * static_cast<float>(j), 1, 0.8f * static_cast<float>(step)};
          world.setPose(volley[j], at, glm::quat(1, 0, 0, 0));
        }
        world.step(kStep);
        entries += world.entries().size();
      }
      for (BodyId b : volley) world.destroyBody(b);
      for (int step = 0; step < away; ++step) world.step(kStep);
      if (cycle >= 4) {
        operatorNew += alloc_count::heap() - newBefore;
        bullet += alloc_count::physics() - bulletBefore;
      }
    }
    EXPECT_GT(entries, 0u) << "the bolts met the trigger volume";
    EXPECT_EQ(operatorNew, 0);
    EXPECT_EQ(bullet, 0);
    EXPECT_EQ(world.bodyCount(), 3u);
  }
}

}  // namespace
}  // namespace eng
