// Play on stages made for the test: guards see, chase, strike and shoot; the player
// walks under the stick and strikes what comes within reach; a boss can be won.
#include <gtest/gtest.h>

#include "support/game_fixture.h"
#include "support/menu_script.h"

namespace {

// Three stages: a dagger guard facing the spawn, an archer facing it, and a boss.
class PlayTest : public ::testing::Test {
 protected:
  // The last argument is a single chapter of four stages, and its order fixes the indices used
  // below: 0 chase, 1 bolts, 2 Level_03_S, 3 boss. Each room puts its opponent on the spawn
  // point's z with yaw 270, facing the player along x, so distances can be worked out on one axis.
  PlayTest()
      : content({{"Test_Chase_O", walledRoom("Test_Chase_O", 16, 8, R"([
                   {"template": "spawn_point", "name": "SpawnPoint", "position": [2, 0, 4]},
                   {"template": "guard_knife", "name": "Guard_1", "position": [8.5, 0, 4], "yaw": 270},
                   {"template": "exit_lift", "name": "ExitLift", "position": [14.5, 0, 6.5]}])")},
                 {"Test_Bolts_O", walledRoom("Test_Bolts_O", 16, 8, R"([
                   {"template": "spawn_point", "name": "SpawnPoint", "position": [2, 0, 4]},
                   {"template": "guard_bow", "name": "Archer", "position": [8, 0, 4], "yaw": 270},
                   {"template": "exit_lift", "name": "ExitLift", "position": [14.5, 0, 6.5]}])")},
                 {"Test_Boss_B", walledRoom("Test_Boss_B", 18, 10, R"([
                   {"template": "spawn_point", "name": "SpawnPoint", "position": [2, 0, 5]},
                   {"template": "boss", "name": "Boss", "position": [9, 0, 5], "yaw": 270,
                    "fields": {"waypoints": [[15, 0, 2.5], [15, 0, 7.5]]}},
                   {"template": "exit_lift", "name": "ExitLift", "position": [16.5, 0, 8.5]}])")}},
                {{"Test_Chase_O", "Test_Bolts_O", "Level_03_S", "Test_Boss_B"}}) {}

  // Runs within one test share this data directory. A test that needs a second start untouched by
  // the first passes its own TempDir to runScript instead.
  ScriptResult run(const std::string& script) {
    return runScript(script, content.options(data.path()));
  }

  // Reaches the menu of the chapter's stage `index` (0-based) through finished stages.
  static std::string menuAt(int index) {
    // The leading :: reaches the free function; unqualified, the name would find this one-argument
    // member. The list repeats the chapter given to the constructor and has to stay in the same
    // order, or an index would lead to a different stage.
    return ::menuAt({"Test_Chase_O", "Test_Bolts_O", "Level_03_S", "Test_Boss_B"}, index);
  }

  TestContent content;
  TempDir data;
};

// Returns a reference into the dump, so the dump has to outlive the result.
const nlohmann::json& guard(const nlohmann::json& dump, const std::string& name) {
  for (const auto& g : dump["guards"]) {
    if (g["name"] == name) return g;
  }
  // Static because a reference to it leaves the function. Reading a field of this null value
  // throws in nlohmann::json, so a misspelt guard name ends the test with an error instead of
  // passing a check.
  static const nlohmann::json none;
  return none;
}

TEST_F(PlayTest, AGuardThatSeesThePlayerChasesAndTheDaggerKillsItWithinReach) {
  // After the short push on the stick the script gives no further command to the player: the guard
  // has to close the distance itself, and the strike comes without being asked for. Each "until"
  // is followed directly by a dump, which therefore records the moment its condition came true.
  auto r = run(menuAt(0) + R"({"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"stick": [1, 0]}
{"wait": 0.05}
{"release": true}
{"dump": true}
{"until": {"guards": [{"name": "Guard_1", "chasing": true}]}, "timeout": 3}
{"dump": true}
{"until": {"guards": [{"name": "Guard_1", "alive": false}]}, "timeout": 5}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The checks below index the dumps directly, so stop here unless all three are present.
  ASSERT_EQ(r.dumps.size(), 3u);
  EXPECT_EQ(guard(r.dumps[0], "Guard_1")["cone"], "calm") << "not yet seen";
  EXPECT_EQ(guard(r.dumps[1], "Guard_1")["cone"], "chase")
      << "the cone turns in the frame the chase begins";
  const auto& dead = guard(r.dumps[2], "Guard_1");
  EXPECT_EQ(dead["state"], "Dead");
  EXPECT_EQ(dead["health"], 0) << "the player's harm of 100 kills in one hit";
  // The guard died a little less than the dagger's reach away from the player.
  const auto& p = r.dumps[2]["player"]["position"];
  // x alone is enough: guard and spawn point both stand at z = 4 and the push on the stick was
  // along x.
  const double dx = dead["position"][0].get<double>() - p[0].get<double>();
  EXPECT_LE(std::abs(dx), 3.2);
  EXPECT_EQ(r.dumps[2]["player"]["health"], 100);
}

TEST_F(PlayTest, AnArchersBoltsBringThePlayerDownToTheFailureScreen) {
  // The player stands still at the spawn point throughout. The first dump is taken when a bolt is
  // in the air and the second when health drops from 100 to 90, so their times bracket one flight.
  // The last comes 1 s after OnFail, leaving time for the failure screen to open and for any late
  // bolt to show in the health.
  auto r = run(menuAt(1) + R"({"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"until": {"projectiles": 1}, "timeout": 3}
{"dump": true}
{"until": {"player": {"health": 90}}, "timeout": 3}
{"dump": true}
{"until": {"GStat": "OnFail"}, "timeout": 15}
{"dump": true}
{"wait": 1}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const double firstShot = r.dumps[0]["time"];
  const double firstHit = r.dumps[1]["time"];
  // 6 m to cover at 5 aim lengths per second: the bolt lands 0.2 s after it leaves.
  EXPECT_NEAR(firstHit - firstShot, 0.2, 0.05);
  // Searches the serialized list as text, so other sounds playing at the same time do not matter.
  EXPECT_NE(r.dumps[2]["sounds_playing"].dump().find("player_death_6"), std::string::npos);
  const auto& end = r.dumps[3];
  EXPECT_EQ(end["player"]["health"], 0) << "ten hits of 10, and none counted after the death";
  EXPECT_EQ(end["player"]["alive"], false);
  EXPECT_EQ(end["screens"], nlohmann::json::array({"FailScreen"}));
  EXPECT_FALSE(guard(end, "Archer")["chasing"]) << "a dead player is no longer seen";
}

// Dies to the archer, then on the failure screen: `after` decides what happens.
std::string dieThen(const std::string& after) {
  // To be appended to menuAt(1), where standing still is enough to be shot down. Every command
  // takes its own line, so the text ends in a line break before `after` begins. The 1.1 s wait
  // lets the failure screen open before a button on it is clicked.
  return R"({"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"until": {"GStat": "OnFail"}, "timeout": 15}
{"wait": 1.1}
)" + after;
}

