// What the stage view lets a player see, read back from the real game's window: a
// guard's drawn cone stops at the wall it cannot see through, and the hero stays in
// sight beside the near wall at a stage start. Cone and figure pixels are found by
// drawing the same frame with and without them, so lighting and blending need no model.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/window_app.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/gl_window.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/png_file.h"
#include "engine/ui/clickable.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/image.h"
#include "engine/vision/perception.h"
#include "game/hud/goal_hint.h"
#include "game/opponents/enemy_control.h"
#include "game/player/player_control.h"
#include "game/services/occluder_fade.h"
#include "support/game_fixture.h"
#include "support/png_write.h"
#include "window/window_fixture.h"

namespace {

// Runs the real game in a window on a stage of the test's own and starts play on it.
class StageView {
 public:
  StageView(const std::string& stage, const std::string& objects, const std::string& geometry)
      : StageView(stage, walledRoom(stage, 8, 16, objects, geometry)) {}
  // A stage of the test's own, whole.
  StageView(const std::string& stage, const std::string& stageJson)
      : content_({{stage, stageJson}}, {{stage, "Level_03_S"}}) {}

  // Empty when the game is in play; otherwise why not (a skip when no window opens).
  std::string open(bool& skip) {
    testwin::useTestDrivers();
    AppOptions options = content_.options(data_.path());
    options.headless = false;
    std::string error;
    app_ = WindowApp::open(options, error);
    skip = !app_;
    if (!app_) return error;
    eng::Object* start = nullptr;
    for (int i = 0; i < 15 * 60 && !start; ++i) {
      frames(1);
      eng::Object* b = world().findObject("Btn_Start");
      if (b && eng::drawColor(*b->get<eng::Image>()).a > 0.999f && eng::isClickable(*b)) start = b;
    }
    if (!start || !eng::clickIfClickable(*start)) return "the menu never showed";
    frames(18);  // the first start of a run opens the weapon lottery: pass it
    eng::Object* skipLottery = world().findObject("Btn_LotterySkip");
    if (!skipLottery || !eng::clickIfClickable(*skipLottery)) return "no lottery to pass";
    // The first stage's goal hint would lie over the floor these tests look at.
    if (GoalHint* goal = world().findComponent<GoalHint>()) goal->object().setActive(false);
    // The camera's move in from the menu and the walls' fades settle.
    frames(150);
    return "";
  }

  void frames(int n) { testwin::stepFrames(*app_, n); }
  eng::RgbaImage capture() { return testwin::capture(*app_); }
  eng::World& world() { return app_->game().world(); }

  // Image pixel (origin top-left) of a world point on the main camera; {-1, -1} when it
  // is behind the camera.
  glm::ivec2 pixelOf(glm::vec3 at, const eng::RgbaImage& image) {
    eng::Camera* camera = eng::Camera::main(world());
    if (!camera) return {-1, -1};
    const glm::vec3 s = camera->worldToScreen(at, {image.width, image.height});
    if (s.z <= 0.0f) return {-1, -1};
    return {static_cast<int>(s.x), image.height - 1 - static_cast<int>(s.y)};
  }

