// The guards' marks as drawn: "?" over a guard in its Alert state, "!" over it when the
// chase begins, read back from the real game's window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/window_app.h"
#include "engine/core/object.h"
#include "engine/render/gl_window.h"
#include "engine/render/png_file.h"
#include "engine/ui/canvas.h"
#include "engine/ui/clickable.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/hud/guard_alerts.h"
#include "game/opponents/enemy_control.h"
#include "support/game_fixture.h"
#include "support/png_write.h"
#include "window/window_fixture.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class AlertMarksTest : public ::testing::Test {
 protected:
  AlertMarksTest()
      // The guard straight ahead of the spawn point, so it stands on the portrait screen.
      : AlertMarksTest(walledRoom("Test_Marks_O", 8, 14, R"([
                   {"template": "spawn_point", "name": "SpawnPoint", "position": [4, 0, 2]},
                   {"template": "guard_knife", "name": "Guard_1", "position": [4, 0, 8.5], "yaw": 180},
                   {"template": "exit_lift", "name": "ExitLift", "position": [6.5, 0, 12.5]}])"),
                       {540, 960}) {}
  AlertMarksTest(const std::string& stage, glm::ivec2 window)
      : content_({{"Test_Marks_O", stage}}, {{"Test_Marks_O", "Level_03_S"}}), window_(window) {}

  void SetUp() override {
    std::string error;
    app_ = testwin::openWindowed(content_.options(data_.path()), window_, error);
    if (!app_) GTEST_SKIP() << error;
  }

  void frames(int n) { testwin::stepFrames(*app_, n); }

  // Plays until the guard shows `level`; false when it never does within `seconds`.
  bool until(EnemyControl::Alertness level, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      frames(1);
      EnemyControl* g = app_->game().world().findComponent<EnemyControl>();
      if (g && g->AlertLevel() == level) return true;
    }
    return false;
  }

  // Pixels of `color` inside the shown mark's rectangle, and the mark found.
  int markPixels(const eng::RgbaImage& image, glm::vec4 color, bool& found) {
    found = false;
    eng::Object* marks = app_->game().world().findObject("AlertMarks");
    if (!marks) return 0;
    for (eng::Transform* child : marks->transform().children()) {
      eng::Object& mark = child->object();
      if (mark.name() != "AlertMark" || !mark.activeInHierarchy()) continue;
      found = true;
      // In the units of the marks' layer, which may be wider than the screens' column.
      const glm::vec2 ref = marks->get<eng::Canvas>()
                                ? marks->get<eng::Canvas>()->referenceResolution
                                : glm::vec2(1080, 1920);
      const eng::Rect r = mark.get<eng::RectTransform>()->displayedRect();
      const glm::ivec2 lo = testwin::canvasToImage({r.min.x, r.max.y}, ref, image);
      const glm::ivec2 hi = testwin::canvasToImage({r.max.x, r.min.y}, ref, image);
      markLeft_ = lo.x;
      int n = 0;
      for (int y = std::max(lo.y, 0); y < std::min(hi.y, image.height); ++y)
        for (int x = std::max(lo.x, 0); x < std::min(hi.x, image.width); ++x)
          if (testwin::colorDistance(testwin::rgbAt(image, x, y), color) <= 40) ++n;
      return n;
    }
    return 0;
  }

  // Starts play past the lottery.
  void play() {
    eng::Object* start = nullptr;
    for (int i = 0; i < 15 * 60 && !start; ++i) {
      frames(1);
      eng::Object* b = app_->game().world().findObject("Btn_Start");
      if (b && eng::drawColor(*b->get<eng::Image>()).a > 0.999f && eng::isClickable(*b)) start = b;
    }
    ASSERT_NE(start, nullptr) << "the menu never showed";
    ASSERT_TRUE(eng::clickIfClickable(*start));
    // The first start of a run opens the weapon lottery: pass it.
    frames(18);
    eng::Object* skip = app_->game().world().findObject("Btn_LotterySkip");
    ASSERT_NE(skip, nullptr);
    ASSERT_TRUE(eng::clickIfClickable(*skip));
  }

  TestContent content_;
  TempDir data_;
  glm::ivec2 window_;
  std::unique_ptr<WindowApp> app_;
  int markLeft_ = -1;  // image column of the last mark's left edge
};

TEST_F(AlertMarksTest, AQuestionMarkInAlertThenAnExclamationWhenTheChaseBegins) {
  play();
  if (HasFatalFailure()) return;

  ASSERT_TRUE(until(EnemyControl::Alertness::Suspect, 5.0f));
  frames(1);
  eng::RgbaImage suspect;
  ASSERT_TRUE(app_->capture(suspect));
  bool shown = false;
  EXPECT_GT(markPixels(suspect, GuardAlerts::kSuspectColor, shown), 20) << "no \"?\" drawn";
  EXPECT_TRUE(shown);
  EXPECT_LT(markPixels(suspect, GuardAlerts::kSpottedColor, shown), 5);

  ASSERT_TRUE(until(EnemyControl::Alertness::Spotted, 3.0f));
  frames(1);
  eng::RgbaImage spotted;
  ASSERT_TRUE(app_->capture(spotted));
  EXPECT_GT(markPixels(spotted, GuardAlerts::kSpottedColor, shown), 20) << "no \"!\" drawn";
  EXPECT_TRUE(shown);
  EXPECT_LT(markPixels(spotted, GuardAlerts::kSuspectColor, shown), 5);
}

// A 960 x 540 window, a guard 6.8 m to the hero's right: beside the portrait column,
// where only the stage is drawn, yet in the player's view. His "!" is drawn over him
// there, on the layer over the whole view.
class LandscapeMarksTest : public AlertMarksTest {
 protected:
  LandscapeMarksTest()
      : AlertMarksTest(walledRoom("Test_Marks_O", 30, 16, R"([
                   {"template": "spawn_point", "name": "SpawnPoint", "position": [15, 0, 8]},
                   {"template": "guard_knife", "name": "Guard_1", "position": [21.8, 0, 7.5], "yaw": 265.8},
                   {"template": "exit_lift", "name": "ExitLift", "position": [2, 0, 14]}])"),
                       {960, 540}) {}
};

TEST_F(LandscapeMarksTest, TheExclamationOverAGuardBesideTheColumnIsDrawn) {
  play();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(until(EnemyControl::Alertness::Spotted, 5.0f));
  frames(1);
  eng::RgbaImage spotted;
  ASSERT_TRUE(app_->capture(spotted));
  bool shown = false;
  const int pixels = markPixels(spotted, GuardAlerts::kSpottedColor, shown);
  ASSERT_TRUE(shown) << "no \"!\" for a guard in the window's view";
  // The column spans the middle 304 of the 960 pixels.
  EXPECT_GT(markLeft_, 960 / 2 + 304 / 2) << "the guard must stand beside the column";
  EXPECT_GT(pixels, 20) << "the \"!\" beside the column is not drawn";
  if (HasFailure()) {
    std::string error;
    writePngFile(::testing::TempDir() + "marks_landscape.png", spotted, error);
  }
}

}  // namespace
