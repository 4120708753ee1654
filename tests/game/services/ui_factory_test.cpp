// The screens built from content/ui through the real game: the shipped layouts wire
// every part the code looks for, a refused layout leaves its scene unbuilt and says
// where the fault is, and a layout that lost a part the code wires runs on with the
// gap logged.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "support/game_fixture.h"
#include "support/log_lines.h"
#include "support/menu_script.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Every line of the game's log ring, one per line.
std::string logOf(HeadlessGame& game) {
  const eng::World::CurrentScope current(&game.world());
  std::string text;
  for (const std::string& line : eng::Log::recent(eng::LogRing::kKeep)) text += line + "\n";
  return text;
}

bool mentions(HeadlessGame& game, std::string_view part) {
  const eng::World::CurrentScope current(&game.world());
  return LogMentions(part, eng::LogRing::kKeep);
}

TEST(UiFactoryTest, TheShippedLayoutsBuildEveryScreenWithEveryPartWired) {
  TempDir data;
  HeadlessGame game;
  ASSERT_TRUE(game.open(testOptions(data.path()))) << game.err();
  ASSERT_EQ(game.run(kMenu), 0) << game.err();
  EXPECT_TRUE(mentions(game, "初始化成功")) << "the ring holds the start-up:\n" << logOf(game);
  EXPECT_FALSE(mentions(game, "left unwired")) << logOf(game);
  EXPECT_FALSE(mentions(game, "was refused")) << logOf(game);
  // Play, the failure screen and back: every screen, the strip and the wipe in use.
  ASSERT_EQ(game.run("{\"click\": \"Btn_Start\"}\n{\"wait\": 2}\n"
                     "{\"call\": \"UImanager.onFail\"}\n{\"wait\": 1}\n"
                     "{\"call\": \"UImanager.onMenu\"}\n{\"wait\": 3}\n"),
            0)
      << game.err();
  const eng::World::CurrentScope current(&game.world());
  EXPECT_EQ(eng::Log::countAt(eng::LogLevel::Error), 0u) << logOf(game);
}

TEST(UiFactoryTest, ARefusedLayoutLeavesTheMainSceneUnbuiltAndNamesTheFault) {
  TestContent content({}, {{"Level_01_O", "Level_02_O"}});
  replaceIn(content.path() / "ui/Menu.json", "\"kind\": \"button\", \"name\": \"Btn_Start\"",
            "\"kind\": \"buton\", \"name\": \"Btn_Start\"");
  TempDir data;
  HeadlessGame game;
  ASSERT_TRUE(game.open(content.options(data.path()))) << game.err();
  EXPECT_EQ(game.run(kMenu), 1) << "a headless run stops on the refused layout";
  EXPECT_NE(game.err().find("content was refused"), std::string::npos) << game.err();
  EXPECT_TRUE(mentions(game, (content.path() / "ui/Menu.json").string() +
                                 ": /children/1/kind: unknown element kind \"buton\""))
      << logOf(game);
  EXPECT_TRUE(mentions(game, "scene \"Main\" failed to build")) << logOf(game);
}

TEST(UiFactoryTest, APartTheCodeWiresThatALayoutLostIsLoggedAndTheGameRunsOn) {
  TestContent content({}, {{"Level_01_O", "Level_02_O"}});
  replaceIn(content.path() / "ui/FailScreen.json", "\"name\": \"Btn_Revive\"",
            "\"name\": \"Btn_Rivive\"");
  TempDir data;
  HeadlessGame game;
  ASSERT_TRUE(game.open(content.options(data.path()))) << game.err();
  ASSERT_EQ(game.run(std::string(kMenu) +
                     "\n{\"call\": \"UImanager.onFail\"}\n{\"wait\": 1}\n"
                     "{\"click\": \"Btn_NoThanke\"}\n{\"wait\": 3}\n" +
                     kMenu + "\n"),
            0)
      << game.err();
  EXPECT_TRUE(
      mentions(game, "layout \"FailScreen\", \"Btn_Revive\": no such element; left unwired"))
      << logOf(game);
}

}  // namespace
