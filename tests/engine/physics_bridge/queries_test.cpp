// Rays lead from bodies back to objects, filtered by layer masks and names.
#include "bridge_fixture.h"

namespace eng::test {
namespace {

// One row of the mask table: the ray is cast against the union of these layers, and expected names
// the object it should return.
struct RayCase {
  const char* name;
  std::vector<std::string_view> layers;
  const char* expected;  // null: nothing hit
};

class RayScene : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    // Along +x from the origin: a trigger, a guard, a wall, then a bullet.
    Object& zone = box("Zone", {1, 0, 0}, glm::vec3(0.5f), PhysicsLayers::kDefault);
    // The zone is the nearest box and sits on the Default layer, so a query that did not skip
    // triggers would return it first.
    zone.get<Collider>()->setTrigger(true);
    box("Guard", {2, 0, 0}, glm::vec3(0.5f), testlayers::kEnemy);
    box("Wall", {4, 0, 0}, glm::vec3(0.5f), PhysicsLayers::kObstacle);
    box("Bullet", {6, 0, 0}, glm::vec3(0.5f), testlayers::kBullets);
    run(2);
  }
};

class RaycastTest : public RayScene, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastTest, MaskSelectsTheNearestObjectOnItsLayers) {
  const RayCase& c = GetParam();
  std::uint32_t mask = 0;
  // Each name is looked up alone and OR-ed in, so list order does not matter: Obstacle then Enemy
  // still gives Guard at x = 2, ahead of Wall at 4.
  for (std::string_view l : c.layers) mask |= physics.layerMask({l});
  RayHit hit;
  Object* o = physics.raycast({0, 0, 0}, {10, 0, 0}, mask, &hit);
  if (!c.expected) {
    EXPECT_EQ(o, nullptr);
    EXPECT_FALSE(hit.hit);
    return;
  }
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->name(), c.expected);
  EXPECT_EQ(o, world.findObject(c.expected));
  // A 0.5 box reaches 0.25 to either side of its centre, so the ray enters Guard at 2 - 0.25 =
  // 1.75.
  EXPECT_NEAR(hit.point.x, o->transform().position().x - 0.25f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Masks, RaycastTest,
                         ::testing::Values(RayCase{"obstacle", {"Obstacle"}, "Wall"},
                                           RayCase{
                                               "enemy_or_obstacle", {"Obstacle", "Enemy"}, "Guard"},
                                           RayCase{"bullets", {"Bullets"}, "Bullet"},
                                           RayCase{"default_skips_triggers", {"Default"}, nullptr},
                                           RayCase{"player", {"Player"}, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RayScene, NamesTriggersAndAllHits) {
  EXPECT_EQ(physics.raycast({0, 0, 0}, {10, 0, 0}, {"Enemy", "Bullets"})->name(), "Guard");
  EXPECT_EQ(
      physics.raycast({0, 0, 0}, {10, 0, 0}, kAllLayers, nullptr, TriggerQuery::Include)->name(),
      "Zone");
  std::vector<Object*> all;
  // Four boxes lie on the ray, but the trigger is left out by default. The other three must come
  // back nearest first.
  physics.raycastAll({0, 0, 0}, {10, 0, 0}, kAllLayers, all);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->name(), "Guard");
  EXPECT_EQ(all[1]->name(), "Wall");
  EXPECT_EQ(all[2]->name(), "Bullet");
  EXPECT_FALSE(physics.lineClear({0, 0, 0}, {10, 0, 0}, physics.layerMask({"Obstacle"})));
  // The wall's near face is at x = 3.75, so a line that stops at 3 does not reach it.
  EXPECT_TRUE(physics.lineClear({0, 0, 0}, {3, 0, 0}, physics.layerMask({"Obstacle"})));
}

TEST_F(RayScene, ColliderMadeThisFrameIsSeenAndADestroyedOneIsNot) {
  Object& late = box("Late", {0.5f, 0, 0}, glm::vec3(0.2f), testlayers::kEnemy);
  // There is no run() between making the box and this query, so the raycast itself has to take new
  // colliders into account.
  EXPECT_EQ(physics.raycast({0, 0, 0}, {10, 0, 0}, {"Enemy"}), &late);
  world.destroy(late);
  EXPECT_EQ(physics.raycast({0, 0, 0}, {10, 0, 0}, {"Enemy"})->name(), "Guard");
}

TEST_F(BridgeTest, ObjectOfAnUnknownBodyIsNull) {
  EXPECT_EQ(physics.objectOf(kNullBody), nullptr);
  EXPECT_EQ(physics.objectOf(BodyId{7, 3}), nullptr);
  Object& o = box("A", {0, 0, 0}, glm::vec3(1.0f));
  run(2);
  // The id is copied out while the object lives; after destroy() the reference o must not be used
  // to ask for it.
  const BodyId b = o.get<Collider>()->body();
  EXPECT_EQ(physics.objectOf(b), &o);
  world.destroy(o);
  run(2);
  EXPECT_EQ(physics.objectOf(b), nullptr);
}

}  // namespace
}  // namespace eng::test
