// The game screen's HUD through the headless runner: the guard count as guards die,
// the all-clear, the idle hint, the boss bar and the boss's fall, the play framing; and
// the wipe as a script sees it.
#include <gtest/gtest.h>

#include "support/game_fixture.h"
#include "support/menu_script.h"

namespace {

// Each test writes a script as text, plays it through the headless runner on small stages, and
// checks the JSON dumps the script asked for. The fixture holds the stage content and a temporary
// data directory, menuAt supplies the opening that brings the script to a given stage's menu, and
// run hands the joined text to the runner. Dumps are addressed by position, so adding or removing
// a dump line in a script shifts the indices after it. Where dumps are indexed, the exit code and
// their number are asserted first, so a script that stopped early reports its error text.
const char* kStages[] = {"Test_Three_O", "Test_Empty_O", "Level_03_S", "Test_Boss_B"};

// Three dagger guards that come for the player, an empty room, the store, a boss.
class HudTest : public ::testing::Test {
 protected:
  // The last list sets the chapter's order, and the tests pick a stage by its 0-based place in it:
  // 1 is the empty room, 3 the boss. The three guards stand at x 6, 10 and 13, away from the spawn
  // at x 2, so a script can meet them one after another.
  HudTest()
      : content({{"Test_Three_O", walledRoom("Test_Three_O", 18, 8, R"([
                   {"template": "spawn_point", "name": "SpawnPoint", "position": [2, 0, 4]},
                   {"template": "guard_knife", "name": "Guard_1", "position": [6, 0, 4], "yaw": 90},
                   {"template": "guard_knife", "name": "Guard_2", "position": [10, 0, 2], "yaw": 90},
                   {"template": "guard_knife", "name": "Guard_3", "position": [13, 0, 6], "yaw": 90},
                   {"template": "exit_lift", "name": "ExitLift", "position": [16.5, 0, 6.5]}])")},
                 {"Test_Empty_O", walledRoom("Test_Empty_O", 12, 8, R"([
                   {"template": "spawn_point", "name": "SpawnPoint", "position": [2, 0, 4]},
                   {"template": "exit_lift", "name": "ExitLift", "position": [10.5, 0, 6.5]}])")},
                 {"Test_Boss_B", walledRoom("Test_Boss_B", 18, 10, R"([
                   {"template": "spawn_point", "name": "SpawnPoint", "position": [2, 0, 5]},
                   {"template": "boss", "name": "Boss", "position": [9, 0, 5], "yaw": 270,
                    "fields": {"waypoints": [[15, 0, 2.5], [15, 0, 7.5]]}},
                   {"template": "exit_lift", "name": "ExitLift", "position": [16.5, 0, 8.5]}])")}},
                {{kStages[0], kStages[1], kStages[2], kStages[3]}}) {}

  ScriptResult run(const std::string& script) {
    return runScript(script, content.options(data.path()));
  }

  // Reaches the menu of the chapter's stage `index` (0-based) through finished stages.
  static std::string menuAt(int index) {
    // The leading :: is needed: a plain menuAt would find this one-argument member and hide the
    // support function. Both this list and the constructor's must keep the same order, or the
    // index would lead to another stage.
    return ::menuAt({kStages[0], kStages[1], kStages[2], kStages[3]}, index);
  }

  TestContent content;
  TempDir data;
};

// Counts from the guards' own entries rather than from the HUD's number, so comparing the two
// shows when the HUD drifts from the world. An empty list gives 0.
int aliveGuards(const nlohmann::json& dump) {
  int n = 0;
  for (const auto& g : dump["guards"]) n += g["alive"].get<bool>() ? 1 : 0;
  return n;
}

TEST_F(HudTest, TheGuardCountFallsWithEachDeathAndTheAllClearShowsAtNone) {
  // Each until ends as soon as the count changes, while the label is refreshed a frame behind it,
  // hence the 0.05 s wait before each of those dumps. The last dump, a second later, shows that
  // the all-clear persists.
  auto r = run(menuAt(0) + R"({"dump": true}
{"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"dump": true}
{"walk_to": "Guard_1", "radius": 2.0, "timeout": 10}
{"until": {"hud": {"guards": 2}}, "timeout": 3}
{"wait": 0.05}
{"dump": true}
{"walk_to": "Guard_2", "radius": 2.0, "timeout": 10}
{"until": {"hud": {"guards": 1}}, "timeout": 3}
{"wait": 0.05}
{"dump": true}
{"walk_to": "Guard_3", "radius": 2.0, "timeout": 10}
{"until": {"hud": {"guards": 0}}, "timeout": 3}
{"wait": 0.05}
{"dump": true}
{"wait": 1}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 6u);
  const auto& menu = r.dumps[0]["hud"];
  EXPECT_EQ(menu["guards"], -1) << "unknown until the game screen is entered";
  EXPECT_EQ(menu["label"], "0") << "the label is not refreshed before play";
  // The -1 of a count not yet taken must not pass for "no guards left", which only 0 means.
  EXPECT_EQ(menu["allClear"], false);

  const auto& start = r.dumps[1]["hud"];
  EXPECT_EQ(start["guards"], 3);
  EXPECT_EQ(start["label"], "3");
  EXPECT_EQ(start["allClear"], false);
  EXPECT_EQ(start["bossBar"], nullptr) << "no boss bar on a normal stage";
  EXPECT_EQ(r.dumps[1]["camera"], "Game") << "play blends to the play framing";
  EXPECT_EQ(r.dumps[1]["GStat"], "OnGame");

  // The count follows the guards' own deaths one by one; the label a frame later.
  for (int i = 2; i <= 4; ++i) {
    // Dumps 2, 3 and 4 follow the first, second and third death, so the live guards in them number
    // 2, 1 and 0.
    const auto& d = r.dumps[static_cast<std::size_t>(i)];
    EXPECT_EQ(d["hud"]["guards"], aliveGuards(d)) << "dump " << i;
  }
  EXPECT_EQ(r.dumps[2]["hud"]["label"], "2");
  EXPECT_EQ(r.dumps[3]["hud"]["label"], "1");
  EXPECT_EQ(r.dumps[2]["hud"]["allClear"], false);
  EXPECT_EQ(r.dumps[3]["hud"]["allClear"], false);
  const auto& clear = r.dumps[4]["hud"];
  EXPECT_EQ(clear["allClear"], true);
  EXPECT_EQ(clear["label"], nullptr) << "the count hides at none";
  const auto& later = r.dumps[5]["hud"];
  EXPECT_EQ(later["guards"], 0) << "the count stays at none";
  EXPECT_EQ(later["allClear"], true);
}

// Start pressed in the very frame the menu shows, before the stage (loaded as the menu
// appears) is in place: the count is taken once its guards are there, and it never
// reads fewer than the live guards, nor below none, as they die.
TEST_F(HudTest, StartPressedBeforeTheStageIsInPlaceStillCountsItsGuards) {
  // These untils watch the guards' own alive flags instead of the HUD's count. A wrong count then
  // shows up in the checks below rather than as a script that waits until its timeout.
  auto r = run(std::string(kMenu) + R"(
{"dump": true}
{"click": "Btn_Start"}
{"dump": true}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"wait": 0.05}
{"dump": true}
{"walk_to": "Guard_1", "radius": 2.0, "timeout": 10}
{"until": {"guards": [{"name": "Guard_1", "alive": false}]}, "timeout": 3}
{"wait": 0.05}
{"dump": true}
{"walk_to": "Guard_2", "radius": 2.0, "timeout": 10}
{"until": {"guards": [{"name": "Guard_2", "alive": false}]}, "timeout": 3}
{"walk_to": "Guard_3", "radius": 2.0, "timeout": 10}
{"until": {"guards": [{"name": "Guard_3", "alive": false}]}, "timeout": 3}
{"wait": 0.05}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 5u);
  // Guards the premise: with the stage already in place, the rest would pass without an early
  // press having been tried.
  ASSERT_EQ(r.dumps[0]["stage"], nullptr) << "the stage must not be in place yet for this test";
  EXPECT_EQ(r.dumps[1]["hud"]["guards"], -1) << "not counted before the stage is there";
  EXPECT_EQ(r.dumps[1]["hud"]["allClear"], false);
  const auto& play = r.dumps[2];
  EXPECT_EQ(play["stage"], "Test_Three_O");
  // Start was clicked once, while the count still read -1, so the HUD has to take the count later
  // without a second press.
  EXPECT_EQ(play["hud"]["guards"], 3);
  EXPECT_EQ(play["hud"]["label"], "3");
  EXPECT_EQ(play["hud"]["allClear"], false);
  EXPECT_EQ(r.dumps[3]["hud"]["guards"], 2);
  EXPECT_EQ(r.dumps[3]["hud"]["allClear"], false);
  const auto& clear = r.dumps[4]["hud"];
  EXPECT_EQ(clear["guards"], 0);
  EXPECT_EQ(clear["allClear"], true);
}

TEST_F(HudTest, ARoomWithoutGuardsIsClearFromTheStart) {
  // No guard dies here, so the all-clear has to come from the count itself being taken as 0, not
  // from a death that lowers it.
  auto r = run(menuAt(1) + R"({"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"wait": 0.05}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.last()["hud"]["guards"], 0);
  EXPECT_EQ(r.last()["hud"]["allClear"], true);
  EXPECT_EQ(r.last()["hud"]["label"], nullptr);
}

TEST_F(HudTest, TheIdleHintShowsAtFirstAndTenSecondsAfterTheStickIsLetGo) {
  // After the release the dumps fall at 9.8, 10.1 and 15.1 s, so the first two bracket the
  // ten-second limit closely. The stick is pushed only 0.2 of the way, in opposite directions the
  // two times, and either push must hide the hint.
  auto r = run(menuAt(1) + R"({"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"wait": 0.05}
{"dump": true}
{"stick": [0, 0.2]}
{"wait": 0.1}
{"dump": true}
{"release": true}
{"wait": 9.8}
{"dump": true}
{"wait": 0.3}
{"dump": true}
{"wait": 5}
{"dump": true}
{"stick": [0, -0.2]}
{"wait": 0.05}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 6u);
  // Entry i of both arrays belongs to dump i, so a dump added to the script needs an entry in each
  // and a higher loop bound.
  const bool expected[] = {true, false, false, true, true, false};
  const char* why[] = {"untouched since the main scene loaded",
                       "held",
                       "9.8 s after the release",
                       "10.1 s after",
                       "it stays until held again",
                       "held again"};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(r.dumps[i]["hud"]["hint"], expected[i]) << why[i];
}