TEST_F(PlayTest, AWatchedVideoReplaysTheSameStageWithFullHealth) {
  // The coin preference is set before the menu is reached, so that 40 at the end shows the replay
  // neither paid nor charged. The last dump comes only 0.2 s after play begins: the archer is
  // shooting again in this stage, and a longer wait could let a bolt take the health below 100.
  auto r = run(R"({"pref": {"coin": 40}})"
               "\n" +
               menuAt(1) + dieThen(R"({"host": {"video_ready": true, "video_result": "1"}}
{"click": "Btn_Revive"}
{"until": {"GStat": "OnMenu", "stage": "Test_Bolts_O"}, "timeout": 5}
{"wait": 0.5}
{"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"wait": 0.2}
{"dump": true}
)"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.last()["stageIndex"], 1) << "the same stage again";
  EXPECT_EQ(r.last()["player"]["health"], 100);
  EXPECT_EQ(r.last()["player"]["alive"], true);
  EXPECT_EQ(r.last()["prefs"]["coin"], 40);
}

TEST_F(PlayTest, AFailedVideoSaysSoAndDecliningStartsTheGameOver) {
  // Differs from the watched video only in the host's answer, "0" in place of "1". The popup has
  // to be dismissed before the failure screen's other button is clicked. Starting from stage 1
  // makes the return to stage 0 visible.
  auto r = run(R"({"pref": {"coin": 40}})"
               "\n" +
               menuAt(1) + dieThen(R"({"host": {"video_ready": true, "video_result": "0"}}
{"click": "Btn_Revive"}
{"until": {"popup": "观看视频失败，请重试"}, "timeout": 2}
{"click": "PopupOk"}
{"click": "Btn_NoThanke"}
{"until": {"GStat": "OnMenu", "stage": "Test_Chase_O", "screens": ["Menu"]}, "timeout": 10}
{"dump": true}
)"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.last()["stageIndex"], 0);
  EXPECT_EQ(r.last()["chapter"], 0);
  EXPECT_EQ(r.last()["prefs"]["coin"], 40) << "currencies stay";
  EXPECT_EQ(r.last()["player"]["health"], 100);
}

TEST_F(PlayTest, TheBossFleesAfterEachSurvivingDaggerHitAndTheThirdWinsTheStage) {
  // Each hit takes 35, so the awaited health runs 65, 30 and finally -5. Between hits the script
  // waits for "guarding", the state in which the boss has reached its waypoint, and only then
  // walks up to it again. The interstitial count adds up over the run: the first ad is closed
  // before the chest is opened, and the wait for 2 is for the one after it.
  auto r = run(menuAt(3) + R"({"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"walk_to": "Boss", "radius": 2.0, "timeout": 10}
{"until": {"boss": {"health": 65}}, "timeout": 3}
{"dump": true}
{"until": {"boss": {"state": "guarding"}}, "timeout": 5}
{"dump": true}
{"walk_to": "Boss", "radius": 2.0, "timeout": 10}
{"until": {"boss": {"health": 30}}, "timeout": 3}
{"until": {"boss": {"state": "guarding"}}, "timeout": 5}
{"walk_to": "Boss", "radius": 2.0, "timeout": 10}
{"until": {"GStat": "OnCompate"}, "timeout": 3}
{"dump": true}
{"until": {"screens": ["CompateScreen"], "wipe": "open"}, "timeout": 6}
{"dump": true}
{"wait": 1}
{"click": "AdInterClose"}
{"click": "Open"}
{"until": {"chest": {"NoThanke": true}}, "timeout": 5}
{"click": "NoThanke"}
{"until": {"GStat": "OnTask", "screens": ["TaskScreen"]}, "timeout": 2}
{"until": {"ads": {"interstitials": 2}}, "timeout": 3}
{"click": "AdInterClose"}
{"until": {"board": {"start": true}}, "timeout": 6}
{"click": "TaskScreen/Btn_Start"}
{"until": {"GStat": "OnMenu", "screens": ["Menu"]}, "timeout": 5}
{"wait": 0.2}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.dumps[0]["boss"]["state"], "running") << "a surviving hit sends it to its waypoint";
  const auto& arrived = r.dumps[1]["boss"]["position"];
  // The first entry of the boss's waypoints, [15, 0, 2.5], with 1 m of slack on each axis.
  EXPECT_NEAR(arrived[0].get<double>(), 15.0, 1.0);
  EXPECT_NEAR(arrived[2].get<double>(), 2.5, 1.0);
  const auto& end = r.dumps[2];
  // Health is not cut off at zero: 30 - 35 leaves -5.
  EXPECT_EQ(end["boss"]["health"], -5);
  EXPECT_EQ(end["boss"]["state"], "dead");
  EXPECT_EQ(end["screens"], nlohmann::json::array({"GameHud"})) << "play stops at the fatal hit";
  EXPECT_GT(end["player"]["health"].get<int>(), 0);
  // Then the stage is finished as by its exit lift: behind the wipe, the chest.
  EXPECT_EQ(r.dumps[3]["screens"], nlohmann::json::array({"CompateScreen"}));
  // The won fight leads on: the test's one chapter starts over, not the boss again.
  const auto& next = r.dumps[4];
  EXPECT_EQ(next["stageIndex"], 0);
  EXPECT_EQ(next["stage"], "Test_Chase_O");
  // Entry 3 is the boss stage; "future" shows that its win was cleared along with the rest of the
  // chapter.
  EXPECT_EQ(next["levels"][3]["Stat"], "future");
}

TEST_F(PlayTest, TheScreensAfterAWonChapterLeadBackToTheMenuOfTheNextChapter) {
  // MapFinish ends the boss stage without a fight, so a failure here points to the screens and not
  // to combat. Unlike the test above, the first interstitial is closed only after the chest has
  // offered its NoThanke button.
  auto r = run(menuAt(3) + R"({"call": "MapCreatManager.MapFinish"}
{"until": {"GStat": "OnCompate", "screens": ["CompateScreen"]}, "timeout": 5}
{"click": "Open"}
{"until": {"chest": {"NoThanke": true}}, "timeout": 5}
{"click": "AdInterClose"}
{"click": "NoThanke"}
{"until": {"GStat": "OnTask", "screens": ["TaskScreen"]}, "timeout": 2}
{"until": {"ads": {"interstitials": 2}}, "timeout": 3}
{"click": "AdInterClose"}
{"until": {"board": {"start": true}}, "timeout": 6}
{"click": "TaskScreen/Btn_Start"}
{"until": {"GStat": "OnMenu", "screens": ["Menu"], "stage": "Test_Chase_O"}, "timeout": 5}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The test's list has one chapter, so the next one is chapter 0 again, from its first stage.
  EXPECT_EQ(r.last()["chapter"], 0);
  EXPECT_EQ(r.last()["stageIndex"], 0);
}

TEST_F(PlayTest, TheStickMovesThePlayerOnlyInPlayAlongTheWorldAxesAtFullSpeedAtMost) {
  // The first push is made on the menu and released before Btn_Start, so it cannot carry over into
  // play. The next two go up and then down from the spawn point, each held for 0.5 s.
  auto r = run(menuAt(0) + R"({"stick": [1, 0]}
{"wait": 0.5}
{"dump": true}
{"release": true}
{"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"stick": [0, 0.7]}
{"wait": 0.5}
{"release": true}
{"dump": true}
{"stick": [0, -5]}
{"wait": 0.5}
{"release": true}
{"wait": 0.2}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Axis 0 is x and axis 2 is z, as in the dumped position array.
  const auto pos = [&](int i, int axis) {
    return r.dumps[i]["player"]["position"][axis].get<double>();
  };
  EXPECT_DOUBLE_EQ(pos(0, 0), 2.0) << "no walking on the menu";
  EXPECT_DOUBLE_EQ(pos(0, 2), 4.0);
  EXPECT_DOUBLE_EQ(pos(1, 0), 2.0) << "a stick on the vertical axis moves along z only";
  // 6 m/s at 0.7 of full stick for 0.5 s is 2.1 m, so z ends near 6.1, still inside the room's
  // depth of 8. The tolerance allows for a frame or so at either end.
  EXPECT_NEAR(pos(1, 2) - 4.0, 6.0 * 0.7 * 0.5, 0.15);
  EXPECT_NEAR(r.dumps[1]["player"]["facing"].get<double>(), 0.0, 0.01) << "stick up faces +z";
  EXPECT_NEAR(pos(1, 2) - pos(2, 2), 6.0 * 0.5, 0.15) << "a stick value of -5 counts as -1";
  // The absolute value accepts both 180 and -180, which are the same heading.
  EXPECT_NEAR(std::abs(r.dumps[2]["player"]["facing"].get<double>()), 180.0, 0.01)
      << "stick down faces -z";
}

// An axis of 1e39 is no float: it used to arrive as infinity and count as 0.
TEST_F(PlayTest, HugeStickValuesAreClampedToFullSpeed) {
  // Both runs share this text and differ only in the stick value, so their end positions can be
  // compared exactly.
  const std::string walk = R"({"wait": 0.5}
{"release": true}
{"dump": true}
)";
  const std::string play = R"({"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
)";
  auto huge = run(menuAt(0) + play + "{\"stick\": [0, 1e39]}\n" + walk);
  auto full = run(menuAt(0) + play + "{\"stick\": [0, 1]}\n" + walk);
  ASSERT_EQ(huge.exitCode, 0) << huge.err;
  ASSERT_EQ(full.exitCode, 0) << full.err;
  const double z = huge.last()["player"]["position"][2].get<double>();
  // Equality with the other run would also hold if neither had moved; this check demands the 3 m
  // of a full-speed walk.
  EXPECT_NEAR(z - 4.0, 6.0 * 0.5, 0.15);
  EXPECT_DOUBLE_EQ(z, full.last()["player"]["position"][2].get<double>());
}

TEST_F(PlayTest, TheSameScriptAndSeedGiveByteIdenticalDumps) {
  // Takes in free walking on a diagonal, then the approach to a guard, so that its behaviour is
  // part of the comparison too.
  const std::string script = menuAt(0) + R"({"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"stick": [0.6, 0.3]}
{"wait": 2}
{"dump": true}
{"walk_to": "Guard_1", "radius": 2.5, "timeout": 10}
{"wait": 1}
{"dump": true}
)";
  auto a = run(script);
  // A fresh directory, so the second run does not start from anything the first one saved.
  TempDir other;
  auto b = runScript(script, content.options(other.path()));
  ASSERT_EQ(a.exitCode, 0) << a.err;
  // Compares the output as text, not as parsed values, so key order and number formatting have to
  // match as well.
  EXPECT_EQ(a.out, b.out);
}

}  // namespace

