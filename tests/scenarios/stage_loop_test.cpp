// The road of a stage: from the menu through keys, doors and switches into the exit
// lift, behind the wipe, to the menu of the next stage.
#include <gtest/gtest.h>

#include "support/game_fixture.h"
#include "support/menu_script.h"

namespace {

// The road is sampled at three moments: when the lift has stopped play, when the wipe is closing,
// and when the next stage's menu is up. Each dump waits for its state rather than a fixed time, so
// the checks don't hang on how long the animations last.
TEST(StageLoopTest, TheFirstStageIsPlayedToItsExitLiftAndTheNextStageWaitsInTheMenu) {
  TempDir data;
  auto r = runScript(std::string(kMenuOverFirstStage) + R"(
{"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"walk_to": "ExitLift", "radius": 0.4, "timeout": 20}
{"until": {"GStat": "OnCompate"}, "timeout": 2}
{"dump": true}
{"until": {"wipe": "closing"}, "timeout": 6}
{"dump": true}
{"until": {"GStat": "OnMenu", "stage": "Level_02_O"}, "timeout": 6}
{"dump": true}
{"until": {"wipe": "open"}, "timeout": 3}
)",
                     testOptions(data.path()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // This must stop the test, since the checks below index dumps 0 to 2 and reading past the end of
  // the vector is undefined.
  ASSERT_EQ(r.dumps.size(), 3u);
  EXPECT_EQ(r.dumps[0]["screens"], nlohmann::json::array({"GameHud"}))
      << "the lift stops play, not the screen";
  EXPECT_EQ(r.dumps[0]["stageIndex"], 0);
  EXPECT_EQ(r.dumps[1]["stage"], "Level_01_O") << "the stage changes only once the wipe has closed";
  const auto& menu = r.dumps[2];
  // Stages count from 0, so Level_02_O is index 1. The running game and the stored LevelNum must
  // agree, or a restart would open another stage than the menu shows.
  EXPECT_EQ(menu["stageIndex"], 1);
  EXPECT_EQ(menu["prefs"]["LevelNum"], 1);
  EXPECT_EQ(menu["screens"], nlohmann::json::array({"Menu"}));
  // Positions are x, y, z arrays: index 0 is x and index 2 is z. The lift left the player
  // elsewhere in the old stage, so (2, 2) shows that the new one placed them.
  EXPECT_NEAR(menu["player"]["position"][0].get<double>(), 2.0, 1e-3)
      << "back on the new spawn point";
  EXPECT_NEAR(menu["player"]["position"][2].get<double>(), 2.0, 1e-3);
}

// A stage change asked for while the menu's stage is still loading: the superseded
// stage's guards come to life a frame later and must not join the stage in use.
TEST(StageLoopTest, AStageReplacedWhileItLoadsLeavesNoGuardsInTheNextOne) {
  struct Case {
    const char* call;
    const char* stage;  // in use afterwards
    int guards;         // that stage's own
  };
  // The stage being replaced is Level_01_O with 2 guards of its own. If they joined the next
  // stage, the first case would count 2 + 3 = 5 and the second 2 + 2 = 4. The second case loads
  // the same stage again, so its name can't tell old from new and only the count does.
  const Case cases[] = {
      {"MapCreatManager.MapFinish", "Level_02_O", 3},
      {"MapCreatManager.SecenManager", "Level_01_O", 2},
  };
  // Each case has its own data folder, so progress saved by the first can't change the stage the
  // second begins on.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    TempDir data;
    // This first wait asks for the menu screen alone, not for OnMenu or a stage name as other
    // scripts do, so that the call can land while the stage is still loading. Waiting for more
    // here would miss the case under test. The later half second gives late guards time to appear
    // before they are counted.
    auto r = runScript(std::string(R"({"until": {"screens": ["Menu"]}, "timeout": 10}
{"call": ")") + c.call + R"("}
{"until": {"GStat": "OnMenu", "stage": ")" +
                           c.stage + R"("}, "timeout": 5}
{"wait": 0.5}
{"dump": true}
{"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"wait": 0.5}
{"dump": true}
)",
                       testOptions(data.path()));
    // A failed ASSERT leaves the whole test, not just this turn of the loop, so the second case is
    // then not run.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    // The count is checked twice, first among the guards in the world behind the menu, then in the
    // HUD once play has begun. The cast keeps the comparison between unsigned values.
    EXPECT_EQ(r.dumps[0]["guards"].size(), static_cast<std::size_t>(c.guards));
    EXPECT_EQ(r.dumps[1]["hud"]["guards"], c.guards) << "the HUD counts this stage's guards";
    EXPECT_EQ(r.dumps[1]["hud"]["label"], std::to_string(c.guards));
  }
}

// A wall across the room at z = 5 with one doorway at x = 8, closed by a key door in
// one stage and by a barrier that a switch slides away (along x, into the wall) in the other.
const char* kSplit = R"([
    {"type": "wall", "position": [3.5, 1.5, 5], "size": [7, 3, 0.3]},
    {"type": "wall", "position": [12.5, 1.5, 5], "size": [7, 3, 0.3]}])";

