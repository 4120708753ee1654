// The screens built from content/ui through the real game: the shipped layouts wire
// every part the code looks for, a refused layout leaves its scene unbuilt and says
// where the fault is, and a layout that lost a part the code wires runs on with the
// gap logged.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/game_app.h"
#include "app/script_runner.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "support/game_fixture.h"
#include "support/log_lines.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const char* kReachMenu = R"({"until": {"GStat": "OnMenu", "screens": ["Menu"]}, "timeout": 10})";

// A headless game of its own, driven a script at a time, whose log ring the test reads.
struct Game {
  explicit Game(const AppOptions& options) : runner(app, out, err) {
    opened = app.openHeadless(options, err);
    if (opened) app.start();
  }
  int run(const std::string& script) {
    ScriptParse parsed = parseScript(script);
    EXPECT_EQ(parsed.error, "");
    return runner.run(parsed.lines);
  }
  // Every line of this game's log ring, one per line.
  std::string log() {
    const eng::World::CurrentScope current(&app.world());
    std::string text;
    for (const std::string& line : eng::Log::recent(eng::LogRing::kKeep)) text += line + "\n";
    return text;
  }
  bool mentions(std::string_view part) {
    const eng::World::CurrentScope current(&app.world());
    return LogMentions(part, eng::LogRing::kKeep);
  }
  GameApp app;
  std::ostringstream out, err;
  ScriptRunner runner;
  bool opened = false;
};

TEST(UiFactoryTest, TheShippedLayoutsBuildEveryScreenWithEveryPartWired) {
  TempDir data;
  Game game(testOptions(data.path()));
  ASSERT_TRUE(game.opened) << game.err.str();
  ASSERT_EQ(game.run(kReachMenu), 0) << game.err.str();
  EXPECT_TRUE(game.mentions("初始化成功")) << "the ring holds the start-up:\n" << game.log();
  EXPECT_FALSE(game.mentions("left unwired")) << game.log();
  EXPECT_FALSE(game.mentions("was refused")) << game.log();
  // Play, the failure screen and back: every screen, the strip and the wipe in use.
  ASSERT_EQ(game.run("{\"click\": \"Btn_Start\"}\n{\"wait\": 2}\n"
                     "{\"call\": \"UImanager.onFail\"}\n{\"wait\": 1}\n"
                     "{\"call\": \"UImanager.onMenu\"}\n{\"wait\": 3}\n"),
            0)
      << game.err.str();
  const eng::World::CurrentScope current(&game.app.world());
  EXPECT_EQ(eng::Log::countAt(eng::LogLevel::Error), 0u) << game.log();
}

TEST(UiFactoryTest, ARefusedLayoutLeavesTheMainSceneUnbuiltAndNamesTheFault) {
  TestContent content({}, {{"Level_01_O", "Level_02_O"}});
  replaceIn(content.path() / "ui/Menu.json", "\"kind\": \"button\", \"name\": \"Btn_Start\"",
            "\"kind\": \"buton\", \"name\": \"Btn_Start\"");
  TempDir data;
  Game game(content.options(data.path()));
  ASSERT_TRUE(game.opened) << game.err.str();
  EXPECT_EQ(game.run(kReachMenu), 1) << "a headless run stops on the refused layout";
  EXPECT_NE(game.err.str().find("content was refused"), std::string::npos) << game.err.str();
  EXPECT_TRUE(game.mentions((content.path() / "ui/Menu.json").string() +
                            ": /children/1/kind: unknown element kind \"buton\""))
      << game.log();
  EXPECT_TRUE(game.mentions("scene \"Main\" failed to build")) << game.log();
}

TEST(UiFactoryTest, APartTheCodeWiresThatALayoutLostIsLoggedAndTheGameRunsOn) {
  TestContent content({}, {{"Level_01_O", "Level_02_O"}});
  replaceIn(content.path() / "ui/FailScreen.json", "\"name\": \"Btn_Revive\"",
            "\"name\": \"Btn_Rivive\"");
  TempDir data;
  Game game(content.options(data.path()));
  ASSERT_TRUE(game.opened) << game.err.str();
  ASSERT_EQ(game.run(std::string(kReachMenu) +
                     "\n{\"call\": \"UImanager.onFail\"}\n{\"wait\": 1}\n"
                     "{\"click\": \"Btn_NoThanke\"}\n{\"wait\": 3}\n" +
                     kReachMenu + "\n"),
            0)
      << game.err.str();
  EXPECT_TRUE(game.mentions("layout \"FailScreen\", \"Btn_Revive\": no such element; left unwired"))
      << game.log();
}

}  // namespace