// Counts how often a request was made up to this dump. A name never requested has no key, and
// operator[] on a const json must not be given a missing key, hence the contains check.
static int requests(const nlohmann::json& dump, const char* name) {
  const auto& r = dump["ads"]["requests"];
  return r.contains(name) ? r[name].get<int>() : 0;
}

TEST_F(PlayTest, AHitShakesTheCameraAndVibratesOnlyWithTheVibrationSwitchOn) {
  struct Case {
    bool shock;
    int vibrations;
  };
  for (const Case c : {Case{true, 1}, Case{false, 0}}) {
    // One directory per case, so the switch saved by the first cannot reach the second.
    TempDir own;
    // The pieces join into {"pref": {"ShockStat": true}} or the same with false, as the script's
    // first line.
    auto r = runScript(std::string(R"({"pref": {"ShockStat": )") + (c.shock ? "true" : "false") +
                           "}}\n" + menuAt(1) + R"({"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"until": {"player": {"health": 90}}, "timeout": 5}
{"dump": true}
{"wait": 0.5}
{"dump": true}
)",
                       content.options(own.path()));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The dump is taken at health 90, after a single hit of 10, so exactly one vibration is
    // expected with the switch on.
    EXPECT_EQ(requests(r.dumps[0], "vibrate"), c.vibrations) << "ShockStat " << c.shock;
    EXPECT_EQ(r.dumps[0]["cameraShake"], c.shock) << "the shake runs in the frame of the hit";
    EXPECT_EQ(r.dumps[1]["cameraShake"], false) << "and is brief";
  }
}

TEST_F(PlayTest, TheFailureScreenAsksForOneBannerAfterPlayHidItAndCarriesTheNativeAd) {
  // One dump in play and one just after the failure, so the two can be compared.
  auto r = run(menuAt(1) + R"({"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"wait": 0.5}
{"dump": true}
{"until": {"GStat": "OnFail"}, "timeout": 15}
{"wait": 0.1}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.dumps[0]["ads"]["banner"], false) << "play hides the menu's banner";
  // The counts run from the start of the script and include requests made before play, so only the
  // difference belongs to the failure screen.
  EXPECT_EQ(requests(r.dumps[1], "message 4:0") - requests(r.dumps[0], "message 4:0"), 1);
  EXPECT_EQ(r.dumps[1]["ads"]["banner"], true);
  EXPECT_EQ(r.dumps[1]["ads"]["native"], true) << "the default channel 1007 has native ads";
}