 private:
  TestContent content_;
  TempDir data_;
  std::unique_ptr<WindowApp> app_;
};

bool inside(glm::ivec2 p, const eng::RgbaImage& image) {
  return p.x >= 0 && p.y >= 0 && p.x < image.width && p.y < image.height;
}

// Largest channel change between two frames at a pixel.
int change(const eng::RgbaImage& a, const eng::RgbaImage& b, glm::ivec2 p) {
  const testwin::Rgb x = testwin::rgbAt(a, p.x, p.y);
  const testwin::Rgb y = testwin::rgbAt(b, p.x, p.y);
  return std::max({std::abs(x.r - y.r), std::abs(x.g - y.g), std::abs(x.b - y.b)});
}

// Whether the cone's warm colour tints the floor at `p`: the frame with the cone is
// redder and greener than the one without, by more than its blue changes.
bool conePixel(const eng::RgbaImage& with, const eng::RgbaImage& without, glm::ivec2 p) {
  const testwin::Rgb c = testwin::rgbAt(with, p.x, p.y);
  const testwin::Rgb f = testwin::rgbAt(without, p.x, p.y);
  return c.r - f.r >= 12 && c.g - f.g >= 8 && (c.r - f.r) > (c.b - f.b) + 8;
}

// A guard stands 3.5 m in front of a wall across the whole room, facing it: higher than
// his eyes, low enough for the camera to see the floor behind it, which his 7 m sight
// would reach. The floor just in front of him is left out: his figure hides it.
constexpr float kGuardZ = 5.0f;
constexpr float kWallZ = 8.5f;
const char* kFacingWall = R"([
    {"template": "spawn_point", "name": "SpawnPoint", "position": [4, 0, 1.5]},
    {"template": "guard_knife", "name": "Guard_1", "position": [4, 0, 5], "yaw": 0},
    {"template": "exit_lift", "name": "ExitLift", "position": [6.8, 0, 3]}])";
const char* kCrossWall = R"([{"type": "wall", "position": [4, 0.65, 8.5], "size": [8, 1.3, 0.3]}])";

// Floor points on the guard's line of sight: just before the wall, and far enough
// behind it that the wall does not hide the floor from the camera.
std::vector<glm::vec3> pointsAlong(float from, float to) {
  std::vector<glm::vec3> out;
  for (float z = from; z <= to + 1e-3f; z += 0.25f)
    for (float x : {3.6f, 4.0f, 4.4f}) out.push_back({x, 0.0f, z});
  return out;
}

// Three frames of the same view: with the cone as it is (clipped), without the cone,
// and with the cone at its full length, unclipped (the control).
struct ConeShots {
  eng::RgbaImage clipped, bare, unclipped;
};

ConeShots coneShots(StageView& view, eng::Perception& sight) {
  ConeShots shots;
  shots.clipped = view.capture();
  sight.setConeVisible(false);
  view.frames(1);
  shots.bare = view.capture();
  sight.setConeVisible(true);
  sight.clipConeToSight = false;
  sight.setRange(sight.range());  // re-sized to full length
  view.frames(1);
  shots.unclipped = view.capture();
  return shots;
}

TEST(StageViewTest, AGuardsConeStopsAtTheWallBetweenHimAndTheFloorBehind) {
  StageView view("Test_Cone_O", kFacingWall, kCrossWall);
  bool skip = false;
  const std::string why = view.open(skip);
  if (skip) GTEST_SKIP() << why;
  ASSERT_EQ(why, "");
  EnemyControl* guard = view.world().findComponent<EnemyControl>();
  ASSERT_NE(guard, nullptr);
  eng::Perception* sight = guard->perception.get();
  ASSERT_NE(sight, nullptr);
  ASSERT_FALSE(guard->isDeath);
  ASSERT_EQ(guard->AlertLevel(), EnemyControl::Alertness::None) << "he must not see the hero";
  ASSERT_TRUE(sight->clipConeToSight);
  ASSERT_GT(kGuardZ + sight->range(), kGuardZ + 6.5f)
      << "unclipped, the cone would reach the far floor";

  // The control: the same cone without its clipping lies on the floor behind the wall.
  const auto [clipped, bare, unclipped] = coneShots(view, *sight);

  const std::vector<glm::vec3> before = pointsAlong(kGuardZ + 2.5f, kWallZ - 0.35f);
  const std::vector<glm::vec3> behind = pointsAlong(kWallZ + 2.25f, kGuardZ + 6.5f);
  int beforeHits = 0, behindClipped = 0, behindUnclipped = 0;
  for (const glm::vec3& p : before) {
    const glm::ivec2 px = view.pixelOf(p, clipped);
    ASSERT_TRUE(inside(px, clipped)) << "point " << p.x << ", " << p.z << " off the screen";
    if (conePixel(clipped, bare, px))
      ++beforeHits;
    else
      ADD_FAILURE() << "no cone at " << p.x << ", " << p.z;
  }
  for (const glm::vec3& p : behind) {
    const glm::ivec2 px = view.pixelOf(p, clipped);
    ASSERT_TRUE(inside(px, clipped)) << "point " << p.x << ", " << p.z << " off the screen";
    if (conePixel(clipped, bare, px)) ++behindClipped;
    if (conePixel(unclipped, bare, px))
      ++behindUnclipped;
    else
      ADD_FAILURE() << "no unclipped cone at " << p.x << ", " << p.z;
  }
  if (::testing::Test::HasFailure()) {
    std::string error;
    for (const auto& [name, image] :
         {std::pair{"clipped", &clipped}, {"bare", &bare}, {"unclipped", &unclipped}})
      writePngFile(::testing::TempDir() + "cone_" + name + ".png", *image, error);
  }
  EXPECT_EQ(beforeHits, static_cast<int>(before.size())) << "the cone in front of the wall";
  EXPECT_EQ(behindClipped, 0) << "the cone drawn past the wall";
  EXPECT_EQ(behindUnclipped, static_cast<int>(behind.size()))
      << "the floor behind the wall must show an unclipped cone, or the test sees nothing";
}

