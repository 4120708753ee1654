// The guards' marks on the game screen, read from the real game headless: the arrow
// for a chaser off the screen points at him with its "!" upright, and "the screen" is
// the view the stage is drawn in, so in a landscape window a guard beside the portrait
// column is on it (his "!" over him, no arrow).
#include "game/hud/guard_alerts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "app/game_app.h"
#include "app/script_runner.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/opponents/enemy_control.h"
#include "support/game_fixture.h"
#include "support/menu_script.h"

namespace {

constexpr glm::vec2 kColumn{1080.0f, 1920.0f};

std::string sideRoom(float dx, float dz) {
  return walledRoom("Test_Side_O", 30, 16,
                    R"([{"template": "spawn_point", "name": "SpawnPoint", "position": [15, 0, 8]},
                   {"template": "guard_knife", "name": "Guard_1", "position": [)" +
                        std::to_string(15 + dx) + ", 0, " + std::to_string(8 + dz) +
                        R"(], "yaw": )" + std::to_string(glm::degrees(std::atan2(-dx, -dz))) + R"(},
                   {"template": "exit_lift", "name": "ExitLift", "position": [2, 0, 14]}])");
}

// The real game on a wide room: the hero at its middle, a dagger guard `dx` m to his
// side and `dz` m ahead, facing him, near enough to spot him.
class SideGuardGame : public ::testing::Test {
 protected:
  SideGuardGame(float dx, float dz)
      : game_({{"Test_Side_O", sideRoom(dx, dz)}}, {{"Test_Side_O", "Level_03_S"}}) {}

  void SetUp() override { ASSERT_TRUE(game_.open()) << game_.err(); }

