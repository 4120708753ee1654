// The pause panel as a player sees it in the real game's window, portrait and
// landscape: nothing of play shows over or around it (the idle hint that stood below
// its sheet, the joystick, the hero's bar), the whole view dims, beside the portrait
// column too, and a pointer click on "继续" goes on with play.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/window_app.h"
#include "engine/core/object.h"
#include "engine/render/png_file.h"
#include "engine/ui/clickable.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/wide_canvas.h"
#include "game/hud/game_ui_control.h"
#include "game/hud/pause_control.h"
#include "game/services/object_names.h"
#include "support/game_fixture.h"
#include "support/png_write.h"
#include "window/window_fixture.h"

namespace {

class PauseView : public ::testing::TestWithParam<glm::ivec2> {
 protected:
  PauseView()
      : content_({{"Test_Still_O", walledRoom("Test_Still_O", 10, 12, R"([
                   {"template": "spawn_point", "name": "SpawnPoint", "position": [5, 0, 3]},
                   {"template": "exit_lift", "name": "ExitLift", "position": [8.5, 0, 10.5]}])")}},
                 {{"Test_Still_O", "Level_03_S"}}) {}

  void SetUp() override {
    std::string error;
    app_ = testwin::openWindowed(content_.options(data_.path()), GetParam(), error);
    if (!app_) GTEST_SKIP() << error;
  }

  void frames(int n) { testwin::stepFrames(*app_, n); }
  eng::World& world() { return app_->game().world(); }
  eng::RgbaImage capture() { return testwin::capture(*app_); }

  // Starts play past the lottery; false when the menu never showed.
  bool play() {
    eng::Object* start = nullptr;
    for (int i = 0; i < 15 * 60 && !start; ++i) {
      frames(1);
      eng::Object* b = world().findObject(object_names::kBtnStart);
      if (b && eng::drawColor(*b->get<eng::Image>()).a > 0.999f && eng::isClickable(*b)) start = b;
    }
    if (!start || !eng::clickIfClickable(*start)) return false;
    frames(18);
    eng::Object* skip = world().findObject(object_names::kBtnLotterySkip);
    if (!skip || !eng::clickIfClickable(*skip)) return false;
    frames(120);  // the camera's move in from the menu settles
    return true;
  }

  void key(SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
  }
  void mouse(Uint32 type, glm::vec2 canvas) {
    const glm::vec2 w = app_->canvasToWindow(canvas);
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Sint32>(w.x);
    e.button.y = static_cast<Sint32>(w.y);
    SDL_PushEvent(&e);
  }

  // The image rectangle (x0, y0, x1, y1; origin top-left) of a rectangle in the units of
  // the screens' canvas (the column, or the wide canvas of a landscape window).
  glm::ivec4 pixelsOf(const eng::Rect& r, const eng::RgbaImage& image) {
    const glm::vec2 ref = world().system<eng::UiSystem>().reference();
    const glm::ivec2 a = testwin::canvasToImage({r.min.x, r.max.y}, ref, image);
    const glm::ivec2 b = testwin::canvasToImage({r.max.x, r.min.y}, ref, image);
    return {std::max(a.x, 0), std::max(a.y, 0), std::min(b.x, image.width),
            std::min(b.y, image.height)};
  }

  TestContent content_;
  TempDir data_;
  std::unique_ptr<WindowApp> app_;
};

int brightness(testwin::Rgb p) { return p.r + p.g + p.b; }

TEST_P(PauseView, NothingOfPlayShowsAroundThePanelAndTheWholeViewDims) {
  ASSERT_TRUE(play()) << "play never began";
  GameUiControl* hud = world().findComponent<GameUiControl>();
  PauseControl* pause = world().findComponent<PauseControl>();
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(pause, nullptr);
  eng::Object* hint = hud->indication.get();
  eng::Object* stick = hud->Joystick.get();
  eng::Object* bar = hud->haemal.get();
  ASSERT_TRUE(hint && stick && bar);
  ASSERT_TRUE(hint->activeInHierarchy()) << "the idle hint shows at the start of play";
  ASSERT_TRUE(stick->activeInHierarchy());
  const eng::Rect hintRect = hint->get<eng::RectTransform>()->displayedRect();
  const eng::RgbaImage before = capture();

  key(SDLK_ESCAPE, true);
  frames(1);
  key(SDLK_ESCAPE, false);
  frames(3);
  ASSERT_TRUE(pause->Showing());
  const eng::RgbaImage paused = capture();
  EXPECT_FALSE(hint->activeInHierarchy());
  EXPECT_FALSE(stick->activeInHierarchy());
  EXPECT_FALSE(bar->activeInHierarchy());

  // The hint's text, where the sheet does not cover it (it stood out below the sheet).
  eng::Object* panel = pause->panel.get();
  const eng::WideCanvas* layer = panel->get<eng::WideCanvas>();
  const eng::Rect area = layer ? layer->sceneArea() : eng::Rect{{0, 0}, {1080, 1920}};
  eng::Rect sheet = panel->find("Sheet")->get<eng::RectTransform>()->displayedRect();
  sheet = {sheet.min + area.min, sheet.max + area.min};  // the panel's units to the column's
  const glm::ivec4 h = pixelsOf(hintRect, paused);
  const glm::ivec4 s = pixelsOf(sheet, paused);
  // Where its letters were, the paused frame is as dark as between them: no letters,
  // not even dimmed ones.
  int letters = 0, between = 0;
  long lettersLight = 0, betweenLight = 0;
  for (int y = h.y; y < h.w; ++y)
    for (int x = h.x; x < h.z; ++x) {
      if (x >= s.x && x < s.z && y >= s.y && y < s.w) continue;
      const testwin::Rgb a = testwin::rgbAt(before, x, y);
      const int now = brightness(testwin::rgbAt(paused, x, y));
      if (std::min({a.r, a.g, a.b}) >= 200) {
        ++letters;
        lettersLight += now;
      } else if (std::max({a.r, a.g, a.b}) < 170) {
        ++between;
        betweenLight += now;
      }
    }
  ASSERT_GT(letters, 20) << "the hint's letters must show outside the sheet before, or the "
                            "test sees nothing";
  ASSERT_GT(between, 20);
  EXPECT_LT(lettersLight / letters - betweenLight / between, 30)
      << "the idle hint shows around the pause panel";

  // The whole view dims: down the window's two side edges (beside the column in
  // landscape), every pixel that was not already dark.
  int looked = 0, dimmed = 0;
  for (int x : {4, paused.width - 5})
    for (int y = 10; y < paused.height - 10; y += 12) {
      const int was = brightness(testwin::rgbAt(before, x, y));
      if (was < 90) continue;
      ++looked;
      if (brightness(testwin::rgbAt(paused, x, y)) <= was * 6 / 10) ++dimmed;
    }
  ASSERT_GT(looked, 10);
  EXPECT_EQ(dimmed, looked) << "the view beside the panel is not dimmed";
  if (::testing::Test::HasFailure()) {
    std::string error;
    const std::string size = std::to_string(GetParam().x) + "x" + std::to_string(GetParam().y);
    writePngFile(::testing::TempDir() + "pause_before_" + size + ".png", before, error);
    writePngFile(::testing::TempDir() + "pause_" + size + ".png", paused, error);
  }

  // A pointer click on "继续", where it is drawn, goes on with play as it was.
  eng::Object* resume = panel->find("Sheet/Btn_Continue");
  ASSERT_NE(resume, nullptr);
  const eng::Rect r = resume->get<eng::RectTransform>()->displayedRect();
  const glm::vec2 at = r.center() + area.min;
  mouse(SDL_MOUSEBUTTONDOWN, at);
  frames(1);
  mouse(SDL_MOUSEBUTTONUP, at);
  frames(2);
  EXPECT_FALSE(pause->Showing()) << "the click on 继续 was lost";
  EXPECT_TRUE(stick->activeInHierarchy());
  EXPECT_TRUE(bar->activeInHierarchy());
  EXPECT_TRUE(hint->activeInHierarchy()) << "the idle hint comes back on its timer";
}

INSTANTIATE_TEST_SUITE_P(Sizes, PauseView,
                         ::testing::Values(glm::ivec2(540, 960), glm::ivec2(720, 1280),
                                           glm::ivec2(960, 540)),
                         [](const auto& info) {
                           return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
