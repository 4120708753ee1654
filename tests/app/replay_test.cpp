// The dump's `hash` and `--record`: equal runs digest alike, a change of state shows in
// it, and what a script's player did replays headless to the same digest.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/game_app.h"
#include "app/input_recorder.h"
#include "app/script_runner.h"
#include "app/state_dump.h"
#include "app/state_hash.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/store/pref_store.h"
#include "support/game_fixture.h"
#include "support/menu_script.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Into the first stage, a walk, a stop, a turn, a back key on the menu's way.
const std::string kPlay = std::string(kMenu) + "\n" + R"({"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"wait": 0.5}
{"stick": [1, 0]}
{"wait": 0.75}
{"stick": [0.25, -0.8]}
{"wait": 0.4}
{"release": true}
{"wait": 1}
{"key": "back"}
{"wait": 0.5}
{"dump": true}
)";

// Binary mode returns the bytes unchanged. A file that cannot be opened gives an empty string,
// which then fails the caller's text checks.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(StateHashTest, EqualRunsDigestAlikeAndAChangeOfStateShows) {
  // Each run gets its own data folder, so progress saved by one cannot change the starting state
  // of the next.
  TempDir a, b, c, d;
  const ScriptResult first = runScript(kPlay, testOptions(a.path()));
  const ScriptResult again = runScript(kPlay, testOptions(b.path()));
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(again.exitCode, 0) << again.err;
  // kPlay ends with a dump, so last() is the state after all its input.
  const std::string hash = first.last()["hash"];
  EXPECT_EQ(hash.size(), 16u);
  EXPECT_EQ(again.last()["hash"], hash);

  // One more frame of walking, or another seed, is another state.
  std::string longer = kPlay;
  // The 14 characters replaced are the whole wait command, and the new wait is 1/60 s longer. The
  // searched text must match kPlay exactly: if it were not found, replace would throw
  // std::out_of_range.
  longer.replace(longer.find("{\"wait\": 0.75}"), 14, "{\"wait\": 0.7667}");
  const ScriptResult walkedOn = runScript(longer, testOptions(c.path()));
  ASSERT_EQ(walkedOn.exitCode, 0) << walkedOn.err;
  EXPECT_NE(walkedOn.last()["hash"], hash);
  AppOptions seeded = testOptions(d.path());
  seeded.seed = 2;
  const ScriptResult reseeded = runScript(kPlay, seeded);
  ASSERT_EQ(reseeded.exitCode, 0) << reseeded.err;
  EXPECT_NE(reseeded.last()["hash"], hash);
}

// Each part digests what it names: a saved value moves "saved" only, a draw "random" only.
TEST(StateHashTest, PartsFollowTheirOwnState) {
  TempDir dir;
  // The app is driven directly here instead of through runScript, so that state can be changed
  // between two digests without a frame in between.
  GameApp app;
  std::ostringstream err;
  ASSERT_TRUE(app.openHeadless(testOptions(dir.path()), err)) << err.str();
  app.start();
  for (int i = 0; i < 30; ++i) app.frame(GameApp::kHeadlessFrame);
  // No frame runs from here on, so only the two edits below can move a digest.
  const nlohmann::json before = stateDigests(app, dumpState(app));
  app.prefs().setInt("ReplayTestKey", 5);
  const nlohmann::json saved = stateDigests(app, dumpState(app));
  // The drawn value is dropped; what matters is that drawing advances the generator.
  app.world().random().value();
  const nlohmann::json drawn = stateDigests(app, dumpState(app));
  for (const auto& [key, value] : before.items()) {
    // Comparing two booleans checks both directions: the edited part must change and the other
    // parts must not. The draw is compared with `saved`, not `before`, because the saved value has
    // already changed by then.
    EXPECT_EQ(saved[key] != value, key == "saved") << key;
    EXPECT_EQ(drawn[key] != saved[key], key == "random") << key;
  }
  EXPECT_EQ(combinedDigest(before), combinedDigest(before));
  EXPECT_NE(combinedDigest(before), combinedDigest(saved));
}

