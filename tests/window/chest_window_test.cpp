// The chest screen drawn by the GL renderer: the painted chest shows in its skin's
// colour where its layout puts it, in every window shape, and turns green for the offer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/window_app.h"
#include "engine/core/object.h"
#include "engine/render/gl_window.h"
#include "engine/ui/clickable.h"
#include "game/services/ui_manager.h"
#include "support/game_fixture.h"
#include "support/png_write.h"
#include "window/window_fixture.h"

namespace {

class ChestWindow : public ::testing::TestWithParam<glm::ivec2> {
 protected:
  void SetUp() override {
    std::string error;
    app_ = testwin::openWindowed(testOptions(data_.path()), GetParam(), error);
    if (!app_) GTEST_SKIP() << error;
  }

  void frames(int n) { testwin::stepFrames(*app_, n); }

  void click(const char* name) {
    eng::Object* o = eng::findClickable(app_->game().world(), name).valueOr(nullptr);
    ASSERT_NE(o, nullptr) << name;
    const eng::Status clicked = eng::clickIfClickable(*o);
    ASSERT_TRUE(clicked) << name << ": " << clicked.error();
  }

  testwin::Rgb pixelAt(glm::vec2 canvas, const std::string& shotName) {
    eng::RgbaImage image;
    EXPECT_TRUE(app_->capture(image));
    // QUIETUS_SHOT_DIR keeps the frames for a look.
    if (const char* dir = std::getenv("QUIETUS_SHOT_DIR")) {
      std::string error;
      writePngFile((std::filesystem::path(dir) / (shotName + ".png")).string(), image, error);
    }
    const glm::ivec2 p = testwin::canvasToImage(canvas, {1080, 1920}, image);
    return testwin::rgbAt(image, p.x, p.y);
  }

  TempDir data_;
  std::unique_ptr<WindowApp> app_;
};

TEST_P(ChestWindow, TheOpeningChestIsDrawnInItsSkinsColour) {
  const std::string size = std::to_string(GetParam().x) + "x" + std::to_string(GetParam().y);
  for (int i = 0; i < 900 && !app_->game().world().findObject("Btn_Start"); ++i) frames(1);
  frames(120);
  UImanager::Instant().onCompate();
  frames(60);  // the red chest has popped up; the interstitial has opened over it
  click("AdInterClose");
  frames(2);
  click("Open");
  frames(21);  // the lid has come off and the light wells up
  // The middle of the chest's body: red, the first skin.
  const testwin::Rgb red = pixelAt({540, 910}, "chest_opening_" + size);
  EXPECT_GT(red.r, red.g + 60) << red.r << "," << red.g << "," << red.b;
  EXPECT_GT(red.r, red.b + 60);
  frames(200);  // past the pay-out: the green chest of the offer
  const testwin::Rgb green = pixelAt({540, 910}, "chest_offer_" + size);
  EXPECT_GT(green.g, green.r + 40) << green.r << "," << green.g << "," << green.b;
  EXPECT_GT(green.g, green.b + 40);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ChestWindow,
                         ::testing::Values(glm::ivec2(540, 960), glm::ivec2(720, 1280),
                                           glm::ivec2(960, 540)),
                         [](const auto& info) {
                           return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
