// Progress that cannot be kept is never shown as kept: a store that cannot be opened or
// written at start plays from defaults in memory, the dump says `prefs.persisted: false`
// and the player is told once; a second game on a data folder in use is turned away.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include "app/data_dir_lock.h"
#include "app/game_app.h"
#include "app/script_runner.h"
#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "game/services/game_save_data.h"
#include "support/full_disk.h"
#include "support/game_fixture.h"
#include "support/menu_script.h"
#include "support/quiet_log.h"

namespace {

namespace fs = std::filesystem;

int timesShown(const std::vector<nlohmann::json>& dumps, const std::string& text) {
  int n = 0;
  bool showing = false;
  for (const auto& d : dumps) {
    bool now = false;
    for (const auto& t : d["toasts"]) now = now || t == text;
    if (now && !showing) ++n;
    showing = now;
  }
  return n;
}

int storeErrors(const nlohmann::json& dump) {
  int n = 0;
  for (const auto& line : dump["log"]) {
    const std::string l = line;
    if (l.starts_with("E ") && l.find("preferences") != std::string::npos) ++n;
  }
  return n;
}

struct Played {
  int exitCode = -1;
  std::vector<nlohmann::json> dumps;
  std::string err;
};

// Runs `script` as the headless runner does, on a full disk when asked (from before the
// store opens to the end of the run).
Played play(const AppOptions& options, const std::string& script, bool fullDisk) {
  Played r;
  const ScriptParse parsed = parseScript(script);
  EXPECT_EQ(parsed.error, "");
  const QuietLog quiet;
  std::optional<ScopedFullDisk> full;
  if (fullDisk) full.emplace();
  GameApp app;
  std::ostringstream out, err;
  if (!app.openHeadless(options, err)) {
    r.exitCode = 1;
  } else {
    ScriptRunner runner(app, out, err);
    const std::size_t first = runner.applyLeadingPrefs(parsed.lines);
    app.start();
    r.exitCode = runner.run(parsed.lines, first);
  }
  r.err = err.str();
  std::istringstream lines(out.str());
  for (std::string l; std::getline(lines, l);) r.dumps.push_back(nlohmann::json::parse(l));
  return r;
}

// The menu, then some play that writes progress, dumped every second.
const std::string kPlay = std::string(kMenu) + R"(
{"dump": true}
{"call": "Wallet.Earn10Coins"}
{"wait": 1}
{"dump": true}
{"wait": 5}
{"dump": true}
)";

TEST(StoreTroubleTest, AStoreThatCannotBeKeptPlaysFromDefaultsAndSaysSoOnce) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;  // spoils the data folder
    bool fullDisk;
    bool persisted;
  };
  const Case cases[] = {
      {"a sound folder", [](const fs::path&) {}, false, true},
      {"prefs.db is a folder", [](const fs::path& d) { fs::create_directories(d / "prefs.db/x"); },
       false, false},
      {"the disk is full", [](const fs::path&) {}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir data;
    c.make(data.path());
    const Played r = play(testOptions(data.path()), kPlay, c.fullDisk);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 3u);
    for (const auto& d : r.dumps) EXPECT_EQ(d["prefs"]["persisted"], c.persisted);
    EXPECT_EQ(r.dumps[1]["prefs"]["coin"], 10) << "the run plays on, in memory if need be";
    EXPECT_EQ(timesShown(r.dumps, "存档无法写入：本次游戏的进度不会被保存"), c.persisted ? 0 : 1);
    if (!c.persisted) {
      EXPECT_EQ(storeErrors(r.dumps[0]), 1) << r.dumps[0]["log"].dump();
      EXPECT_EQ(r.dumps[2]["toasts"], nlohmann::json::array()) << "told once, then it goes";
    }
  }
}

// A game whose store opened well and then loses the disk: the write that fails is said
// once, not at every later write, and what was kept before stays kept.
TEST(StoreTroubleTest, WritesThatFailInPlayAreToldOnceAndKeepWhatWasKept) {
  TempDir data;
  HeadlessGame game;
  ASSERT_TRUE(game.open(testOptions(data.path()))) << game.err();
  ASSERT_EQ(game.run(std::string(kMenu) + "\n{\"call\": \"Wallet.Earn10Coins\"}\n"), 0);
  {
    ScopedFullDisk full;
    ASSERT_EQ(game.run(R"({"click": "Setting"}
{"wait": 1.1}
{"toggle": "Music", "on": true}
{"dump": true}
{"toggle": "Music", "on": false}
{"wait": 0.5}
{"dump": true}
{"toggle": "Shock", "on": true}
{"wait": 0.5}
{"dump": true}
)"),
              0)
        << game.err();
  }
  const std::vector<nlohmann::json> dumps = game.dumps();
  ASSERT_EQ(dumps.size(), 3u);
  EXPECT_EQ(timesShown(dumps, "存档写入失败：刚才的更改没有保存"), 1);
  EXPECT_EQ(dumps[2]["prefs"]["coin"], 10);
  EXPECT_EQ(dumps[2]["prefs"]["MusicStat"], true) << "the refused switch reads as it was kept";
  EXPECT_EQ(dumps[2]["prefs"]["persisted"], true) << "the store itself is still the file";
}

