/*
 * Drives a kinematic capsule against thin walls through moveCharacter and resolvePenetration and
 * checks where it ends up. The fixture builds a floor and the capsule body; a test adds its walls,
 * passes a start and a displacement, and compares the returned centre with a stop worked out from
 * radius and skin. Start positions are passed in explicitly, so the table-driven tests can share
 * one world as long as each case removes its walls before the next. Queries use a mask holding
 * just the obstacle layer, which leaves walls on other layers out.
 */
#include "engine/physics/character_motion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "physics_test_helpers.h"
#include "support/quiet_log.h"
#include "support/test_layers.h"

namespace eng {
namespace {

using test::staticBox;

constexpr float kRadius = 0.3f;
constexpr float kStand = 0.9f;  // capsule centre height when standing on the floor
constexpr std::uint32_t kObstacle = PhysicsLayers::kObstacle;
constexpr std::uint32_t kMask = layerBit(PhysicsLayers::kObstacle);
// Where the capsule centre stops in front of a wall face at 0.95 (radius, skin).
constexpr float kStop = 0.95f - kRadius - 0.01f;

// Thin walls, 0.1 m thick, their near faces at x = 0.95 and z = 0.95.
BodyDef wallAcrossX(std::uint32_t layer = kObstacle) {
  return staticBox({1, 1, 0}, {0.05f, 1, 3}, layer);
}
BodyDef wallAcrossZ() { return staticBox({0, 1, 1}, {3, 1, 0.05f}, kObstacle); }
BodyDef meshWallAcrossX() { return test::meshBox({1, 1, 0}, {0.05f, 1, 3}, kObstacle); }
BodyDef triggerWallAcrossX() {
  BodyDef d = wallAcrossX();
  d.isTrigger = true;
  return d;
}

class CharacterMotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::addFloor(world, kObstacle);
    BodyDef d;
    d.shape = ShapeDef::capsule(kRadius, 1.8f);
    d.motion = MotionType::Kinematic;
    d.layer = testlayers::kPlayer;
    d.position = {0, kStand, 0};
    player = world.createBody(d);
  }
  // Asks the world how deep the player's shape would sit in masked bodies if its centre were at
  // the given point. The maximum starts at 0, so a spot free of overlaps yields 0.
  float deepestOverlap(glm::vec3 at) {
    std::vector<Penetration> overlaps;
    world.penetrations(player, at, kMask, overlaps);
    float deepest = 0;
    for (const Penetration& p : overlaps) deepest = std::max(deepest, p.depth);
    return deepest;
  }
  QuietLog quiet_;
  PhysicsWorld world;
  BodyId player;
};

// Two walls meeting at 40 degrees, their inner faces closing at (1, y, 0).
std::vector<BodyDef> wedge() {
  std::vector<BodyDef> walls;
  for (const float side : {1.0f, -1.0f}) {
    const float a = glm::radians(20.0f);
    const glm::vec3 back(-std::cos(a), 0, side * std::sin(a));     // from the apex along the face
    const glm::vec3 inward(-std::sin(a), 0, -side * std::cos(a));  // face normal, into the wedge
    // Half of the 6 m length is 3 m, so stepping 3 m back from the apex puts the box's end there.
    // The shift of 0.05 against the inward normal, half the thickness, brings the inner face
    // rather than the middle of the box onto the apex line.
    BodyDef d =
        staticBox(glm::vec3(1, 1, 0) + back * 3.0f - inward * 0.05f, {3, 1, 0.05f}, kObstacle);
    d.rotation = glm::angleAxis(side * a, glm::vec3(0, 1, 0));
    walls.push_back(d);
  }
  return walls;
}
// Where the capsule centre wedges in: radius and skin from both faces.
const float kWedgeStop = 1.0f - (kRadius + 0.01f) / std::sin(glm::radians(20.0f));

// Height is not in the table because it is the same for all rows.
struct MoveCase {
  const char* name;
  std::vector<BodyDef> walls;
  glm::vec3 from;
  glm::vec3 delta;
  float x, z;            // expected end, on the floor
  float within = 3e-3f;  // metres
};

