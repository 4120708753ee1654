// A hit flash lights the whole figure at once and gives every mesh its own colour back.
#include "game/combat/hit_flash.h"

#include <gtest/gtest.h>

#include "support/game_world.h"

namespace {

TEST(HitFlashTest, LightsTheFigureAndFadesBackToItsOwnColours) {
  GameWorld game;
  eng::World& w = game.world();
  eng::Object& figure = w.createObject("Figure");
  const glm::vec4 body{0.2f, 0.2f, 0.25f, 1}, head{0.9f, 0.8f, 0.6f, 1};
  auto& bodyLook = figure.add<eng::MeshRenderer>(eng::PrimitiveKind::Box, body);
  auto& headLook =
      w.createObject("Head", &figure).add<eng::MeshRenderer>(eng::PrimitiveKind::Box, head);
  HitFlash& flash = figure.add<HitFlash>();
  game.step(1);

  flash.Flash();
  EXPECT_TRUE(flash.Flashing());
  EXPECT_GT(bodyLook.material.color.r, 0.6f) << "the flash shows at once";
  EXPECT_NE(headLook.material.color, head);
  game.step(3);
  flash.Flash();  // a second hit while the first still shows
  game.step(30);
  EXPECT_FALSE(flash.Flashing());
  EXPECT_EQ(bodyLook.material.color, body) << "a second hit does not keep the flash colour";
  EXPECT_EQ(headLook.material.color, head);
}

}  // namespace