// The language switch on a disk that has filled since the start: the game changes its
// words at once and plays on, tells the player once (in the words chosen) that the
// choice was not kept, and the next start is in the language kept before.
TEST(StoreTroubleTest, ALanguageChoiceTheStoreRefusesIsToldOnceAndTheRunGoesOn) {
  TempDir data;
  {
    HeadlessGame game;
    ASSERT_TRUE(game.open(testOptions(data.path()))) << game.err();
    ASSERT_EQ(game.run(std::string(kMenu) +
                       "\n{\"toggle\": \"Setting\", \"on\": true}\n{\"wait\": 1.2}\n"),
              0);
    {
      ScopedFullDisk full;
      ASSERT_EQ(game.run(R"({"click": "Language"}
{"dump": true}
{"wait": 0.5}
{"click": "Language"}
{"wait": 0.5}
{"dump": true}
{"click": "Language"}
{"wait": 0.5}
{"dump": true}
{"wait": 5}
{"dump": true}
)"),
                0)
          << game.err();
    }
    const std::vector<nlohmann::json> dumps = game.dumps();
    ASSERT_EQ(dumps.size(), 4u);
    EXPECT_EQ(dumps[0]["toasts"],
              nlohmann::json::array({"Saving failed: the last change was not kept"}))
        << "told at once, in the words the player chose";
    EXPECT_EQ(timesShown(dumps, "Saving failed: the last change was not kept") +
                  timesShown(dumps, "存档写入失败：刚才的更改没有保存"),
              1)
        << "and once, however often the switch is pressed";
    EXPECT_EQ(dumps[2]["GStat"], "OnMenu") << "the run goes on";
    EXPECT_EQ(dumps[3]["toasts"], nlohmann::json::array());
    EXPECT_EQ(game.app().prefs().getString("Language", "<unset>"), "<unset>")
        << "nothing shown as kept";
  }
  const ScriptResult next = runScript(
      std::string(kMenu) + "\n{\"click\": \"Btn_Weapon\"}\n{\"wait\": 1}\n{\"dump\": true}\n",
      testOptions(data.path()));
  ASSERT_EQ(next.exitCode, 0) << next.err;
  EXPECT_EQ(next.last()["weaponScreen"]["weapons"][0]["name"], "匕首") << "the next start: Chinese";
  EXPECT_EQ(next.last()["toasts"], nlohmann::json::array()) << "a sound disk: nothing to tell";
}

TEST(StoreTroubleTest, ASecondGameOnAFolderInUseIsTurnedAwayAndNamesTheFolderAndTheHolder) {
  TempDir data;
  const QuietLog quiet;
  auto first = std::make_unique<GameApp>();
  std::ostringstream err;
  ASSERT_TRUE(first->openHeadless(testOptions(data.path()), err)) << err.str();
  ASSERT_TRUE(first->prefs().setInt("coin", 125));

  GameApp second;
  std::ostringstream secondErr;
  EXPECT_FALSE(second.openHeadless(testOptions(data.path()), secondErr));
  const std::string why = secondErr.str();
  EXPECT_NE(why.find("\"" + data.path().string() + "\""), std::string::npos) << why;
  EXPECT_NE(why.find("process " + std::to_string(::getpid())), std::string::npos) << why;

  // The whole run exits 1 and never writes: the first game's coins are as it kept them.
  const ScriptResult refused =
      runScript("{\"pref\": {\"coin\": 0}}\n{\"wait\": 1}\n", testOptions(data.path()));
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(first->prefs().getInt("coin", 0), 125);

  // A folder of its own is fine meanwhile, and the folder is free once the first ends.
  TempDir other;
  EXPECT_EQ(runScript("{\"wait\": 0.1}\n", testOptions(other.path())).exitCode, 0);
  first.reset();
  const ScriptResult after =
      runScript("{\"wait\": 0.1}\n{\"dump\": true}\n", testOptions(data.path()));
  ASSERT_EQ(after.exitCode, 0) << after.err;
  EXPECT_EQ(after.last()["prefs"]["coin"], 125);
}

}  // namespace
