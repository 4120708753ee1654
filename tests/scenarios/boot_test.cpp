// Boot: the loading screen of scene 0 on the simulated clock, then the main scene.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "engine/assets/data_assets.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/pref_store.h"
#include "engine/tween/easing.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/scenes/boot_scene.h"
#include "game/scenes/loader_control.h"
#include "game/scenes/main_scene.h"
#include "game/services/audio_manager.h"
#include "game/services/game_save_data.h"
#include "game/services/game_text.h"
#include "game/services/tool.h"
#include "support/game_fixture.h"
#include "support/game_world.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(LoaderFormatTest, PercentLabelFollowsTheDotHashHashPattern) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {45.678f, "45.68"}, {0.5f, ".5"},    {100.0f, "100"}, {0.0f, ""},      {99.999f, "100"},
      {12.3f, "12.3"},    {7.05f, "7.05"}, {0.004f, ""},    {0.006f, ".01"}, {50.0f, "50"},
  };
  for (const Case& c : cases) EXPECT_EQ(loaderControl::FormatPercent(c.value), c.text) << c.value;
}

// Scene 0 for real, and a stand-in main scene that only marks its arrival.
class LoadingScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { game = std::make_unique<GameWorld>(contentDir()); }
  void TearDown() override { game.reset(); }
  // A fresh start with `seed` on the same saved progress, scene 0 on its way.
  void boot(std::uint64_t seed) {
    game->restart(seed);
    world = &game->world();
    world->registerScene(boot_scene::kBuildIndex, boot_scene::kName, boot_scene::Build);
    world->registerScene(main_scene::kBuildIndex, main_scene::kName,
                         [](eng::World& w, eng::Scene&) {
                           w.createObject("MainArrived");
                           return true;
                         });
    world->loadScene(boot_scene::kBuildIndex);
  }
  void frame() { world->step(kFrame); }
  loaderControl* loader() const { return world->findComponent<loaderControl>(); }
  bool mainArrived() const { return world->findObject("MainArrived") != nullptr; }

  std::unique_ptr<GameWorld> game;
  eng::World* world = nullptr;
};

// The bar's curve (the tweens' default) and the progress past which the loading screen
// asks for the main scene.
constexpr eng::Ease kFillEase = eng::Ease::OutQuad;
constexpr float kAskAbove = 0.99f;

// Share of the fill time at which the curve passes `fill` (the curve rises steadily).
double timeShareAt(eng::Ease ease, float fill) {
  double lo = 0.0, hi = 1.0;
  for (int i = 0; i < 40; ++i) {
    const double mid = (lo + hi) / 2.0;
    (eng::applyEase(ease, static_cast<float>(mid)) > fill ? hi : lo) = mid;
  }
  return hi;
}

