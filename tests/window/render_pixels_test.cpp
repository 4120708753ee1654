// Pixel tests of the GL renderer in a real window.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "window/test_scene.h"
#include "window/window_fixture.h"

namespace testwin {
namespace {

const glm::vec2 kRef{1080.0f, 1920.0f};

class RenderPixels : public WindowTest {};

TEST_F(RenderPixels, StageAndMenuShowRealPixels) {
  eng::World world;
  TestScene scene;
  buildStage(world, scene);
  buildMenuCanvas(world, scene);
  const eng::RgbaImage image = renderOnce(world);
  // Saved before the size checks: an ASSERT that fails leaves the test at once, and the picture
  // would be lost.
  save(image, "stage_menu.png");
  ASSERT_EQ(image.width, 540);
  ASSERT_EQ(image.height, 960);
  EXPECT_GT(distinctColors(image, 7), 50) << "the frame looks blank";

  const eng::Rect r = scene.button->get<eng::RectTransform>()->rect();
  // The sample lies 60 units in from the left edge, past the 40-unit corner radius, and 50 off the
  // centre line of the 160-high button, 30 short of its edge, to miss the label.
  const glm::ivec2 p = canvasToImage({r.min.x + 60, r.center().y + 50}, kRef, image);
  EXPECT_LE(colorDistance(rgbAt(image, p.x, p.y), scene.buttonColor), 2);
}

}  // namespace
}  // namespace testwin
