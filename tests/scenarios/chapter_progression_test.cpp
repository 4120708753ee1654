// A whole headless run: boot through the loading screen to the menu with chapter 0,
// stage 0 loaded, then finish stage after stage until the chapters wrap around, and
// check every dump against the level-scene list.
#include <gtest/gtest.h>

#include <fstream>

#include "support/game_fixture.h"

namespace {

struct Expected {
  int chapter = 0;
  int stage = 0;
  std::string loaded;  // stage scene in use
  nlohmann::json levels;
  std::string gstat;
};

std::string letterType(const std::string& scene) {
  switch (scene.empty() ? ' ' : scene.back()) {
    case 'S':
    case 's':
      return "Store";
    case 'G':
    case 'g':
      return "Gem";
    case 'B':
    case 'b':
      return "Boss";
    default:
      return "Normal";
  }
}

nlohmann::json levelsOf(const std::vector<std::string>& scenes, int stage) {
  nlohmann::json out = nlohmann::json::array();
  for (int k = 0; k < static_cast<int>(scenes.size()); ++k) {
    out.push_back({{"scene", scenes[k]},
                   {"type", letterType(scenes[k])},
                   {"Stat", k < stage    ? "present"
                            : k == stage ? "Past"
                                         : "future"}});
  }
  return out;
}

std::string stageScene(const std::vector<std::string>& scenes, int stage) {
  return letterType(scenes[stage]) == "Store" ? "Level_03_S" : scenes[stage];
}

TEST(ChapterProgressionTest, MapFinishWalksEveryChapterAndWrapsWithTheStageSceneInStep) {
  std::ifstream listFile(contentDir() / "data/LevelSceneNames.json");
  const nlohmann::json list = nlohmann::json::parse(listFile);
  std::vector<std::vector<std::string>> chapters(list["LevelItems"].size());
  for (const auto& item : list["LevelItems"])
    chapters.at(item["Level"].get<int>()) = item["Scenes"];
  ASSERT_GE(chapters.size(), 3u);

  // The script, and beside it what every dump must show.
  std::string script = R"({"until": {"screens": ["Menu"], "stage": ")" +
                       stageScene(chapters[0], 0) +
                       R"("}, "timeout": 10})"
                       "\n{\"dump\": true}\n";
  std::vector<Expected> expected{
      {0, 0, stageScene(chapters[0], 0), levelsOf(chapters[0], 0), "OnMenu"}};
  bool sawStore = false;
  for (std::size_t c = 0; c <= chapters.size(); ++c) {
    const std::size_t chapter = c % chapters.size();
    const auto& scenes = chapters[chapter];
    for (std::size_t s = 0; s + 1 < scenes.size(); ++s) {
      script += "{\"call\": \"MapCreatManager.MapFinish\"}\n{\"wait\": 0.1}\n{\"dump\": true}\n";
      const int next = static_cast<int>(s) + 1;
      expected.push_back({static_cast<int>(chapter), next, stageScene(scenes, next),
                          levelsOf(scenes, next), "OnMenu"});
      sawStore = sawStore || expected.back().loaded == "Level_03_S";
    }
    if (c == chapters.size()) break;  // back at chapter 0: the wrap is shown
    // The last stage: the chest screen opens on the next chapter's lists while the
    // finished stage stays in place; the bounty board's start returns to the menu.
    const std::size_t following = (chapter + 1) % chapters.size();
    script += "{\"call\": \"MapCreatManager.MapFinish\"}\n{\"wait\": 0.1}\n{\"dump\": true}\n";
    expected.push_back({static_cast<int>(following), 0,
                        stageScene(scenes, static_cast<int>(scenes.size()) - 1),
                        levelsOf(chapters[following], 0), "OnCompate"});
    script += "{\"call\": \"UImanager.onMenu\"}\n{\"wait\": 0.1}\n{\"dump\": true}\n";
    expected.push_back({static_cast<int>(following), 0, stageScene(chapters[following], 0),
                        levelsOf(chapters[following], 0), "OnMenu"});
  }
  ASSERT_TRUE(sawStore) << "the content has a store stage";

  TempDir data;
  auto r = runScript(script, testOptions(data.path()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const nlohmann::json& d = r.dumps[i];
    const Expected& e = expected[i];
    SCOPED_TRACE("dump " + std::to_string(i) + " at " + d["time"].dump());
    EXPECT_EQ(d["GStat"], e.gstat);
    EXPECT_EQ(d["chapter"], e.chapter);
    EXPECT_EQ(d["stageIndex"], e.stage);
    EXPECT_EQ(d["prefs"]["SenceNum"], e.chapter);
    EXPECT_EQ(d["prefs"]["LevelNum"], e.stage);
    EXPECT_EQ(d["stage"], e.loaded);
    EXPECT_EQ(d["levels"], e.levels);
  }
  EXPECT_EQ(r.last()["chapter"], 0)
      << "after the last chapter the game starts again with chapter 0";
}

}  // namespace