TEST_F(LoadingScreenTest, BarFillsOverTheDrawnTimeThenTheMainSceneReplacesTheLoadingScene) {
  // The fill time, the tips and the waits between checks are all drawn from the seed.
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    boot(seed);
    frame();
    loaderControl* l = loader();
    ASSERT_NE(l, nullptr);
    const float duration = l->fillDuration();
    EXPECT_GE(duration, loaderControl::kMinFill);
    EXPECT_LE(duration, loaderControl::kMaxFill);
    eng::Image* bar = l->load.get();
    eng::Text* label = l->loadShow.get();
    eng::Text* tip = l->loadT.get();
    eng::Image* back = l->Back.get();
    ASSERT_TRUE(bar && label && tip && back);
    const eng::Ref<eng::Image> barRef(bar);
    EXPECT_NE(tip->text, "") << "the first tip shows at once";

    // The tips are text keys; the line shows their words.
    std::vector<std::string> tips;
    for (const std::string& key : l->loadText) tips.push_back(GameText::Get(key));
    std::set<std::string> shown;
    float last = -1.0f;
    int changes = 0;
    std::string previousTip = tip->text;
    const double start = world->time().time;
    while (!mainArrived() && world->time().time < 10.0) {
      ASSERT_TRUE(barRef) << "the loading screen lasts until the main scene replaces it";
      ASSERT_GE(bar->fillAmount, last) << "the bar never goes back";
      last = bar->fillAmount;
      const double share = (world->time().time - start) / duration;
      EXPECT_NEAR(bar->fillAmount, eng::applyEase(kFillEase, static_cast<float>(share)), 0.02)
          << "at " << share << " of the fill time";
      if (bar->fillAmount > 0.0f) {
        EXPECT_EQ(label->text, loaderControl::FormatPercent(bar->fillAmount * 100.0f) + "%");
      }
      EXPECT_NE(std::find(tips.begin(), tips.end(), tip->text), tips.end()) << tip->text;
      if (tip->text != previousTip) ++changes;
      previousTip = tip->text;
      shown.insert(tip->text);
      EXPECT_NEAR(back->uvOffset.x, -0.2 * (world->time().time - start + kFrame), 1e-3)
          << "the background scrolls at 0.2 widths per second";
      frame();
    }
    const double arrived = world->time().time;
    ASSERT_TRUE(mainArrived());
    EXPECT_GT(last, kAskAbove) << "the main scene is asked for once the bar is past 99%";
    // The bar passes 99% well before the fill ends (the curve eases out); the check runs
    // after waits of 0.2-0.5 s and sees the bar as the frame before left it, and the load
    // takes effect the frame after it is asked for.
    const double passes = timeShareAt(kFillEase, kAskAbove) * duration;
    EXPECT_GE(arrived, passes);
    EXPECT_LE(arrived, passes + 0.5 + 3 * kFrame);
    EXPECT_GE(shown.size(), 2u) << "tips change while the bar fills";
    EXPECT_LE(changes, static_cast<int>(std::ceil(arrived / 0.2)) + 1)
        << "one tip per check at most";

    frame();
    EXPECT_EQ(world->findScene(boot_scene::kName), nullptr) << "scene 0 is dropped";
    EXPECT_EQ(loader(), nullptr);
    ASSERT_NE(Audio_Manager::instance(), nullptr)
        << "the sound manager survives into the main scene";
    EXPECT_EQ(world->findObject("GameManager"), nullptr);
  }
}

TEST_F(LoadingScreenTest, TheStartUpLineIsWrittenOnceAndItsObjectRemoves) {
  boot(3);
  Tool::isOutputLog() = false;  // the game has not had its first frame yet
  frame();
  EXPECT_TRUE(Tool::isOutputLog()) << "start-up switches logging on";
  int lines = 0;
  for (const std::string& line : eng::Log::recent(50)) {
    lines += line == "I 游戏数据初始化完成         [消息来自于：GameInitData]";
  }
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(world->findObject("GameInitData"), nullptr);
}

TEST_F(LoadingScreenTest, EveryDrawnDurationFillsTheBarTo100Percent) {
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    // Without a main scene to go to, the screen stays until its own unload, so the
    // whole fill can be watched.
    game->restart(seed);
    world = &game->world();
    world->registerScene(boot_scene::kBuildIndex, boot_scene::kName, boot_scene::Build);
    world->loadScene(boot_scene::kBuildIndex);
    frame();
    const float duration = loader()->fillDuration();
    EXPECT_GE(duration, 2.0f);
    EXPECT_LE(duration, 5.0f);
    const eng::Ref<eng::Text> label(loader()->loadShow.get());
    const eng::Ref<eng::Image> bar(loader()->load.get());
    std::string lastLabel;
    double fullAt = -1;
    while (label && world->time().time < 7.0) {
      lastLabel = label->text;
      if (fullAt < 0 && bar->fillAmount >= 1.0f) fullAt = world->time().time;
      frame();
    }
    EXPECT_EQ(lastLabel, "100%");
    EXPECT_NEAR(fullAt, duration, 1.5 * kFrame);
    EXPECT_FALSE(label) << "half a second after asking for the main scene, scene 0 unloads itself";
    game->restart();  // the next seed starts on a new game
  }
}

