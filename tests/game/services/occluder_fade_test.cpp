// A wall between the camera and the hero fades while it hides him and comes back
// afterwards; the wall's collider stays as it was.
#include "game/services/occluder_fade.h"

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/services/game_layers.h"
#include "support/game_world.h"

namespace {

// The camera at (0, 6, -8) looks past two walls on the same layer, so only their position tells
// them apart. Its line to the hero at (0, 0, -2) crosses z = -3 at height 1, inside the near wall,
// which spans 0 to 3. The side wall stands at x = 6, while the line stays at x = 0.
class OccluderFadeTest : public ::testing::Test {
 protected:
  OccluderFadeTest() {
    eng::World& w = game.world();
    eng::Object& camera = w.createObject("Main Camera");
    camera.transform().setPosition({0, 6, -8});
    fade = &camera.add<OccluderFade>();
    eng::Object& wall = w.createObject("NearWall");
    wall.transform().setPosition({0, 1.5f, -3});
    wall.setLayer(static_cast<int>(GameLayers::Obstacle));
    wall.add<eng::Collider>().setBox({8, 3, 0.3f});
    // The grey is given explicitly so that the test can compare the restored colour with a known
    // value.
    wallLook =
        &wall.add<eng::MeshRenderer>(eng::PrimitiveKind::Box, glm::vec4(0.6f, 0.6f, 0.6f, 1));
    eng::Object& side = w.createObject("SideWall");
    side.transform().setPosition({6, 1.5f, 0});
    side.setLayer(static_cast<int>(GameLayers::Obstacle));
    side.add<eng::Collider>().setBox({0.3f, 3, 8});
    sideLook = &side.add<eng::MeshRenderer>(eng::PrimitiveKind::Box);
    hero = &w.createObject("Hero");
    hero->setTag("Player");
    hero->transform().setPosition({0, 0, -2});
  }

  // The world holds the objects that the pointers below refer to, so they are valid only as long
  // as it is.
  GameWorld game;
  OccluderFade* fade = nullptr;
  eng::MeshRenderer* wallLook = nullptr;
  eng::MeshRenderer* sideLook = nullptr;
  eng::Object* hero = nullptr;
};

TEST_F(OccluderFadeTest, TheWallInFrontFadesSmoothlyAndComesBackWhenTheHeroLeavesIt) {
  game.step(6);  // 0.1 s: on its way
  EXPECT_TRUE(wallLook->material.transparent);
  EXPECT_LT(wallLook->material.color.a, 1.0f);
  EXPECT_GT(wallLook->material.color.a, OccluderFade::kFadedAlpha) << "the fade takes its time";
  game.step(60);
  EXPECT_NEAR(wallLook->material.color.a, OccluderFade::kFadedAlpha, 1e-4f);
  EXPECT_FALSE(sideLook->material.transparent) << "a wall that hides nothing stays";
  EXPECT_TRUE(wallLook->object().get<eng::Collider>()->enabled()) << "looks only";

  // From here the line passes z = -3 at height 3.5, half a metre above the wall's top.
  hero->transform().setPosition({0, 0, 4});  // the wall no longer stands in the line
  game.step(60);
  EXPECT_FALSE(wallLook->material.transparent);
  EXPECT_EQ(wallLook->material.color, glm::vec4(0.6f, 0.6f, 0.6f, 1)) << "its own look again";
  // A restored look is not enough: the fade must also have dropped the wall from its count.
  EXPECT_EQ(fade->fadingCount(), 0u);
}

// A low wall just in front of the hero passes under the line to his chest and still
// hides him from the knees up to it (as a stage's outer wall does a hero spawned against
// it): it fades as well; a kerb lower than his knees hides nothing that matters.
TEST_F(OccluderFadeTest, AWallCloseInFrontThatHidesHisLegsFadesAndALowKerbStays) {
  eng::World& w = game.world();
  w.destroy(wallLook->object());
  const auto wall = [&](const char* name, float height) {
    eng::Object& o = w.createObject(name);
    o.transform().setPosition({0, height / 2.0f, -2.5f});
    o.setLayer(static_cast<int>(GameLayers::Obstacle));
    o.add<eng::Collider>().setBox({3, height, 0.3f});
    return &o.add<eng::MeshRenderer>(eng::PrimitiveKind::Box);
  };
  eng::MeshRenderer* low = wall("LowWall", 1.2f);
  game.step(60);
  EXPECT_NEAR(low->material.color.a, OccluderFade::kFadedAlpha, 1e-4f)
      << "the line to his chest clears it, the one to his knees does not";
  w.destroy(low->object());
  eng::MeshRenderer* kerb = wall("Kerb", 0.3f);
  game.step(60);
  EXPECT_FALSE(kerb->material.transparent);
}

}  // namespace