// The room ends 5 m in front of a guard who faces its open far side: his 7 m sight would
// reach 2 m past the floor's edge, over nothing.
constexpr float kEdgeZ = 10.0f;

TEST(StageViewTest, AGuardsConeStopsAtTheFloorsOpenEdge) {
  StageView view("Test_Edge_O", roomOpenAtTheFar("Test_Edge_O", 8, kEdgeZ, kFacingWall));
  bool skip = false;
  const std::string why = view.open(skip);
  if (skip) GTEST_SKIP() << why;
  ASSERT_EQ(why, "");
  EnemyControl* guard = view.world().findComponent<EnemyControl>();
  ASSERT_NE(guard, nullptr);
  eng::Perception* sight = guard->perception.get();
  ASSERT_NE(sight, nullptr);
  ASSERT_EQ(guard->AlertLevel(), EnemyControl::Alertness::None) << "he must not see the hero";
  ASSERT_NEAR(guard->transform().position().z, kGuardZ, 0.05f);
  ASSERT_GT(kGuardZ + sight->range(), kEdgeZ + 1.5f)
      << "unclipped, the cone would reach over the void";
  // Headless, the centre slice already ends at the edge.
  EXPECT_NEAR(sight->coneRenderer()->object().transform().localScale().z, kEdgeZ - kGuardZ, 0.05f);

  const auto [clipped, bare, unclipped] = coneShots(view, *sight);

  const std::vector<glm::vec3> onFloor = pointsAlong(kGuardZ + 2.5f, kEdgeZ - 0.3f);
  const std::vector<glm::vec3> overVoid = pointsAlong(kEdgeZ + 0.3f, kGuardZ + 6.5f);
  int floorHits = 0, voidClipped = 0, voidUnclipped = 0;
  for (const glm::vec3& p : onFloor) {
    const glm::ivec2 px = view.pixelOf(p, clipped);
    ASSERT_TRUE(inside(px, clipped)) << "point " << p.x << ", " << p.z << " off the screen";
    if (conePixel(clipped, bare, px))
      ++floorHits;
    else
      ADD_FAILURE() << "no cone at " << p.x << ", " << p.z;
  }
  for (const glm::vec3& p : overVoid) {
    const glm::ivec2 px = view.pixelOf(p, clipped);
    ASSERT_TRUE(inside(px, clipped)) << "point " << p.x << ", " << p.z << " off the screen";
    if (conePixel(clipped, bare, px)) {
      ++voidClipped;
      ADD_FAILURE() << "cone over the void at " << p.x << ", " << p.z;
    }
    if (conePixel(unclipped, bare, px)) ++voidUnclipped;
  }
  if (::testing::Test::HasFailure()) {
    std::string error;
    for (const auto& [name, image] :
         {std::pair{"clipped", &clipped}, {"bare", &bare}, {"unclipped", &unclipped}})
      writePngFile(::testing::TempDir() + "edge_" + name + ".png", *image, error);
  }
  EXPECT_EQ(floorHits, static_cast<int>(onFloor.size())) << "the cone on the floor";
  EXPECT_EQ(voidClipped, 0) << "the cone drawn past the floor's edge";
  EXPECT_EQ(voidUnclipped, static_cast<int>(overVoid.size()))
      << "an unclipped cone must show over the void, or the test sees nothing";
}

