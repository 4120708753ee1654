#include "engine/physics/physics_layers.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace eng {
namespace {

class PhysicsLayersTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::setEcho(false); }
  PhysicsLayers layers;
};

TEST_F(PhysicsLayersTest, DefaultLayersHaveFixedNumbers) {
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

TEST_F(PhysicsLayersTest, NamingRefusesBadIndexEmptyAndTakenNames) {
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
  layers.setCollide(PhysicsLayers::kBullets, PhysicsLayers::kBullets, false);
  layers.setCollide(PhysicsLayers::kEnemy, 31, false);
  EXPECT_FALSE(layers.collide(PhysicsLayers::kBullets, PhysicsLayers::kBullets));
  EXPECT_FALSE(layers.collide(31, PhysicsLayers::kEnemy));
  EXPECT_FALSE(layers.collide(PhysicsLayers::kEnemy, 31));
  EXPECT_TRUE(layers.collide(PhysicsLayers::kBullets, PhysicsLayers::kEnemy));
  EXPECT_EQ(layers.collisionMask(31), kAllLayers & ~layerBit(PhysicsLayers::kEnemy));
  EXPECT_EQ(layers.collisionMask(PhysicsLayers::kBullets),
            kAllLayers & ~layerBit(PhysicsLayers::kBullets));

  layers.setCollide(31, PhysicsLayers::kEnemy, true);
  EXPECT_TRUE(layers.collide(PhysicsLayers::kEnemy, 31));

  layers.setCollide(32, 0, false);  // out of range: ignored
  EXPECT_EQ(layers.collisionMask(0), kAllLayers);
  EXPECT_FALSE(layers.collide(32, 0));
}

TEST_F(PhysicsLayersTest, MaskOfNamesSkipsUnknownOnes) {
  EXPECT_EQ(layers.maskOf({"Obstacle", "Player"}),
            layerBit(PhysicsLayers::kObstacle) | layerBit(PhysicsLayers::kPlayer));
  Log::clear();
  EXPECT_EQ(layers.maskOf({"Obstacle", "Nope"}), layerBit(PhysicsLayers::kObstacle));
  EXPECT_EQ(Log::countAt(LogLevel::Warning), 1u);
  EXPECT_EQ(layerBit(31), 0x80000000u);
  EXPECT_EQ(layerBit(32), 0u);
}

}  // namespace
}  // namespace eng