  int run(const std::string& script) { return game_.run(script); }
  eng::World& world() { return game_.world(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) game_.app().frame(GameApp::kHeadlessFrame);
  }
  // The guard's mark point on the portrait column's units.
  glm::vec3 headOnColumn() {
    const EnemyControl* guard = world().findComponent<EnemyControl>();
    const eng::Camera* camera = eng::Camera::main(world());
    return camera->worldToScreen(
        guard->transform().position() + glm::vec3(0, GuardAlerts::kMarkHeight, 0), kColumn);
  }
  // The first shown object named `name` under the marks, or null.
  eng::Object* shown(const char* name) {
    eng::Object* marks = world().findObject("AlertMarks");
    if (!marks) return nullptr;
    for (eng::Transform* child : marks->transform().children())
      if (child->object().name() == name && child->object().activeInHierarchy())
        return &child->object();
    return nullptr;
  }
  // Plays until the guard's chase has begun and the marks have followed.
  void untilSpotted() {
    ASSERT_EQ(run(std::string(kMenu) + R"(
{"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"until": {"guards": [{"name": "Guard_1", "alert": "spotted"}]}, "timeout": 5}
)"),
              0)
        << game_.err();
    frames(1);
  }

  LiveGame game_;
};

// Degrees the object's whole chain turns it on the canvas (about z).
float turnOf(const eng::Object& o) {
  const glm::quat q = o.transform().rotation();
  return glm::degrees(2.0f * std::atan2(q.z, q.w));
}

float wrapped(float degrees) { return std::remainder(degrees, 360.0f); }

class ArrowTest : public SideGuardGame, public ::testing::WithParamInterface<glm::vec2> {
 protected:
  ArrowTest() : SideGuardGame(GetParam().x, GetParam().y) {}
};

// Off the portrait screen to the right, level with the hero or nearer the camera: the
// arrow stands at the right edge turned at the guard, its "!" reads upright.
TEST_P(ArrowTest, AnOffScreenChasersArrowPointsAtHimWithItsBangUpright) {
  untilSpotted();
  const glm::vec3 head = headOnColumn();
  ASSERT_GT(head.x, kColumn.x) << "the guard must stand off the screen";
  eng::Object* arrow = shown("AlertArrow");
  ASSERT_NE(arrow, nullptr) << "no arrow for a chaser off the screen";
  EXPECT_EQ(shown("AlertMark"), nullptr) << "his \"!\" is off the screen with him";
  const glm::vec2 dir = glm::vec2(head) - 0.5f * kColumn;
  const float pointing = glm::degrees(std::atan2(dir.y, dir.x));
  EXPECT_NEAR(wrapped(turnOf(*arrow) - pointing), 0.0f, 3.0f);
  EXPECT_NEAR(arrow->get<eng::RectTransform>()->anchoredPosition.x,
              kColumn.x - GuardAlerts::kEdgeInset, 0.5f)
      << "at the right edge";
  const eng::Object* bang = arrow->find("Badge/Text");
  ASSERT_NE(bang, nullptr);
  EXPECT_EQ(bang->get<eng::Text>()->text, GuardAlerts::kSpottedText);
  EXPECT_NEAR(wrapped(turnOf(*bang)), 0.0f, 0.5f) << "the arrow turned by " << turnOf(*arrow);
}

INSTANTIATE_TEST_SUITE_P(Places, ArrowTest,
                         ::testing::Values(glm::vec2(6.8f, -0.5f), glm::vec2(6.2f, -2.8f),
                                           glm::vec2(5.5f, -4.0f)),
                         [](const auto& info) {
                           return std::string(info.index == 0 ? "Level" : "Nearer") +
                                  std::to_string(info.index);
                         });

class LandscapeTest : public SideGuardGame {
 protected:
  LandscapeTest() : SideGuardGame(6.8f, -0.5f) {}
  void screen(glm::vec2 pixels) { world().system<eng::UiSystem>().setScreenPixels(pixels); }
};

// Beside the portrait column but inside a 960 x 540 window's view: on the screen, so his
// "!" shows over him on the layer over the whole view and no arrow shows; a portrait
// screen (or none, headless) has him off it again. In landscape the layer is the wide
// canvas that covers the window, and the mark stands where he is drawn on it.
TEST_F(LandscapeTest, AGuardBesideThePortraitColumnIsOnTheScreen) {
  screen({960.0f, 540.0f});
  untilSpotted();
  const glm::vec3 head = headOnColumn();
  const glm::vec2 wide = world().system<eng::UiSystem>().reference();
  ASSERT_NEAR(wide.y, 1080.0f, 0.01f);
  ASSERT_NEAR(wide.x, 1920.0f, 0.01f);
  // The column stands in the window's middle at full height: its units scale by
  // 1080 / 1920 onto the wide canvas.
  const float onWide = (head.x - 0.5f * kColumn.x) * wide.y / kColumn.y + 0.5f * wide.x;
  ASSERT_GT(head.x, kColumn.x) << "he must stand beside the column";
  ASSERT_LT(onWide, wide.x - 100.0f) << "and inside the window's view";
  EXPECT_EQ(shown("AlertArrow"), nullptr) << "an arrow for a guard in sight";
  eng::Object* mark = shown("AlertMark");
  ASSERT_NE(mark, nullptr) << "no \"!\" over a guard in sight";
  // On the marks' layer, whose x = 0 lies at the window's left edge.
  const eng::Object* layer = world().findObject("AlertMarks");
  ASSERT_NE(layer->get<eng::Canvas>(), nullptr);
  EXPECT_NEAR(layer->get<eng::Canvas>()->referenceResolution.x, wide.x, 0.5f);
  EXPECT_NEAR(mark->get<eng::RectTransform>()->anchoredPosition.x, onWide, 20.0f);

  screen({540.0f, 960.0f});
  frames(1);
  EXPECT_NE(shown("AlertArrow"), nullptr) << "a portrait window does not show him";
  EXPECT_EQ(shown("AlertMark"), nullptr);
  EXPECT_NEAR(layer->get<eng::Canvas>()->referenceResolution.x, kColumn.x, 0.5f);
}

}  // namespace
