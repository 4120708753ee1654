// How a guard shows what it knows: "suspect" in its Alert state, "spotted" with the
// "spotted" sound when the chase begins, and the marks the game screen hangs over it.
#include <gtest/gtest.h>

#include "support/game_fixture.h"
#include "support/menu_script.h"

namespace {

class AwarenessTest : public ::testing::Test {
 protected:
  // One room with the spawn point and a single guard on the same line, z = 4, 6.5 units apart (x =
  // 2 and 8.5). With no other guard in the stage, the death of Guard_1 alone clears it.
  AwarenessTest()
      : content({{"Test_Aware_O", walledRoom("Test_Aware_O", 16, 8, R"([
                   {"template": "spawn_point", "name": "SpawnPoint", "position": [2, 0, 4]},
                   {"template": "guard_knife", "name": "Guard_1", "position": [8.5, 0, 4], "yaw": 270},
                   {"template": "exit_lift", "name": "ExitLift", "position": [14.5, 0, 6.5]}])")}},
                {{"Test_Aware_O", "Level_03_S"}}) {}

  // The lines of kMenu run first, so each test's script continues from where they end.
  ScriptResult run(const std::string& script) {
    return runScript(std::string(kMenu) + "\n" + script, content.options(data.path()));
  }

  TestContent content;
  TempDir data;
};

bool playing(const nlohmann::json& dump, const std::string& sound) {
  for (const auto& s : dump["sounds_playing"])
    if (s == sound) return true;
  return false;
}

TEST_F(AwarenessTest, AGuardSuspectsThenSpotsWithASoundAndTheConeFollows) {
  // The player gets no stick input here; the guard notices it unprompted. Each until hands over to
  // a dump as soon as its alert appears, which catches the short "suspect" phase before the chase
  // replaces it.
  auto r = run(R"({"wait": 0.1}
{"dump": true}
{"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"until": {"guards": [{"name": "Guard_1", "alert": "suspect"}]}, "timeout": 5}
{"dump": true}
{"until": {"guards": [{"name": "Guard_1", "alert": "spotted"}]}, "timeout": 3}
{"dump": true}
)");
  // An until that times out ends the run with a non-zero code, so this also proves that both
  // alerts came in time.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 3u);
  // References into r.dumps, valid because the vector is not changed afterwards. The size check
  // above must come first, as index 2 is read here.
  const auto &menu = r.dumps[0]["guards"][0], &suspect = r.dumps[1]["guards"][0],
             &spotted = r.dumps[2]["guards"][0];
  EXPECT_EQ(menu["alert"], "none");
  EXPECT_EQ(suspect["state"], "Alert");
  EXPECT_EQ(suspect["cone"], "calm") << "the dump's cone key keeps its two values";
  EXPECT_FALSE(playing(r.dumps[1], "spotted"));
  EXPECT_EQ(r.dumps[1]["hud"]["exitMarker"], false) << "a guard is left";
  EXPECT_EQ(r.dumps[1]["hud"]["key"], false);
  EXPECT_EQ(spotted["state"], "Chase");
  EXPECT_EQ(spotted["cone"], "chase");
  EXPECT_TRUE(playing(r.dumps[2], "spotted")) << "the sound starts in the frame the chase does";
}

TEST_F(AwarenessTest, ADeadGuardShowsNoAlert) {
  // (the stage is in place a frame after the menu: the HUD counts its guards at the start)
  auto r = run(R"({"wait": 0.1}
{"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"stick": [1, 0]}
{"wait": 0.05}
{"release": true}
{"until": {"guards": [{"name": "Guard_1", "alive": false}]}, "timeout": 8}
{"wait": 0.1}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.last()["guards"][0]["alert"], "none");
  EXPECT_EQ(r.last()["hud"]["exitMarker"], true) << "all clear: the lift is marked";
}

}  // namespace