TEST_F(LoadingScreenTest, OneTipNeverChangesAndNoTipsLeaveTheLineAlone) {
  boot(5);
  frame();
  // A second screen made by hand, with the tips set before it activates.
  for (const std::vector<std::string>& list :
       {std::vector<std::string>{"only"}, std::vector<std::string>{}}) {
    eng::Object& o = world->createObject("Screen");
    o.setActive(false);
    loaderControl& l = o.add<loaderControl>();
    eng::Image& bar = o.add<eng::Image>();
    eng::Text& tip = world->createObject("Tip", &o).add<eng::Text>("before");
    l.load = &bar;
    l.loadT = &tip;
    l.loadText = list;
    o.setActive(true);
    for (int i = 0; i < 60; ++i) {
      frame();
      EXPECT_EQ(tip.text, list.empty() ? "before" : "only");
    }
    world->destroy(o);
    frame();
  }
}

TEST(BootRunTest, HeadlessRunBootsOnTheSimulatedClockAndReachesTheMenuWithStageZero) {
  TempDir data;
  const std::string script =
      "{\"dump\": true}\n"
      "{\"until\": {\"screens\": [\"Menu\"]}, \"timeout\": 10}\n"
      "{\"dump\": true}\n"
      "{\"until\": {\"stage\": \"Level_01_O\"}, \"timeout\": 0.1}\n"
      "{\"dump\": true}\n";
  auto r = runScript(script, testOptions(data.path()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 3u);
  EXPECT_EQ(r.dumps[0]["screens"], nlohmann::json::array()) << "the menu is not there during boot";
  EXPECT_EQ(r.dumps[0]["stage"], nullptr);
  const double menuAt = r.dumps[1]["time"].get<double>();
  EXPECT_GE(menuAt, 2.0);
  EXPECT_LE(menuAt, 5.6);
  EXPECT_EQ(r.dumps[2]["chapter"], 0);
  EXPECT_EQ(r.dumps[2]["stageIndex"], 0);

  AppOptions skip = testOptions(data.path());
  skip.skipBoot = true;
  auto s = runScript(script, skip);
  ASSERT_EQ(s.exitCode, 0) << s.err;
  EXPECT_LT(s.dumps[1]["time"].get<double>(), 0.1) << "--skip-boot starts at the main scene";
  EXPECT_EQ(s.dumps[2]["stage"], "Level_01_O");
}

// A preference file that cannot be the game's (damaged, or some other program's
// database) is moved aside untouched; the game boots to the menu on defaults and keeps
// what it earns from then on in a fresh file.
TEST(BootRunTest, ACorruptPreferenceFileIsSetAsideAndTheGameBootsToTheMenuOnDefaults) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
  };
  const Case cases[] = {
      {"not a database",
       [](const std::filesystem::path& file) {
         std::ofstream(file, std::ios::binary) << std::string(4096, '\x5a') << "coin=999";
       }},
      {"another program's database",
       [](const std::filesystem::path& file) {
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE scores (name TEXT, points INT);", nullptr,
                                nullptr, nullptr),
                   SQLITE_OK);
         sqlite3_close(db);
       }},
  };
  namespace fs = std::filesystem;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir data;
    const fs::path file = data.path() / "prefs.db";
    c.make(file);
    std::ifstream in(file, std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(in)), {});

    auto r = runScript(R"({"until": {"screens": ["Menu"]}, "timeout": 10}
{"call": "Wallet.Earn10Coins"}
{"dump": true}
)",
                       testOptions(data.path()));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto& menu = r.last();
    EXPECT_EQ(menu["GStat"], "OnMenu");
    EXPECT_EQ(menu["prefs"]["LevelNum"], 0);
    EXPECT_EQ(menu["prefs"]["MusicStat"], true);
    EXPECT_EQ(menu["prefs"]["coin"], 10) << "the defaults, and the coins earned since";
    EXPECT_NE(menu["log"].dump().find("E preferences:"), std::string::npos) << menu["log"];

    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(data.path())) {
      if (e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0) aside.push_back(e);
    }
    ASSERT_EQ(aside.size(), 1u) << "the bad file is kept beside the new one";
    std::ifstream kept(aside[0], std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), original) << "byte for byte";

    auto again = runScript(R"({"until": {"screens": ["Menu"]}, "timeout": 10}
{"dump": true}
)",
                           testOptions(data.path()));
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.last()["prefs"]["coin"], 10) << "the fresh file keeps what was earned";
    EXPECT_EQ(again.last()["log"].dump().find("E preferences:"), std::string::npos);
  }
}

}  // namespace