// In the real game each part moves with its own state: a lottery draw moves "lottery",
// a chest heap opened "chest", a hero chosen on the roster "roster"; the parts of screens
// that are not showing stay put.
TEST(StateHashTest, EachPartMovesWithTheStateItNames) {
  struct Case {
    const char* part;
    const char* setUp;               // from the menu to the moment before
    const char* action;              // what changes the part's state
    std::vector<std::string> still;  // parts that must not move
  };
  const Case cases[] = {
      {"lottery",
       R"({"click": "Btn_Start"}
{"wait": 0.3})",
       R"({"wait": 2.6})",
       {"chest", "roster", "board"}},
      {"chest",
       R"({"call": "UImanager.onCompate"}
{"wait": 3}
{"click": "AdInterClose"}
{"wait": 0.5})",
       R"({"click": "Open"}
{"wait": 0.5})",
       {"lottery", "roster", "board"}},
      {"roster",
       R"({"click": "Btn_Post"}
{"wait": 0.2})",
       R"({"click": "Card_1"})",
       {"lottery", "chest", "board", "stage", "guards"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    TempDir dir;
    GameApp app;
    std::ostringstream out, err;
    ASSERT_TRUE(app.openHeadless(testOptions(dir.path()), err)) << err.str();
    ScriptRunner runner(app, out, err);
    app.start();
    const ScriptParse setUp = parseScript(std::string(kMenu) + "\n" + c.setUp + "\n");
    const ScriptParse action = parseScript(std::string(c.action) + "\n");
    ASSERT_EQ(setUp.error, "");
    ASSERT_EQ(action.error, "");
    ASSERT_EQ(runner.run(setUp.lines), 0) << err.str();
    app.activate();
    const nlohmann::json before = stateDigests(app, dumpState(app));
    ASSERT_EQ(runner.run(action.lines), 0) << err.str();
    app.activate();
    const nlohmann::json after = stateDigests(app, dumpState(app));
    EXPECT_NE(after[c.part], before[c.part]);
    for (const std::string& p : c.still) EXPECT_EQ(after[p], before[p]) << p;
  }
}

