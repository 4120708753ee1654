// The screens whose backdrop shades or hides the whole view, as a player sees them in
// the real game's window, portrait and landscape: down the window's two side edges
// (beside the portrait column in landscape) the backdrop is drawn over what lies
// beneath it, as it is inside the column; its screen still takes pointer clicks where
// its buttons are drawn. The closed stage wipe hides the whole view the same way.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/window_app.h"
#include "engine/core/object.h"
#include "engine/host/simulated_host.h"
#include "engine/render/png_file.h"
#include "engine/ui/clickable.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/services/cutscene_control.h"
#include "game/services/object_names.h"
#include "game/services/ui_manager.h"
#include "support/game_fixture.h"
#include "support/png_write.h"
#include "window/window_fixture.h"

namespace {

namespace on = object_names;

class WideBackdropView : public ::testing::TestWithParam<glm::ivec2> {
 protected:
  void SetUp() override {
    std::string error;
    app_ = testwin::openWindowed(testOptions(data_.path()), GetParam(), error);
    if (!app_) GTEST_SKIP() << error;
  }

  void frames(int n) { testwin::stepFrames(*app_, n); }
  eng::World& world() { return app_->game().world(); }
  eng::RgbaImage capture() { return testwin::capture(*app_); }
  std::string size() const {
    return std::to_string(GetParam().x) + "x" + std::to_string(GetParam().y);
  }
  void keep(const eng::RgbaImage& image, const std::string& name) {
    std::string error;
    writePngFile(::testing::TempDir() + name + "_" + size() + ".png", image, error);
  }

