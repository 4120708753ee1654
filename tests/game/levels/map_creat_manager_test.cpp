// The level manager over a small content folder: chapters built from the list, stage
// scenes loaded on menu entry and replaced after each finished stage, chapters that wrap.
#include <gtest/gtest.h>

#include <climits>

#include "levels_fixture.h"

namespace {

using levelstest::LevelsTest;

std::vector<std::string> stats(const MapCreatManager& m) {
  std::vector<std::string> out;
  for (const levelStat& l : m.levels) out.push_back(LevelStatName(l.Stat));
  return out;
}

std::vector<std::string> types(const MapCreatManager& m) {
  std::vector<std::string> out;
  for (const levelStat& l : m.levels) out.push_back(LevelTypeName(l.type));
  return out;
}

using Names = std::vector<std::string>;

TEST_F(LevelsTest, FirstMenuEntryBuildsChapterZeroAndLoadsItsFirstStage) {
  start();
  EXPECT_EQ(GameSaveData::Secen(), 0) << "every start of the main scene begins at chapter 0";
  EXPECT_EQ(GameSaveData::Level(), 0);
  EXPECT_EQ(maps->SceneName, (Names{"Room_1_O", "Room_2_s", "Room_3_G", "Room_4_B"}));
  EXPECT_EQ(maps->LevelSign, (Names{"O", "s", "G", "B"}));
  EXPECT_EQ(types(*maps), (Names{"Normal", "Store", "Gem", "Boss"}));
  EXPECT_EQ(stats(*maps), (Names{"Past", "future", "future", "future"}));
  EXPECT_EQ(maprect.count, 1);
  EXPECT_EQ(maps->ActionSenceName, "Room_1_O");
  EXPECT_EQ(maps->LoadedStage(), "") << "the scene is built in a later frame";
  frames(1);
  EXPECT_EQ(maps->LoadedStage(), "Room_1_O");
  EXPECT_EQ(liveStages(), Names{"Room_1_O"});
  EXPECT_NE(world->findByPath("Room_1_O/SpawnPoint"), nullptr);
}

TEST_F(LevelsTest, FinishingStagesWalksTheChapterAndWrapsPastTheLastOne) {
  start();
  frames(1);
  struct Step {
    int level, chapter;
    const char* stat;    // GStat after the finish
    Names stats;         // of the chapter in place after the finish
    const char* loaded;  // stage scene in use a few frames later
  };
  const Step steps[] = {
      {1,
       0,
       "OnMenu",
       {"present", "Past", "future", "future"},
       "Level_03_S"},  // Room_2_s is a store stage
      {2, 0, "OnMenu", {"present", "present", "Past", "future"}, "Room_3_G"},
      {3, 0, "OnMenu", {"present", "present", "present", "Past"}, "Room_4_B"},
      // Last stage: the chest screen, chapter 1 built, the finished stage stays until the menu.
      {0, 1, "OnCompate", {"Past", "future"}, "Room_4_B"},
  };
  for (const Step& s : steps) {
    maps->MapFinish();
    frames(3);
    SCOPED_TRACE(s.loaded);
    EXPECT_EQ(GameSaveData::Level(), s.level);
    EXPECT_EQ(GameSaveData::Secen(), s.chapter);
    EXPECT_STREQ(UImanager::StatName(UImanager::GStat()), s.stat);
    EXPECT_EQ(stats(*maps), s.stats);
    EXPECT_EQ(liveStages(), Names{s.loaded}) << "exactly one stage scene is loaded";
  }
  EXPECT_EQ(maprect.count, 2) << "the chapter change rebuilt the lists and raised Maprect";
  EXPECT_EQ(maps->SceneName, (Names{"Room_5_x", "Room_6_9"}));
  EXPECT_EQ(types(*maps), (Names{"Normal", "Normal"})) << "x and 9 are no type letters";

  UImanager::Instant().onMenu();  // the bounty board's start button
  frames(3);
  EXPECT_EQ(liveStages(), Names{"Room_5_x"});
  maps->MapFinish();
  maps->MapFinish();  // the last stage of the last chapter: back to chapter 0
  frames(3);
  EXPECT_EQ(GameSaveData::Secen(), 0);
  EXPECT_EQ(GameSaveData::Level(), 0);
  EXPECT_EQ(maps->SceneName[0], "Room_1_O");
  EXPECT_EQ(stats(*maps), (Names{"Past", "future", "future", "future"}));
  EXPECT_EQ(maprect.count, 3);
}

// A saved stage or chapter number that a damaged or foreign save left anywhere in the int
// range: finishing a stage never overflows and always leaves the menu a stage to load.
TEST_F(LevelsTest, FinishingFromASavedNumberOutsideTheChapterLandsOnARealStage) {
  struct Case {
    int level, chapter;  // saved before the finish
    int nextLevel, nextChapter;
    const char* stat;    // GStat after the finish
    const char* loaded;  // the stage in use once the menu is entered
  };
  const Case cases[] = {
      // Past the chapter's last stage: the chapter is done.
      {INT_MAX, 0, 0, 1, "OnCompate", "Room_5_x"},
      {4, 0, 0, 1, "OnCompate", "Room_5_x"},
      // Before its first stage: back to the first.
      {-7, 0, 0, 0, "OnMenu", "Room_1_O"},
      {INT_MIN, 0, 0, 0, "OnMenu", "Room_1_O"},
      // Past the last chapter the game starts again with chapter 0.
      {3, INT_MAX, 0, 0, "OnCompate", "Room_1_O"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " in chapter " + std::to_string(c.chapter));
    start();
    frames(1);
    GameSaveData::Level(c.level);
    GameSaveData::Secen(c.chapter);
    maps->MapFinish();
    frames(1);
    EXPECT_EQ(GameSaveData::Level(), c.nextLevel);
    EXPECT_EQ(GameSaveData::Secen(), c.nextChapter);
    EXPECT_STREQ(UImanager::StatName(UImanager::GStat()), c.stat);
    if (UImanager::GStat() != UImanager::GameStat::OnMenu) UImanager::Instant().onMenu();
    frames(3);
    EXPECT_EQ(liveStages(), Names{c.loaded});
    restart();
  }
}

TEST_F(LevelsTest, TheChestScreenStillSeesTheFinishedChapterAndStage) {
  start();
  int seenLevel = -1, seenChapter = -1;
  UImanager::DelCompate().add(nullptr, "record", [&] {
    seenLevel = GameSaveData::Level();
    seenChapter = GameSaveData::Secen();
  });
  for (int i = 0; i < 4; ++i) maps->MapFinish();
  EXPECT_EQ(seenLevel, 3);
  EXPECT_EQ(seenChapter, 0);
  EXPECT_EQ(GameSaveData::Secen(), 1);
}

TEST_F(LevelsTest, EnteringTheMenuAgainReplacesTheStageWithAFreshCopy) {
  start();
  frames(1);
  eng::StageRoot* first = eng::StageRoot::find(*world, "Room_1_O");
  ASSERT_NE(first, nullptr);
  const eng::Ref<eng::StageRoot> old(first);
  eng::Object* guard = &world->createObject("Guard", enemys);
  const eng::Ref<eng::Object> guardRef(guard);

  UImanager::Instant().onMenu();
  frames(2);
  EXPECT_FALSE(old) << "the stage loaded before is unloaded";
  EXPECT_FALSE(guardRef) << "the guards of the previous stage are cleared";
  ASSERT_EQ(liveStages(), Names{"Room_1_O"});
  EXPECT_EQ(stageRoots(), 1);
  EXPECT_EQ(eng::Log::countAt(eng::LogLevel::Error), 0u) << eng::Log::recent(4).back();
}

TEST_F(LevelsTest, SeveralStageChangesInOneFrameLeaveExactlyTheLastStageLoaded) {
  struct Case {
    const char* what;
    std::function<void(MapCreatManager&)> act;
    const char* loaded;
  };
  const Case cases[] = {
      {"menu twice",
       [](MapCreatManager&) {
         UImanager::Instant().onMenu();
         UImanager::Instant().onMenu();
       },
       "Room_1_O"},
      {"two finishes",
       [](MapCreatManager& m) {
         m.MapFinish();
         m.MapFinish();
       },
       "Room_3_G"},
      {"three finishes, one frame apart",
       [this](MapCreatManager& m) {
         m.MapFinish();
         frames(1);
         m.MapFinish();
         m.MapFinish();
       },
       "Room_4_B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    frames(1);
    c.act(*maps);
    frames(6);
    EXPECT_EQ(liveStages(), Names{c.loaded});
    EXPECT_EQ(stageRoots(), 1) << "no superseded stage is left behind";
    EXPECT_EQ(maps->LoadedStage(), c.loaded);
    restart();
  }
}

TEST_F(LevelsTest, NamesThatAreNoStageFilesLoadNothingAndOpenNothing) {
  // A sound stage outside scenes/: if a name could reach it, a stage would appear.
  content.write("data/Escape.json", levelstest::room());
  content.write("scenes/Main.json",
                levelstest::room());  // a stage file may not shadow the main scene
  start();
  frames(1);
  for (const std::string name : {"../data/Escape", "Main", "/tmp", "Room_7_O"}) {
    eng::Log::clear();
    maps->SceneName[0] = name;
    GameSaveData::Level(0);
    maps->SecenManager();
    frames(3);
    EXPECT_EQ(maps->ActionSenceName, "") << name;
    EXPECT_EQ(maps->LoadedStage(), "") << name;
    EXPECT_TRUE(liveStages().empty()) << name;
    EXPECT_EQ(world->loadedScenes().size(), 1u) << name << ": not even the main scene loads twice";
    EXPECT_TRUE(logged("not a stage file")) << name;
  }
}

TEST_F(LevelsTest, AStageWithFaultsStaysUnloadedAndTheGameRunsOn) {
  content.write(
      "scenes/Room_1_O.json",
      levelstest::room(R"(, {"template": "coin", "position": [4, 0, 4], "fields": {"value": 0}})"));
  start();
  frames(2);
  EXPECT_EQ(maps->LoadedStage(), "");
  EXPECT_TRUE(liveStages().empty());
  EXPECT_TRUE(logged(content.path("scenes/Room_1_O.json") + ": /objects/2/fields/value"));
  eng::Log::clear();
  maps->MapFinish();  // the next stage is sound and loads
  frames(3);
  EXPECT_EQ(liveStages(), Names{"Level_03_S"});
  EXPECT_EQ(eng::Log::countAt(eng::LogLevel::Error), 0u)
      << "no unload is asked for a stage that never loaded: " << eng::Log::recent(3).back();
}

TEST_F(LevelsTest, ARefusedLevelListLeavesNoStageAndIsLogged) {
  content.write("data/LevelSceneNames.json", R"({"LevelItems": [{"Level": 0, "Scenes": []}]})");
  start();
  frames(3);
  EXPECT_TRUE(maps->SceneName.empty());
  EXPECT_TRUE(maps->levels.empty());
  EXPECT_TRUE(liveStages().empty());
  EXPECT_TRUE(logged("/LevelItems/0/Scenes: a chapter needs at least one scene"));
  maps->MapFinish();  // with no chapter there is nothing to advance; it must not crash
  frames(2);
  EXPECT_TRUE(liveStages().empty());
}

TEST_F(LevelsTest, SwitchingTheManagerOffAndOnKeepsOneMenuSubscription) {
  start();
  const auto subscriptions = [] {
    int n = 0;
    for (const std::string& d : UImanager::DelMenu().describe())
      n += d == "MapCreatManager.SecenManager";
    return n;
  };
  EXPECT_EQ(subscriptions(), 1);
  maps->object().setActive(false);
  EXPECT_EQ(subscriptions(), 0);
  maps->object().setActive(true);
  EXPECT_EQ(subscriptions(), 1);
}

}  // namespace
