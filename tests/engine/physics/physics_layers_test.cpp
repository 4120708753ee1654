/*
 * Checks the table that gives the 32 physics layers their names and records which pairs of them
 * collide. The fixture fills in the application's names beside the two the engine sets itself, and
 * the tests then look layers up both ways, by name and by index. Bad input is refused without
 * disturbing the rest: lookups answer -1 or an empty name, naming returns false, and masks leave
 * the unknown layer out.
 */
#include "engine/physics/physics_layers.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/core/log.h"
#include "support/quiet_log.h"
#include "support/test_layers.h"

namespace eng {
namespace {

using testlayers::kBullets;
using testlayers::kEnemy;
using testlayers::kPlayer;

// A table with the tests' application layers named, as a game names its own.
class PhysicsLayersTest : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running on a half-named table.
  void SetUp() override { ASSERT_TRUE(layers.setNames(testlayers::kNames)); }
  QuietLog quiet_;
  PhysicsLayers layers;
};

TEST_F(PhysicsLayersTest, EngineNamesOnlyItsOwnLayers) {
  // Built without setNames, so it shows what the engine provides by itself.
  const PhysicsLayers fresh;
  EXPECT_EQ(fresh.find("Default"), 0);
  EXPECT_EQ(fresh.find("Obstacle"), 4);
  for (std::uint32_t i = 0; i < kLayerCount; ++i) {
    if (i == PhysicsLayers::kDefault || i == PhysicsLayers::kObstacle) continue;
    EXPECT_EQ(fresh.name(i), "") << "layer " << i;
  }
  EXPECT_EQ(fresh.find("Enemy"), -1);
}

TEST_F(PhysicsLayersTest, ApplicationLayersHaveTheNumbersItGave) {
  struct Case {
    const char* name;
    int index;
  };
  for (const Case c : {Case{"Default", 0}, Case{"Bullets", 1}, Case{"Enemy", 2}, Case{"Player", 3},
                       Case{"Obstacle", 4}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(layers.find(c.name), c.index);
    EXPECT_EQ(layers.name(static_cast<std::uint32_t>(c.index)), c.name);
  }
  EXPECT_EQ(layers.find("Water"), -1);
  EXPECT_EQ(layers.find(""), -1);  // unnamed layers do not answer to the empty name
  EXPECT_EQ(layers.name(5), "");
  EXPECT_EQ(layers.name(99), "");
}

TEST_F(PhysicsLayersTest, NamingATableAppliesEveryGoodRowAndReportsTheBadOnes) {
  PhysicsLayers t;
  // Good rows stand before and after the bad ones, so stopping at the first failure would lose
  // "Glass". The false result therefore means that some row failed, not that none was applied.
  const std::array<LayerName, 4> rows{{{6, "Water"}, {40, "Far"}, {7, "Obstacle"}, {8, "Glass"}}};
  Log::clear();
  EXPECT_FALSE(t.setNames(rows));
  EXPECT_EQ(Log::countAt(LogLevel::Warning), 2u);  // the bad index and the taken name
  EXPECT_EQ(t.find("Water"), 6);
  EXPECT_EQ(t.find("Glass"), 8);
  EXPECT_EQ(t.find("Obstacle"), 4);  // the engine's layer keeps its name
  EXPECT_EQ(t.name(7), "");
}

TEST_F(PhysicsLayersTest, NamingRefusesBadIndexEmptyAndTakenNames) {
  // Valid indices are 0 to 31, so 32 is the first one refused.
  EXPECT_FALSE(layers.setName(32, "Far"));
  EXPECT_FALSE(layers.setName(6, ""));
  EXPECT_FALSE(layers.setName(6, "Player"));
  EXPECT_EQ(layers.find("Player"), 3);
  EXPECT_EQ(layers.name(6), "");

  EXPECT_TRUE(layers.setName(6, "Water"));
  EXPECT_TRUE(layers.setName(6, "Glass"));  // renaming frees the old name
  EXPECT_EQ(layers.find("Water"), -1);
  EXPECT_EQ(layers.find("Glass"), 6);
  EXPECT_TRUE(layers.setName(3, "Player"));  // a layer keeps its own name
}

TEST_F(PhysicsLayersTest, MatrixIsSymmetricAndStartsAllOn) {
  EXPECT_EQ(layers.collisionMask(0), kAllLayers);
  layers.setCollide(kBullets, kBullets, false);
  // One call changes both directions: row 2 loses bit 31 and row 31 loses bit 2. The pair of
  // bullets with themselves above has only one bit to lose.
  layers.setCollide(kEnemy, 31, false);
  EXPECT_FALSE(layers.collide(kBullets, kBullets));
  EXPECT_FALSE(layers.collide(31, kEnemy));
  EXPECT_FALSE(layers.collide(kEnemy, 31));
  EXPECT_TRUE(layers.collide(kBullets, kEnemy));
  EXPECT_EQ(layers.collisionMask(31), kAllLayers & ~layerBit(kEnemy));
  EXPECT_EQ(layers.collisionMask(kBullets), kAllLayers & ~layerBit(kBullets));

  // The arguments are swapped compared with the call that switched the pair off, so either order
  // must reach the same pair.
  layers.setCollide(31, kEnemy, true);
  EXPECT_TRUE(layers.collide(kEnemy, 31));

  layers.setCollide(32, 0, false);  // out of range: ignored
  EXPECT_EQ(layers.collisionMask(0), kAllLayers);
  // A layer outside the table collides with nothing, although the matrix starts with all pairs on.
  EXPECT_FALSE(layers.collide(32, 0));
}

TEST_F(PhysicsLayersTest, MaskOfNamesSkipsUnknownOnes) {
  EXPECT_EQ(layers.maskOf({"Obstacle", "Player"}),
            layerBit(PhysicsLayers::kObstacle) | layerBit(kPlayer));
  Log::clear();
  // The unknown name adds no bit and costs one warning; the known one still counts.
  EXPECT_EQ(layers.maskOf({"Obstacle", "Nope"}), layerBit(PhysicsLayers::kObstacle));
  EXPECT_EQ(Log::countAt(LogLevel::Warning), 1u);
  EXPECT_EQ(layerBit(31), 0x80000000u);
  // Shifting a 32-bit value by 32 is undefined in C++, so an index past the end has to yield an
  // empty mask explicitly.
  EXPECT_EQ(layerBit(32), 0u);
}

}  // namespace
}  // namespace eng