TEST_F(HudTest, TheBossBarStartsFullAndFollowsEachDaggerHit) {
  // The script waits for the boss to be guarding again before it walks up for the next hit, so the
  // two hits come from separate approaches.
  auto r = run(menuAt(3) + R"({"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"dump": true}
{"walk_to": "Boss", "radius": 2.0, "timeout": 10}
{"until": {"boss": {"health": 65}}, "timeout": 3}
{"wait": 0.05}
{"dump": true}
{"until": {"boss": {"state": "guarding"}}, "timeout": 5}
{"walk_to": "Boss", "radius": 2.0, "timeout": 10}
{"until": {"boss": {"health": 30}}, "timeout": 3}
{"wait": 0.05}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 3u);
  // The bar shows health as a share of 100: each hit takes 35, so 100, 65 and 30 give 1.0, 0.65
  // and 0.3.
  const double fills[] = {1.0, 0.65, 0.3};
  for (std::size_t i = 0; i < 3; ++i) {
    // The bar is null on a stage without a boss, and get<double> throws on null, so the type is
    // asserted first to fail with the dump's index instead.
    ASSERT_TRUE(r.dumps[i]["hud"]["bossBar"].is_number()) << i;
    EXPECT_NEAR(r.dumps[i]["hud"]["bossBar"].get<double>(), fills[i], 1e-6) << i;
  }
}

