// The back key asks before it ends anything: in play it opens the pause panel and holds
// play still; on the menu the host asks "退出游戏?" and leaves only on confirm. The runner
// sees a key's release in the frame after {"key": "back"}, hence the short waits.
#include <gtest/gtest.h>

#include "support/game_fixture.h"
#include "support/menu_script.h"

namespace {

// A dagger guard facing the spawn point, near enough to chase at once.
class PauseTest : public ::testing::Test {
 protected:
  // Yaw 270 turns the guard towards lower x, straight at the spawn point 6.5 m away on the same z.
  // The stage is the first of its chapter, so the start opens the lottery and the scripts skip it
  // to reach play.
  PauseTest()
      : content({{"Test_Pause_O", walledRoom("Test_Pause_O", 16, 8, R"([
                   {"template": "spawn_point", "name": "SpawnPoint", "position": [2, 0, 4]},
                   {"template": "guard_knife", "name": "Guard_1", "position": [8.5, 0, 4], "yaw": 270},
                   {"template": "exit_lift", "name": "ExitLift", "position": [14.5, 0, 6.5]}])")}},
                {{"Test_Pause_O", "Level_03_S"}}) {}

  // Each script begins on the menu; the newline is added here to separate kMenu from the first
  // command that follows.
  ScriptResult run(const std::string& script) {
    return runScript(std::string(kMenu) + "\n" + script, content.options(data.path()));
  }

  TestContent content;
  TempDir data;
};

const nlohmann::json& guard1(const nlohmann::json& dump) { return dump["guards"][0]; }

// The six dumps are: the chase begun, the panel just opened, 3 s later, the frame of the click on
// continue, shortly after it, and the player's death. Comparing the second with the third shows
// what stands still, and the last proves that the guard was only held, not reset.
TEST_F(PauseTest, BackInPlayHoldsTheChaseStillUntilContinue) {
  auto r = run(R"({"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"until": {"guards": [{"name": "Guard_1", "chasing": true}]}, "timeout": 5}
{"dump": true}
{"key": "back"}
{"wait": 0.05}
{"dump": true}
{"wait": 3}
{"dump": true}
{"click": "Btn_Continue"}
{"dump": true}
{"wait": 0.05}
{"dump": true}
{"until": {"player": {"alive": false}}, "timeout": 5}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 6u);
  const auto &playing = r.dumps[0], &opened = r.dumps[1], &later = r.dumps[2],
             &resumed = r.dumps[3];
  EXPECT_EQ(playing["hud"]["hint"], true) << "the idle hint shows while the stick is let go";
  EXPECT_EQ(opened["hud"]["hint"], false) << "nothing of play shows around the pause panel";
  EXPECT_EQ(later["hud"]["hint"], false);
  EXPECT_EQ(r.dumps[4]["hud"]["hint"], true) << "it comes back with play";
  EXPECT_EQ(opened["pause"], true);
  EXPECT_EQ(opened["GStat"], "OnGame") << "the pause is no screen switch";
  EXPECT_EQ(later["pause"], true);
  // The times must be exactly equal, so even one frame counted during the pause fails the test.
  EXPECT_EQ(later["time"], opened["time"]) << "the game's clock stands";
  EXPECT_EQ(later["player"]["health"], opened["player"]["health"])
      << "a chasing guard does not strike while paused";
  EXPECT_EQ(guard1(later)["position"], guard1(opened)["position"]);
  EXPECT_EQ(guard1(later)["state"], "Chase");
  // The counter may be missing when nothing was asked, so value() supplies 0 for it.
  EXPECT_EQ(later["ads"]["requests"].value("exit", 0), 0) << "in play the host hears nothing";
  EXPECT_EQ(resumed["pause"], false);
  EXPECT_EQ(r.dumps[5]["player"]["alive"], false) << "after continue the chase goes on";
}

// The first press opens the panel and the second closes it, with a dump right after and one 0.5 s
// later. The third press opens it again so that the way back to the menu can be taken from there.
TEST_F(PauseTest, BackAgainContinuesAndBackToMenuRebuildsTheStage) {
  auto r = run(R"({"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"wait": 0.5}
{"key": "back"}
{"wait": 0.05}
{"key": "back"}
{"wait": 0.05}
{"dump": true}
{"wait": 0.5}
{"dump": true}
{"key": "back"}
{"wait": 0.05}
{"click": "Btn_PauseMenu"}
{"until": {"GStat": "OnMenu", "screens": ["Menu"], "stage": "Test_Pause_O"}, "timeout": 5}
{"wait": 0.1}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 3u);
  EXPECT_EQ(r.dumps[0]["pause"], false) << "the back key closes the panel it opened";
  // Half a second passes between the two dumps; asking for more than 0.4 s leaves room for frame
  // rounding and still proves that the clock runs again.
  EXPECT_GT(r.dumps[1]["time"].get<double>(), r.dumps[0]["time"].get<double>() + 0.4);
  const auto& menu = r.dumps[2];
  EXPECT_EQ(menu["pause"], false);
  EXPECT_EQ(menu["ads"]["exitQuestion"], false);
  ASSERT_EQ(menu["guards"].size(), 1u);
  EXPECT_EQ(guard1(menu)["alive"], true);
  EXPECT_EQ(guard1(menu)["position"], (nlohmann::json{8.5, 0, 4})) << "the stage starts afresh";
  EXPECT_EQ(menu["player"]["health"], 100);
}

// Three separate runs cover cancelling, confirming, and pressing confirm with no question open.
TEST_F(PauseTest, TheHostAsksBeforeTheGameIsLeft) {
  auto cancel = run(R"({"key": "back"}
{"wait": 0.05}
{"dump": true}
{"click": "HostExitCancel"}
{"dump": true}
{"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"dump": true}
)");
  ASSERT_EQ(cancel.exitCode, 0) << cancel.err;
  ASSERT_EQ(cancel.dumps.size(), 3u);
  EXPECT_EQ(cancel.dumps[0]["ads"]["exitQuestion"], true);
  EXPECT_EQ(cancel.dumps[0]["ads"]["requests"]["exit"], 1);
  EXPECT_EQ(cancel.dumps[1]["ads"]["exitQuestion"], false);
  EXPECT_EQ(cancel.dumps[2]["GStat"], "OnGame") << "cancel leaves the menu usable";

  // The script asks for two dumps, but confirming ends the run before the second. The two presses
  // count as two requests while a single question stays up.
  auto confirm = run(R"({"key": "back"}
{"wait": 0.05}
{"key": "back"}
{"wait": 0.05}
{"dump": true}
{"click": "HostExitConfirm"}
{"dump": true}
)");
  ASSERT_EQ(confirm.exitCode, 0) << confirm.err;
  ASSERT_EQ(confirm.dumps.size(), 1u) << "nothing runs after the game is left";
  EXPECT_EQ(confirm.dumps[0]["ads"]["exitQuestion"], true) << "a second ask shows one question";
  EXPECT_EQ(confirm.dumps[0]["ads"]["requests"]["exit"], 2);
  EXPECT_NE(confirm.err.find("the game was left"), std::string::npos) << confirm.err;

  auto unasked = run(R"({"click": "HostExitConfirm"}
)");
  // The confirm button is not there until the host asks, so the click fails and the runner ends
  // with code 3.
  EXPECT_EQ(unasked.exitCode, 3) << "no question, no answer";
}

}  // namespace