// Both stages are the same 16 x 10 m room. The two walls of kSplit cover x = 0 to 7 and x = 9 to
// 16, which leaves a gap of 2 m centred on x = 8, just the width of the door and the barrier.
// Spawn point, key, coin and switch lie on the near side of z = 5 and the lift on the far side, so
// the way out leads through the gap.
class DoorsTest : public ::testing::Test {
 protected:
  // The chapter's order matters: Test_Key_O comes first and so is the stage a fresh game opens,
  // and Test_Switch_O is the one that finishing it leads to. Level_03_S comes from the copied
  // content.
  DoorsTest()
      : content({{"Test_Key_O", walledRoom("Test_Key_O", 16, 10, R"([
                   {"template": "spawn_point", "name": "SpawnPoint", "position": [2, 0, 2]},
                   {"template": "key", "name": "Key_A", "position": [4, 0, 3.5], "fields": {"opens": "A"}},
                   {"template": "coin", "name": "Coin_A", "position": [2, 0, 4]},
                   {"template": "door", "name": "Door_A", "position": [8, 0, 5], "size": [2, 2.6, 0.3], "fields": {"id": "A"}},
                   {"template": "exit_lift", "name": "ExitLift", "position": [14, 0, 8]}])",
                                           kSplit)},
                 {"Test_Switch_O", walledRoom("Test_Switch_O", 16, 10, R"([
                   {"template": "spawn_point", "name": "SpawnPoint", "position": [2, 0, 2]},
                   {"template": "switch", "name": "Switch_1", "position": [4, 0, 3.5], "fields": {"opens": "B1"}},
                   {"template": "barrier", "name": "Barrier_1", "position": [8, 0, 5], "size": [2, 1.3, 0.3], "fields": {"id": "B1"}},
                   {"template": "exit_lift", "name": "ExitLift", "position": [14, 0, 8]}])",
                                              kSplit)}},
                {{"Test_Key_O", "Test_Switch_O", "Level_03_S"}}) {}
  // The test framework builds a new fixture for each test, so neither the content copy nor the
  // saved progress passes from one test to the next.
  TestContent content;
  TempDir data;
};

