// The screens built from content/ui through the real game: the shipped layouts wire
// every part the code looks for, a refused layout leaves its scene unbuilt and says
// where the fault is, and a layout that lost a part the code wires runs on with the
// gap logged.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;

const char* kReachMenu = R"({"until": {"GStat": "OnMenu", "screens": ["Menu"]}, "timeout": 10})";

std::string logText() {
  std::string out;
  for (const std::string& line : eng::Log::recent(10000)) out += line + "\n";
  return out;
}

void replaceIn(const fs::path& file, const std::string& from, const std::string& to) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  const auto at = s.find(from);
  ASSERT_NE(at, std::string::npos) << from << " in " << file;
  s.replace(at, from.size(), to);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << s;
}

TEST(UiFactoryTest, TheShippedLayoutsBuildEveryScreenWithEveryPartWired) {
  TempDir data;
  // Through the loading screen, the menu, play, the failure screen and back: every
  // screen, the strip's signs and the wipe get built and used.
  auto r = runScript(std::string(kReachMenu) +
                         "\n{\"pref\": {\"SenceNum\": 1}}\n{\"call\": \"UImanager.onMenu\"}\n"
                         "{\"click\": \"Btn_Start\"}\n{\"wait\": 2}\n"
                         "{\"call\": \"UImanager.onFail\"}\n{\"wait\": 1}\n{\"dump\": true}\n",
                     testOptions(data.path()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string log = logText();
  EXPECT_EQ(log.find("left unwired"), std::string::npos) << log;
  EXPECT_EQ(log.find("was refused"), std::string::npos) << log;
  EXPECT_EQ(eng::Log::countAt(eng::LogLevel::Error), 0u) << log;
}

TEST(UiFactoryTest, ARefusedLayoutLeavesTheMainSceneUnbuiltAndNamesTheFault) {
  TestContent content({}, {{"Level_01_O", "Level_02_O"}});
  replaceIn(content.path() / "ui/Menu.json", "\"kind\": \"button\", \"name\": \"Btn_Start\"",
            "\"kind\": \"buton\", \"name\": \"Btn_Start\"");
  TempDir data;
  auto r = runScript(std::string(kReachMenu) + "\n", content.options(data.path()));
  EXPECT_EQ(r.exitCode, 3) << "the menu never comes";
  const std::string log = logText();
  EXPECT_NE(log.find((content.path() / "ui/Menu.json").string() +
                     ": /children/1/kind: unknown element kind \"buton\""),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("scene \"Main\" failed to build"), std::string::npos) << log;
}

TEST(UiFactoryTest, APartTheCodeWiresThatALayoutLostIsLoggedAndTheGameRunsOn) {
  TestContent content({}, {{"Level_01_O", "Level_02_O"}});
  replaceIn(content.path() / "ui/FailScreen.json", "\"name\": \"Btn_Revive\"",
            "\"name\": \"Btn_Rivive\"");
  TempDir data;
  auto r = runScript(std::string(kReachMenu) +
                         "\n{\"call\": \"UImanager.onFail\"}\n{\"wait\": 1}\n"
                         "{\"click\": \"Btn_NoThanke\"}\n{\"wait\": 3}\n{\"dump\": true}\n",
                     content.options(data.path()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string log = logText();
  EXPECT_NE(log.find("layout \"FailScreen\", \"Btn_Revive\": no such element; left unwired"),
            std::string::npos)
      << log;
  EXPECT_EQ(r.last()["GStat"], "OnMenu") << "declining still starts the chapter over";
  EXPECT_EQ(r.last()["screens"], nlohmann::json::array({"Menu"}));
}

}  // namespace