// The third dagger hit ends a boss stage as its exit lift would: the wipe closes over it
// and the stage counts as finished, so the chapter's chest comes next.
TEST_F(HudTest, TheBossFallsOnTheThirdHitAndItsStageFinishesBehindTheWipe) {
  // Health is not held at zero: the third hit takes 30 to -5, and that is the value the last until
  // waits for. The 3 s wait after it covers the closing and the opening slide, 1.5 s each.
  auto r = run(menuAt(3) + R"({"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"walk_to": "Boss", "radius": 2.0, "timeout": 10}
{"until": {"boss": {"health": 65}}, "timeout": 3}
{"until": {"boss": {"state": "guarding"}}, "timeout": 5}
{"walk_to": "Boss", "radius": 2.0, "timeout": 10}
{"until": {"boss": {"health": 30}}, "timeout": 3}
{"until": {"boss": {"state": "guarding"}}, "timeout": 5}
{"dump": true}
{"walk_to": "Boss", "radius": 2.0, "timeout": 10}
{"until": {"boss": {"health": -5}}, "timeout": 3}
{"dump": true}
{"wait": 3}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 3u);
  EXPECT_EQ(r.dumps[0]["stageIndex"], 3);
  EXPECT_EQ(r.dumps[1]["boss"]["state"], "dead");
  EXPECT_EQ(r.dumps[1]["wipe"], "closing") << "the stage ends behind the wipe, not at once";
  // The HUD is still the only screen while the wipe closes; the chest's screen replaces it only
  // behind the cover.
  EXPECT_EQ(r.dumps[1]["screens"], nlohmann::json::array({"GameHud"}));
  EXPECT_EQ(r.dumps[2]["wipe"], "open");
  EXPECT_EQ(r.dumps[2]["screens"], nlohmann::json::array({"CompateScreen"}));
  EXPECT_EQ(r.dumps[2]["stageIndex"], 0) << "the chapter's last stage counts as finished";
}

TEST_F(HudTest, AScriptSeesTheWipeCloseAndOpenWithItsSounds) {
  // A slide takes 1.5 s, so the dumps at 1.4 and 1.6 s after the close stand on either side of its
  // end. The wipe then stays closed until the script itself calls Open.
  auto r = run(menuAt(0) + R"({"dump": true}
{"call": "CutsceneControl.Close"}
{"dump": true}
{"wait": 1.4}
{"dump": true}
{"wait": 0.2}
{"dump": true}
{"call": "CutsceneControl.Open"}
{"dump": true}
{"wait": 1.6}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 6u);
  const char* phases[] = {"open", "closing", "closing", "closed", "opening", "open"};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(r.dumps[i]["wipe"], phases[i]) << i;
  // Searches the serialized list for the name, so any entry that contains it counts. Neither of
  // the two names used here is part of the other.
  const auto sounding = [&](std::size_t i, const char* name) {
    return r.dumps[i]["sounds_playing"].dump().find(name) != std::string::npos;
  };
  EXPECT_TRUE(sounding(1, "level_fade_in"));
  EXPECT_FALSE(sounding(1, "level_fade_out"));
  // Dump 4 is taken right after Open, as dump 1 is right after Close.
  EXPECT_TRUE(sounding(4, "level_fade_out"));
}

}  // namespace