TEST_F(CharacterMotionTest, MoveStopsAtWallsAndSlidesAlongThem) {
  const glm::vec3 stand(0, kStand, 0);
  const glm::vec3 sunk(0, kStand - 5e-5f, 0);  // within the contact noise of the floor
  // The centre is at 0.69, so the capsule reaches x = 0.99, 0.04 m past the near face. The row
  // using it expects the capsule back at 0.64 on the near side, not carried through the 0.1 m wall
  // by its 2 m step.
  const glm::vec3 inWall(kStop + 0.05f, kStand, 0);
  const MoveCase cases[] = {
      {"open floor", {}, stand, {2, 0, 1.5f}, 2, 1.5f},
      {"open floor, standing a hair into it", {}, sunk, {2, 0, 1.5f}, 2, 1.5f},
      {"2 m step into a thin wall", {wallAcrossX()}, stand, {2, 0, 0}, kStop, 0},
      {"2 m step into a thin mesh wall", {meshWallAcrossX()}, stand, {2, 0, 0}, kStop, 0},
      {"2 m step starting inside the wall", {wallAcrossX()}, inWall, {2, 0, 0}, kStop, 0},
      {"slanted into a wall keeps the tangential part",
       {wallAcrossX()},
       stand,
       {2, 0, 1.5f},
       kStop,
       1.5f},
      {"slanted into a mesh wall", {meshWallAcrossX()}, stand, {2, 0, -1.5f}, kStop, -1.5f},
      {"into a corner", {wallAcrossX(), wallAcrossZ()}, stand, {2, 0, 2}, kStop, kStop},
      // The skin, kept along each face's normal, costs some ground in a wedge.
      {"into a narrowing wedge", wedge(), stand, {3, 0, 0.2f}, kWedgeStop, 0, 0.02f},
      {"a wall on a layer outside the mask",
       {wallAcrossX(testlayers::kEnemy)},
       stand,
       {2, 0, 0},
       2,
       0},
      {"a trigger wall", {triggerWallAcrossX()}, stand, {2, 0, 0}, 2, 0},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BodyId> walls;
    for (const BodyDef& w : c.walls) walls.push_back(world.createBody(w));
    const glm::vec3 end = moveCharacter(world, player, c.from, c.delta, kMask);
    EXPECT_NEAR(end.x, c.x, c.within);
    EXPECT_NEAR(end.z, c.z, c.within);
    // The tolerance is slightly wider than the 0.01 skin, so the capsule may end touching the
    // floor or hovering a skin above it.
    EXPECT_NEAR(end.y, kStand, 0.012f);
    EXPECT_LT(deepestOverlap(end), 2e-3f);
    // Walls left standing would block the following cases, which start near the same spot.
    for (BodyId w : walls) world.destroyBody(w);
  }
}

TEST_F(CharacterMotionTest, ManySmallStepsAlongAWallNeverCrossIt) {
  world.createBody(wallAcrossX());
  glm::vec3 pos(0, kStand, -2);
  for (int i = 0; i < 100; ++i) {
    // Every result is the next start, so a small creep into the wall would add up over 100 steps.
    // In z the steps sum to 4 m, from -2 to 2, which shows the slide loses nothing along the wall.
    pos = moveCharacter(world, player, pos, {0.1f, 0, 0.04f}, kMask);
    ASSERT_LT(pos.x, 0.95f - kRadius);
  }
  EXPECT_NEAR(pos.x, kStop, 3e-3f);
  EXPECT_NEAR(pos.z, 2.0f, 3e-3f);
}

TEST_F(CharacterMotionTest, PenetrationIsPushedOutAlongTheShallowSide) {
  struct Case {
    const char* name;
    std::vector<BodyDef> walls;
    glm::vec3 desired;
    glm::vec3 expected;
  };
  // This gives 0.75. Backing out takes 0.1 m to 0.65, where the capsule just touches the face;
  // leaving by the far side would take 0.6 m. Unlike the stop of a move, the expected 0.65
  // includes no skin.
  const float inside = 0.95f - kRadius + 0.1f;  // 0.1 m into the wall
  const Case cases[] = {
      {"box wall", {wallAcrossX()}, {inside, kStand, 0}, {0.65f, kStand, 0}},
      {"mesh wall", {meshWallAcrossX()}, {inside, kStand, 0}, {0.65f, kStand, 0}},
      {"corner", {wallAcrossX(), wallAcrossZ()}, {inside, kStand, inside}, {0.65f, kStand, 0.65f}},
      {"clear of the wall", {wallAcrossX()}, {0.2f, kStand + 0.5f, 0}, {0.2f, kStand + 0.5f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BodyId> walls;
    for (const BodyDef& w : c.walls) walls.push_back(world.createBody(w));
    const glm::vec3 out = resolvePenetration(world, player, c.desired, kMask);
    EXPECT_NEAR(out.x, c.expected.x, 2e-3f);
    EXPECT_NEAR(out.y, c.expected.y, 2e-3f);
    EXPECT_NEAR(out.z, c.expected.z, 2e-3f);
    for (BodyId w : walls) world.destroyBody(w);
  }
}

TEST_F(CharacterMotionTest, StaleBodyDoesNotMove) {
  world.destroyBody(player);
  // Cleared after the destruction, so the warning counted below comes from the move itself.
  Log::clear();
  const glm::vec3 end = moveCharacter(world, player, {0, kStand, 0}, {2, 0, 0}, kMask);
  EXPECT_EQ(end, glm::vec3(0, kStand, 0));
  EXPECT_EQ(Log::countAt(LogLevel::Warning), 1u);
}

}  // namespace
}  // namespace eng