// Records one scripted run, then plays the recording twice from empty data folders. Matching
// hashes mean the file holds all that is needed to reach the same state, the starting coins
// included.
TEST(RecordTest, WhatAScriptsPlayerDidReplaysToTheSameHash) {
  TempDir dir;
  AppOptions options = testOptions(dir.path() / "data");
  options.recordFile = (dir.path() / "rec.jsonl").string();
  // Saved values the game starts from travel with the recording.
  const std::string withPrefs = R"({"pref": {"coin": 777}})"
                                "\n" +
                                kPlay;
  const ScriptResult recorded = runScript(withPrefs, options);
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  const std::string text = readFile(options.recordFile);
  // Searching backwards from position 0 can only match at the very start, so this tests the
  // prefix.
  EXPECT_EQ(text.rfind("# quietus recording; replay with: quietus --headless --seed 1", 0), 0u)
      << text;
  // Lines are written as compact JSON. The script's -0.8 appears as -0.800000011920929, the value
  // of the nearest float, so reading it back gives the same stick position.
  for (const char* line :
       {R"({"pref":{"coin":777}})", R"({"click":"Btn_Start"})", R"({"stick":[1.0,0.0]})",
        R"({"stick":[0.25,-0.800000011920929]})", R"({"release":true})", R"({"key":"back"})"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  }
  EXPECT_EQ(text.find("until"), std::string::npos) << "only what the player did";

  for (int run = 0; run < 2; ++run) {
    TempDir fresh;
    // The dump is added to the end so that last() has the replay's final state to compare.
    const ScriptResult replay = runScript(text + "{\"dump\": true}\n", testOptions(fresh.path()));
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(replay.last()["hash"], recorded.last()["hash"]) << "replay " << run << "\n" << text;
    // Equal times show that the waits were recorded too, including the one after the last key.
    EXPECT_EQ(replay.last()["time"], recorded.last()["time"]);
  }
}

// The back key as the window hears it (down, held over frames, up before a step) is
// recorded and replays headless to the same time and hash; here, in the suite that runs
// without a window (and under the sanitizers).
TEST(RecordTest, ABackKeyReleasedAsTheWindowHearsItReplaysToTheSameTimeAndHash) {
  TempDir dir;
  AppOptions options = testOptions(dir.path() / "data");
  options.recordFile = (dir.path() / "rec.jsonl").string();
  GameApp app;
  std::ostringstream out, err;
  ASSERT_TRUE(app.openHeadless(options, err)) << err.str();
  std::string error;
  std::unique_ptr<InputRecorder> recorder = InputRecorder::open(options, error);
  ASSERT_NE(recorder, nullptr) << error;
  recorder->startingPrefs(app.prefs());
  ScriptRunner runner(app, out, err);
  runner.setRecorder(recorder.get());
  app.start();
  // Into play, the stick held: the guards walk and the hero runs.
  const ScriptParse intoPlay = parseScript(std::string(kMenu) + R"(
{"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"wait": 0.5}
{"stick": [1, 0]}
{"wait": 0.3}
{"release": true}
{"wait": 0.2}
)");
  ASSERT_EQ(intoPlay.error, "");
  ASSERT_EQ(runner.run(intoPlay.lines), 0) << err.str();
  // The key as the window hears it: down, held over a few frames, up before a step; the
  // pause panel opens and play stands still behind it, then the key closes it again.
  auto& input = app.world().system<eng::Input>();
  const auto backKey = [&](int held) {
    input.setKey(eng::Key::Back, true);
    runner.steps(held);
    input.setKey(eng::Key::Back, false);
    recorder->backKeyReleased(app.world());
  };
  backKey(4);
  runner.steps(30);
  app.activate();
  EXPECT_EQ(dumpState(app)["pause"], true) << "the key reached the game";
  backKey(2);
  runner.steps(40);
  ASSERT_TRUE(recorder->finish(error)) << error;
  app.activate();
  const nlohmann::json recorded = dumpState(app);
  EXPECT_EQ(recorded["pause"], false) << "and closed the panel again";

  const std::string text = readFile(options.recordFile);
  EXPECT_NE(text.find(R"({"key":"back"})"), std::string::npos) << text;
  TempDir fresh;
  const ScriptResult replay = runScript(text + "{\"dump\": true}\n", testOptions(fresh.path()));
  ASSERT_EQ(replay.exitCode, 0) << replay.err;
  EXPECT_EQ(replay.last()["time"], recorded["time"]) << text;
  EXPECT_EQ(replay.last()["hash"], recorded["hash"]) << text;
}

TEST(RecordTest, ARecordingThatCannotBeWrittenStopsTheRunFirst) {
  TempDir dir;
  AppOptions options = testOptions(dir.path());
  options.recordFile = (dir.path() / "no" / "such" / "folder" / "rec.jsonl").string();
  const ScriptResult r = runScript(kPlay, options);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "cannot write the recording \"" + options.recordFile +
                       "\": No such file or directory\n");
  EXPECT_TRUE(r.dumps.empty()) << "nothing was played";
}

TEST(ScreenshotCommandTest, IsRefusedHeadlessBeforeAnythingRuns) {
  TempDir dir;
  const ScriptResult r =
      runScript(std::string(kMenu) + "\n{\"screenshot\": \"menu.png\"}\n", testOptions(dir.path()));
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find(": line 2: \"screenshot\" needs the window; run the script without "
                       "--headless\n"),
            std::string::npos)
      << r.err;
  // The file name is checked by the parser itself, so an empty name or a number is refused whether
  // or not there is a window.
  EXPECT_EQ(parseScript("{\"screenshot\": \"\"}").error,
            "line 1: \"screenshot\" needs a file name");
  EXPECT_EQ(parseScript("{\"screenshot\": 3}").error, "line 1: \"screenshot\" needs a file name");
}

}  // namespace