  bool click(const char* name) {
    eng::Object* o = eng::findClickable(world(), name).valueOr(nullptr);
    const eng::Status clicked = o ? eng::clickIfClickable(*o) : eng::Status::Ok();
    const bool done = o && clicked;
    EXPECT_TRUE(done) << name << ": " << clicked.error();
    return done;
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
  void key(SDL_Keycode k) {
    for (bool down : {true, false}) {
      SDL_Event e{};
      e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.keysym.sym = k;
      SDL_PushEvent(&e);
      frames(1);
    }
  }

  // The backdrop at `path` (its first name an object found anywhere) is drawn at the
  // window's side edges. A flat one is checked against the same frame without it: each
  // pixel must be its colour laid over what was beneath. A textured one (opaque
  // stripes) is checked against the column just inside its edge (in a landscape window,
  // against its other end): the same texture, so the same mean colour down a strip.
  // `rightToo` false leaves out the right edge (where the wipe's leading mark stands).
  void expectCoversTheSides(const std::string& screen, const std::string& path,
                            bool rightToo = true) {
    SCOPED_TRACE(screen);
    const std::size_t slash = path.find('/');
    eng::Object* root = world().findObject(path.substr(0, slash));
    eng::Object* backdrop =
        root && slash != std::string::npos ? root->find(path.substr(slash + 1)) : root;
    ASSERT_NE(backdrop, nullptr) << path;
    ASSERT_TRUE(backdrop->activeInHierarchy()) << path << " does not show";
    const eng::Image* image = backdrop->get<eng::Image>();
    ASSERT_NE(image, nullptr);
    // Drawn again without time passing, so that the frame without the backdrop below
    // shows the same stage.
    app_->frame(0.0f);
    const eng::RgbaImage shown = capture();
    const int w = shown.width, h = shown.height;
    // Clear of the column's banner at the bottom (it is drawn over the backdrop).
    const int top = h * 3 / 100, bottom = h * 88 / 100;

    if (!image->sprite.empty()) {
      const auto mean = [&](int x0, int x1) {
        glm::ivec3 sum(0);
        int n = 0;
        for (int y = top; y < bottom; ++y)
          for (int x = x0; x < x1; ++x, ++n) {
            const testwin::Rgb p = testwin::rgbAt(shown, x, y);
            sum += glm::ivec3(p.r, p.g, p.b);
          }
        return sum / std::max(n, 1);
      };
      const int columnLeft = std::max(testwin::canvasToImage({0, 0}, {1080, 1920}, shown).x, 0);
      const int columnRight = std::min(testwin::canvasToImage({1080, 0}, {1080, 1920}, shown).x, w);
      const int strip = std::max(w / 50, 4);
      const glm::ivec3 inside = mean(columnLeft + 2, columnLeft + 2 + strip);
      const glm::ivec3 insideRight = mean(columnRight - 2 - strip, columnRight - 2);
      const glm::ivec3 left = mean(2, 2 + strip), right = mean(w - 2 - strip, w - 2);
      if (w > h) {
        // A landscape window's screens cover it whole, the column's edges fall among
        // their content: the backdrop's two ends, one texture, must match each other
        // (without the right end, a strip a quarter of the way in).
        const glm::ivec3 other = rightToo ? right : mean(w / 4, w / 4 + strip);
        for (int c = 0; c < 3; ++c)
          EXPECT_LE(std::abs(left[c] - other[c]), 3) << "channel " << c << ", left against right";
        if (::testing::Test::HasFailure()) keep(shown, screen);
        return;
      }
      for (int c = 0; c < 3; ++c) {
        EXPECT_LE(std::abs(left[c] - inside[c]), 3) << "channel " << c << " at the left edge";
        if (rightToo) {
          EXPECT_LE(std::abs(right[c] - insideRight[c]), 3) << "channel " << c << " at the right";
        }
      }
      if (::testing::Test::HasFailure()) keep(shown, screen);
      return;
    }

    const glm::vec4 c = eng::drawColor(*image);
    ASSERT_GT(c.a, 0.5f) << "the backdrop has not faded in";
    backdrop->setActive(false);
    app_->frame(0.0f);
    const eng::RgbaImage bare = capture();
    backdrop->setActive(true);
    frames(1);
    int looked = 0, wrong = 0;
    for (int x : {4, w - 5})
      for (int y = top; y < bottom; y += 8) {
        const testwin::Rgb under = testwin::rgbAt(bare, x, y);
        const glm::vec3 expected =
            glm::vec3(c) * 255.0f * c.a + glm::vec3(under.r, under.g, under.b) * (1.0f - c.a);
        const testwin::Rgb p = testwin::rgbAt(shown, x, y);
        ++looked;
        if (std::abs(p.r - expected.r) > 12 || std::abs(p.g - expected.g) > 12 ||
            std::abs(p.b - expected.b) > 12)
          ++wrong;
      }
    ASSERT_GT(looked, 50);
    EXPECT_EQ(wrong, 0) << "of " << looked << " pixels down the side edges, " << wrong
                        << " show the view without the backdrop";
    if (::testing::Test::HasFailure()) {
      keep(shown, screen);
      keep(bare, screen + "_bare");
    }
  }

  TempDir data_;
  std::unique_ptr<WindowApp> app_;
};

TEST_P(WideBackdropView, EveryFullViewBackdropReachesTheWindowsSides) {
  frames(20);
  expectCoversTheSides("loading", std::string(on::kLoadingCanvas) + "/Back");

  eng::Object* start = nullptr;
  for (int i = 0; i < 15 * 60 && !start; ++i) {
    frames(1);
    eng::Object* b = world().findObject(on::kBtnStart);
    if (b && eng::drawColor(*b->get<eng::Image>()).a > 0.999f && eng::isClickable(*b)) start = b;
  }
  ASSERT_NE(start, nullptr) << "the menu never showed";
  key(SDLK_ESCAPE);
  frames(3);
  expectCoversTheSides("exit question",
                       std::string(eng::SimulatedHost::kOverlayName) + "/HostExitQuestion");
  ASSERT_TRUE(click("HostExitCancel"));
  frames(3);

  // The first start opens the weapon lottery; its coin video and the pop-up after a
  // closed video dim over it.
  ASSERT_TRUE(eng::clickIfClickable(*start));
  frames(60);
  expectCoversTheSides("lottery", std::string(on::kLotter) + "/Shade");
  ASSERT_TRUE(click(on::kVideoAddcoin));
  frames(3);
  expectCoversTheSides("video", std::string(eng::SimulatedHost::kOverlayName) + "/AdVideo");
  ASSERT_TRUE(click("AdClose"));
  frames(3);
  expectCoversTheSides("pop-up", "PopupOverlay");
  ASSERT_TRUE(click("PopupOk"));
  frames(3);

  // A pointer click where "放弃" is drawn still closes the lottery.
  eng::Object* skip = world().findObject(on::kBtnLotterySkip);
  ASSERT_NE(skip, nullptr);
  const glm::vec2 at = skip->get<eng::RectTransform>()->displayedRect().center();
  mouse(SDL_MOUSEBUTTONDOWN, at);
  frames(1);
  mouse(SDL_MOUSEBUTTONUP, at);
  frames(60);
  EXPECT_EQ(UImanager::GStat(), UImanager::GameStat::OnGame) << "the click on 放弃 was lost";

  struct Screen {
    const char* name;
    std::function<void()> show;
    std::string backdrop;
  };
  const std::vector<Screen> screens = {
      {"failure", [] { UImanager::Instant().onFail(); }, std::string(on::kFailScreen) + "/Sheet"},
      {"chest", [] { UImanager::Instant().onCompate(); },
       std::string(on::kCompateScreen) + "/Sheet"},
      {"board", [] { UImanager::Instant().onTask(); }, std::string(on::kTaskScreen) + "/Sheet"},
      {"roster", [] { UImanager::Instant().onPost(); }, std::string(on::kPostScreen) + "/Back"},
      {"weapons", [] { UImanager::Instant().onWeapon(); },
       std::string(on::kWeaponScreen) + "/Sheet"},
  };
  for (const Screen& s : screens) {
    s.show();
    frames(60);
    // An interstitial the screen asks for dims over it first.
    if (eng::Object* close = eng::findClickable(world(), "AdInterClose").valueOr(nullptr);
        close && eng::isClickable(*close)) {
      expectCoversTheSides(std::string(s.name) + " interstitial",
                           std::string(eng::SimulatedHost::kOverlayName) + "/AdInterstitial");
      (void)eng::clickIfClickable(*close);  // clickable: checked above
      frames(30);
    }
    expectCoversTheSides(s.name, s.backdrop);
  }

  // The stage wipe, closed, hides the whole view.
  UImanager::Instant().onMenu();
  frames(60);
  CutsceneControl::Instant().moveBand(true, {});
  frames(100);
  ASSERT_STREQ(CutsceneControl::Instant().Phase(), "closed");
  expectCoversTheSides("wipe", std::string(on::kCutsceneCanvas) + "/CutsceneControl", false);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WideBackdropView,
                         ::testing::Values(glm::ivec2(540, 960), glm::ivec2(720, 1280),
                                           glm::ivec2(960, 540)),
                         [](const auto& info) {
                           return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