TEST_F(DoorsTest, TheDoorGivesWayToATouchWithOrWithoutTheKey) {
  // The walk is in two legs, to the door at x = 8 and then to the lift at z = 8, so that the hero
  // meets the doorway head-on. Reaching OnCompate shows that the door let them by.
  auto r = runScript(
      R"({"until": {"GStat": "OnMenu", "screens": ["Menu"], "stage": "Test_Key_O"}, "timeout": 10}
{"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"walk_to": "Door_A", "radius": 0.3, "timeout": 10}
{"walk_to": "ExitLift", "radius": 0.4, "timeout": 10}
{"until": {"GStat": "OnCompate"}, "timeout": 3}
{"dump": true}
)",
      content.options(data.path()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.last()["player"]["key"], false);
}

TEST_F(DoorsTest, AKeyIsTakenAndUsedUpOnItsDoor) {
  // One dump follows the key and one the door, each after a short wait that lets the touch take
  // effect. The script then goes on to the next stage, which shows that the doorway was really
  // open.
  auto ok = runScript(
      R"({"until": {"GStat": "OnMenu", "screens": ["Menu"], "stage": "Test_Key_O"}, "timeout": 10}
{"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"walk_to": "Key_A", "radius": 0.3, "timeout": 10}
{"wait": 0.1}
{"dump": true}
{"walk_to": "Door_A", "radius": 0.3, "timeout": 10}
{"wait": 0.1}
{"dump": true}
{"walk_to": "ExitLift", "radius": 0.4, "timeout": 10}
{"until": {"GStat": "OnMenu", "stage": "Test_Switch_O"}, "timeout": 10}
)",
      content.options(data.path()));
  ASSERT_EQ(ok.exitCode, 0) << ok.err;
  EXPECT_EQ(ok.dumps[0]["player"]["key"], true) << "touching the key takes it";
  EXPECT_EQ(ok.dumps[0]["hud"]["key"], true) << "and the HUD shows its icon";
  EXPECT_EQ(ok.dumps[0]["hud"]["exitMarker"], true) << "no guards: all clear from the start";
  EXPECT_EQ(ok.dumps[1]["player"]["key"], false) << "the door uses it up";
  EXPECT_EQ(ok.dumps[1]["hud"]["key"], false);
}

TEST_F(DoorsTest, ACoinTouchedByThePlayerChimesAndVanishes) {
  // The walk heads straight along z from the spawn point at z = 2 to the coin at z = 4. With a
  // radius of 0.05 it would have to end almost on the coin's centre, so stopping before z = 3.5
  // means the touch came first. The dump follows at once, while the chime can still be heard.
  auto r = runScript(
      R"({"until": {"GStat": "OnMenu", "screens": ["Menu"], "stage": "Test_Key_O"}, "timeout": 10}
{"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"walk_to": "Coin_A", "radius": 0.05, "timeout": 5}
{"dump": true}
)",
      content.options(data.path()));
  ASSERT_EQ(r.exitCode, 0) << r.err << "\n"
                           << "the coin disappears when touched, which ends the walk";
  // The list is searched as text, so the check doesn't depend on how each playing sound is laid
  // out in the dump.
  EXPECT_NE(r.last()["sounds_playing"].dump().find("money_pickup_1"), std::string::npos);
  EXPECT_LT(r.last()["player"]["position"][2].get<double>(), 3.5)
      << "touched from its edge, not its centre";
}

TEST_F(DoorsTest, AFloorSwitchSlidesItsBarrierAside) {
  // MapFinish skips the key stage, since the switch stage is second in the chapter. The wait of
  // 2.2 seconds gives the barrier time to slide out of the gap before the hero sets off for the
  // lift. The exit code carries the result here, as the script takes no dump.
  auto r = runScript(
      R"({"until": {"GStat": "OnMenu", "screens": ["Menu"], "stage": "Test_Key_O"}, "timeout": 10}
{"call": "MapCreatManager.MapFinish"}
{"until": {"GStat": "OnMenu", "stage": "Test_Switch_O"}, "timeout": 5}
{"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"walk_to": "Switch_1", "radius": 0.3, "timeout": 10}
{"wait": 2.2}
{"walk_to": "ExitLift", "radius": 0.4, "timeout": 10}
{"until": {"GStat": "OnCompate"}, "timeout": 3}
)",
      content.options(data.path()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
}

}  // namespace
