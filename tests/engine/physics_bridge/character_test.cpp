// A character placed by hand each step is swept against the obstacle layer: it
// stops at walls however far it is put, slides along them, and ignores what is
// not an obstacle.
#include "bridge_fixture.h"

namespace eng::test {
namespace {

constexpr float kRadius = 0.3f;
// The thin wall's near face; the capsule centre stops a radius and a skin short of it.
constexpr float kWallFace = 0.95f;
constexpr float kStop = kWallFace - kRadius;

struct StepCase {
  const char* name;
  glm::vec3 step;  // one physics step's displacement set by the game
  float expectedZ;
};

class CharacterWallTest : public BridgeTest, public ::testing::WithParamInterface<StepCase> {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    floor();
    box("Wall", {1, 1, 0}, {0.1f, 2, 6}, PhysicsLayers::kObstacle);
  }
};

TEST_P(CharacterWallTest, LongStepIntoThinWallStaysOnTheNearSideAndSlides) {
  const StepCase& c = GetParam();
  Object& player = character("Player", 0, 0);
  run(3);
  player.transform().setPosition(player.transform().position() + c.step);
  world.step(0.02f);
  const glm::vec3 p = player.transform().position();
  EXPECT_LE(p.x, kStop + 1e-3f) << "never ends inside or beyond the wall";
  EXPECT_GT(p.x, kStop - 0.05f) << "but goes as far as the wall lets it";
  EXPECT_NEAR(p.z, c.expectedZ, 0.02f) << "the motion along the wall is kept";
  EXPECT_NEAR(p.y, 0.9f, 1e-3f);
  EXPECT_NEAR(physics.physics().position(player.get<Collider>()->body()).x, p.x, 1e-5f)
      << "body and transform agree";

  // Keeps pressing the next steps: still on the near side.
  for (int i = 0; i < 10; ++i) {
    player.transform().translate({c.step.x, 0, 0});
    world.step(0.02f);
  }
  EXPECT_LE(player.transform().position().x, kStop + 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Steps, CharacterWallTest,
                         ::testing::Values(StepCase{"two_metres", {2, 0, 0}, 0},
                                           StepCase{"ten_metres", {10, 0, 0}, 0},
                                           StepCase{"diagonal", {2, 0, 1}, 1},
                                           StepCase{"diagonal_back", {2, 0, -1.5f}, -1.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeTest, ColliderCarriedByACharacterFollowsTheResolvedPose) {
  floor();
  box("Wall", {1, 1, 0}, {0.1f, 2, 6}, PhysicsLayers::kObstacle);
  Object& player = world.createObject("Player");
  player.setLayer(static_cast<int>(testlayers::kPlayer));
  player.transform().setPosition({0, 0.9f, 0});
  // The carried sensor registers before the character's own collider.
  Object& sensor = world.createObject("Sensor", &player);
  Collider& sphere = sensor.add<Collider>();
  sphere.setSphere(0.4f);
  sphere.setTrigger(true);
  player.add<Collider>().setCapsule(kRadius, 1.8f);
  player.add<CharacterBody>();
  run(2);
  player.transform().translate({2, 0, 0});
  world.step(0.02f);
  const float x = player.transform().position().x;
  EXPECT_LE(x, kStop + 1e-3f);
  EXPECT_NEAR(physics.physics().position(sphere.body()).x, x, 1e-5f)
      << "the sensor is where the character ended, not where it was asked to go";
}

TEST_F(BridgeTest, CharacterPassesWhatIsNotAnObstacle) {
  floor();
  box("Crate", {1, 1, 0}, {0.1f, 2, 6}, testlayers::kEnemy);
  Object& player = character("Player", 0, 0);
  run(2);
  player.transform().setPosition({3, 0.9f, 0});
  world.step(0.02f);
  EXPECT_NEAR(player.transform().position().x, 3.0f, 1e-4f);
}

TEST_F(BridgeTest, CharacterBlockingMaskIsItsOwn) {
  floor();
  box("Guard", {1, 1, 0}, {0.1f, 2, 6}, testlayers::kEnemy);
  Object& player = character("Player", 0, 0);
  player.get<CharacterBody>()->setBlockingMask(physics.layerMask({"Obstacle", "Enemy"}));
  run(2);
  player.transform().setPosition({3, 0.9f, 0});
  world.step(0.02f);
  EXPECT_LE(player.transform().position().x, kStop + 1e-3f);
}

TEST_F(BridgeTest, CharacterTeleportSkipsTheSweep) {
  floor();
  box("Wall", {1, 1, 0}, {0.1f, 2, 6}, PhysicsLayers::kObstacle);
  Object& player = character("Player", 0, 0);
  run(2);
  player.get<CharacterBody>()->teleport({3, 0.9f, 0});
  world.step(0.02f);
  EXPECT_NEAR(player.transform().position().x, 3.0f, 1e-4f);
  // From there on it is swept again: walking back stops at the far face.
  player.transform().setPosition({-3, 0.9f, 0});
  world.step(0.02f);
  EXPECT_GE(player.transform().position().x, 1.05f + kRadius - 1e-3f);
}

TEST_F(BridgeTest, CharacterInCornerStops) {
  floor();
  box("WallX", {1, 1, 0}, {0.1f, 2, 6}, PhysicsLayers::kObstacle);
  box("WallZ", {0, 1, 1}, {6, 2, 0.1f}, PhysicsLayers::kObstacle);
  Object& player = character("Player", 0, 0);
  run(2);
  player.transform().setPosition({4, 0.9f, 4});
  world.step(0.02f);
  const glm::vec3 p = player.transform().position();
  EXPECT_LE(p.x, kStop + 1e-3f);
  EXPECT_LE(p.z, kStop + 1e-3f);
}

}  // namespace
}  // namespace eng::test