// The hero's figure drawn, or hidden for the frame without him.
void showFigure(eng::Object& hero, bool shown, std::vector<eng::MeshRenderer*>& hidden) {
  if (!shown) {
    std::vector<eng::MeshRenderer*> all;
    hero.collectInChildren<eng::MeshRenderer>(all, false);
    for (eng::MeshRenderer* r : all) {
      if (!r->visible) continue;
      r->visible = false;
      hidden.push_back(r);
    }
    return;
  }
  for (eng::MeshRenderer* r : hidden) r->visible = true;
  hidden.clear();
}

// Pixels around the hero's chest point that his figure changes.
struct HeroSight {
  int changed = 0;
  int looked = 0;
};

HeroSight heroPixels(StageView& view, eng::Object& hero) {
  const glm::vec3 chest = hero.transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
  const eng::RgbaImage with = view.capture();
  std::vector<eng::MeshRenderer*> hidden;
  showFigure(hero, false, hidden);
  view.frames(1);
  const eng::RgbaImage without = view.capture();
  showFigure(hero, true, hidden);
  view.frames(1);
  HeroSight out;
  const glm::ivec2 at = view.pixelOf(chest, with);
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      const glm::ivec2 p = at + glm::ivec2(dx, dy);
      if (!inside(p, with)) continue;
      ++out.looked;
      if (change(with, without, p) >= 25) ++out.changed;
    }
  return out;
}

// Every stage starts with the hero 2 m before the near wall; and he may back onto it.
TEST(StageViewTest, TheHeroShowsAtTheNearWallAtAStageStart) {
  struct Case {
    const char* stage;
    float spawnZ;
  };
  for (const Case c : {Case{"Test_Near_O", 2.0f}, Case{"Test_Back_O", 0.6f}}) {
    SCOPED_TRACE(c.stage);
    StageView view(c.stage,
                   R"([{"template": "spawn_point", "name": "SpawnPoint", "position": [4, 0, )" +
                       std::to_string(c.spawnZ) + R"(]},
                       {"template": "exit_lift", "name": "ExitLift", "position": [6.5, 0, 14.5]}])",
                   "[]");
    bool skip = false;
    const std::string why = view.open(skip);
    if (skip) GTEST_SKIP() << why;
    ASSERT_EQ(why, "");
    PlayerControl* player = view.world().findComponent<PlayerControl>();
    ASSERT_NE(player, nullptr);
    eng::Object& hero = player->object();
    ASSERT_NEAR(hero.transform().position().z, c.spawnZ, 0.3f) << "he stands where he spawned";

    const HeroSight shown = heroPixels(view, hero);
    ASSERT_EQ(shown.looked, 49) << "his chest point is on the screen";
    EXPECT_EQ(shown.changed, shown.looked) << "his figure is drawn over his chest point";

    // The control: without the walls' fade, the near wall covers him there.
    OccluderFade* fade = view.world().findComponent<OccluderFade>();
    ASSERT_NE(fade, nullptr);
    view.world().destroy(*fade);
    view.frames(2);
    const HeroSight covered = heroPixels(view, hero);
    EXPECT_LT(covered.changed, covered.looked / 2)
        << "the wall left as it is hides his chest, or the test above shows nothing";
  }
}

}  // namespace
