// The boss's health bar says who he is: the name his stage gives him, in the run's
// language, or the plain word for a boss on a stage that names none.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/game_fixture.h"

namespace {

// A chapter of the one boss stage `stage`: the menu, then past the lottery into play,
// where the bar's title is dumped.
std::string bossTitle(const std::string& stage, const std::string& language,
                      const std::vector<std::pair<std::string, std::string>>& stages = {}) {
  TestContent content(stages, {{stage}});
  TempDir data;
  AppOptions options = content.options(data.path());
  options.language = language;
  const ScriptResult r =
      runScript(std::string(R"({"until": {"GStat": "OnMenu", "screens": ["Menu"], "stage": ")") +
                    stage + R"("}, "timeout": 10}
{"dump": true}
{"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"wait": 0.5}
{"dump": true}
)",
                options);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  if (r.dumps.size() != 2) return "<no run>";
  EXPECT_EQ(r.dumps[0]["guide"]["bossTitle"], nullptr) << "no bar over the menu";
  const nlohmann::json& title = r.dumps[1]["guide"]["bossTitle"];
  return title.is_string() ? title.get<std::string>() : "<hidden>";
}

TEST(BossNameTest, TheBarShowsTheNameHisStageGivesInTheRunsLanguage) {
  const std::string unnamed = walledRoom("Test_Boss_B", 18, 10, R"([
      {"template": "spawn_point", "name": "SpawnPoint", "position": [2, 0, 5]},
      {"template": "boss", "name": "Boss", "position": [9, 0, 5], "yaw": 270,
       "fields": {"waypoints": [[15, 0, 2.5], [15, 0, 7.5]]}},
      {"template": "exit_lift", "name": "ExitLift", "position": [16.5, 0, 8.5]}])");
  const struct {
    const char* stage;
    const char* language;
    const char* title;
  } cases[] = {
      {"Level_07_B", "zh", "魔陀罗"}, {"Level_07_B", "en", "Motuo"},
      {"Level_19_B", "zh", "兵长"},   {"Level_19_B", "en", "Sergeant"},
      {"Test_Boss_B", "zh", "首领"},  {"Test_Boss_B", "en", "Boss"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stage) + " " + c.language);
    EXPECT_EQ(bossTitle(c.stage, c.language, {{"Test_Boss_B", unnamed}}), c.title);
  }
}

// Every boss the shipped chapters hold is named, and no two share a name.
TEST(BossNameTest, EachShippedBossStageNamesABossOfItsOwn) {
  std::set<std::string> seen;
  for (const char* stage : {"Level_07_B", "Level_11_B", "Level_15_B", "Level_19_B"}) {
    SCOPED_TRACE(stage);
    const std::string title = bossTitle(stage, "en");
    EXPECT_NE(title, "Boss") << "a name, not the plain word";
    EXPECT_NE(title, "<hidden>");
    EXPECT_TRUE(seen.insert(title).second) << title << " names two bosses";
  }
}

}  // namespace
