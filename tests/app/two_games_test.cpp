// Two games in one process: each holds its own run state, world and log, so running
// them side by side, frame by frame, changes neither game's dumps.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/script_runner.h"
#include "support/game_fixture.h"
#include "support/menu_script.h"

namespace {

// A game of its own driven one script line at a time.
struct SideGame {
  explicit SideGame(const AppOptions& options) : runner(app, out, err) {
    opened = app.openHeadless(options, err);
  }
  void start(const std::vector<ScriptLine>& lines) {
    first = runner.applyLeadingPrefs(lines);
    app.start();
  }
  int runLine(const ScriptLine& line) { return runner.run({line}); }
  std::vector<nlohmann::json> dumps() const {
    std::vector<nlohmann::json> out_;
    std::istringstream lines(out.str());
    for (std::string l; std::getline(lines, l);) out_.push_back(nlohmann::json::parse(l));
    return out_;
  }

  GameApp app;
  std::ostringstream out, err;
  ScriptRunner runner;
  bool opened = false;
  std::size_t first = 0;
};

// The script with every wait cut into waits of one frame, so that two games running it
// line by line take turns frame by frame.
std::vector<ScriptLine> oneFrameWaits(const std::string& script) {
  ScriptParse parsed = parseScript(script);
  EXPECT_EQ(parsed.error, "");
  std::vector<ScriptLine> out;
  for (const ScriptLine& line : parsed.lines) {
    if (!line.command.contains("wait")) {
      out.push_back(line);
      continue;
    }
    const double seconds = line.command.at("wait").get<double>();
    const long frames = std::lround(seconds / GameApp::kHeadlessFrame);
    for (long f = 0; f < frames; ++f) {
      out.push_back({line.number, nlohmann::json{{"wait", GameApp::kHeadlessFrame}}});
    }
  }
  return out;
}

// Runs `scriptA` and `scriptB` in two games at once, a line (or a frame) of one, then of
// the other. Both must have the same lines after their leading prefs.
std::pair<std::vector<nlohmann::json>, std::vector<nlohmann::json>> sideBySide(
    const std::string& scriptA, const std::string& scriptB) {
  TempDir dataA, dataB;
  SideGame a(testOptions(dataA.path())), b(testOptions(dataB.path()));
  EXPECT_TRUE(a.opened && b.opened) << a.err.str() << b.err.str();
  const std::vector<ScriptLine> linesA = oneFrameWaits(scriptA), linesB = oneFrameWaits(scriptB);
  a.start(linesA);
  b.start(linesB);
  EXPECT_EQ(linesA.size() - a.first, linesB.size() - b.first);
  for (std::size_t i = 0; a.first + i < linesA.size() && b.first + i < linesB.size(); ++i) {
    EXPECT_EQ(a.runLine(linesA[a.first + i]), 0) << "game A, line " << i << ": " << a.err.str();
    EXPECT_EQ(b.runLine(linesB[b.first + i]), 0) << "game B, line " << i << ": " << b.err.str();
  }
  return {a.dumps(), b.dumps()};
}

// The same script run alone in the process.
std::vector<nlohmann::json> alone(const std::string& script) {
  TempDir data;
  ScriptResult r = runScript(script, testOptions(data.path()));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r.dumps;
}

// Menu, play under the stick, a failure and its screen: screens, sounds, the player, the
// guards, the wallet and the log all show in the dumps.
const std::string kPlay = std::string(kMenuOverFirstStage) + R"(
{"dump": true}
{"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"stick": [1, 0.3]}
{"wait": 0.75}
{"dump": true}
{"release": true}
{"call": "UImanager.onFail"}
{"wait": 0.5}
{"dump": true}
)";

TEST(TwoGamesTest, TheSameScriptSideBySideGivesEqualDumpsAndTheDumpsOfARunAlone) {
  const auto [a, b] = sideBySide(kPlay, kPlay);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, alone(kPlay)) << "taking turns with another game changes nothing";
  EXPECT_EQ(a[1]["GStat"], "OnGame");
  EXPECT_EQ(a[2]["GStat"], "OnFail");
}

TEST(TwoGamesTest, GamesWithDifferentPrefsKeepToTheirOwn) {
  const std::string rich = R"({"pref": {"coin": 500, "gem": 9, "MusicStat": true}})"
                           "\n" +
                           kPlay;
  const std::string poor = R"({"pref": {"coin": 3, "gem": 0, "MusicStat": false}})"
                           "\n" +
                           kPlay;
  const auto [a, b] = sideBySide(rich, poor);
  ASSERT_EQ(a.size(), 3u);
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(a, alone(rich)) << "the rich game is as it would be alone";
  EXPECT_EQ(b, alone(poor)) << "the poor game is as it would be alone";
  EXPECT_EQ(a[0]["prefs"]["coin"], 500);
  EXPECT_EQ(b[0]["prefs"]["coin"], 3);
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Both pick up the same coins on the way.
    EXPECT_EQ(a[i]["prefs"]["coin"].get<int>() - b[i]["prefs"]["coin"].get<int>(), 497) << i;
    EXPECT_EQ(a[i]["prefs"]["MusicStat"], true) << i;
    EXPECT_EQ(b[i]["prefs"]["MusicStat"], false) << i;
  }
  EXPECT_NE(a[0]["sounds_playing"], b[0]["sounds_playing"]) << "music plays in one game only";
}

}  // namespace
