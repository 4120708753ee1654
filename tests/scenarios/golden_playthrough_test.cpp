// The golden playthrough: the bot plays the whole game from boot with seed 1 (all five
// chapters, about 380 s of game time), then a fresh game plays a scripted chase on the
// first stage (the bot is never chased). The state digest at the end of each stretch on a
// stage, at the end of the bot's game and through the chase must equal the values checked
// in under tests/golden/playthrough.json. A change of the simulation shows here as the
// first checkpoint whose digest moved, named by the stage it happened on, and the dump
// keys that differ.
//
// After an intended change, rewrite the file and review its diff:
//   QUIETUS_UPDATE_GOLDEN=1 build/test_scenarios --gtest_filter='GoldenPlaythrough*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/autoplay.h"
#include "app/game_app.h"
#include "app/script_runner.h"
#include "app/state_dump.h"
#include "app/state_hash.h"
#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "game/levels/map_creat_manager.h"
#include "support/game_fixture.h"
#include "support/quiet_log.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The seed-1 bot wins the last boss at about 378 s; the limit only stops a bot that
// no longer gets through.
constexpr float kSeconds = 420.0f;
constexpr std::uint64_t kSeed = 1;

// The chase: into the first stage, along its south wall and up its west side, into the
// view of the guard who patrols across the room; he gives chase while the hero runs on
// and turns. A checkpoint after each line that dumps.
constexpr const char* kChase = R"({"until": {"GStat": "OnMenu", "screens": ["Menu"]}, "timeout": 10}
{"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"wait": 1.5}
{"stick": [1, 0]}
{"wait": 0.9}
{"stick": [-1, 0]}
{"wait": 1}
{"stick": [0, 1]}
{"until": {"guards": [{"name": "Guard_2", "chasing": true}]}, "timeout": 3}
{"dump": true}
{"wait": 0.5}
{"stick": [1, 0]}
{"wait": 0.75}
{"dump": true}
{"stick": [0, -1]}
{"wait": 0.75}
{"dump": true}
{"release": true}
{"wait": 1}
{"dump": true}
)";

fs::path goldenFile() { return contentDir() / ".." / "tests" / "golden" / "playthrough.json"; }

nlohmann::json checkpoint(GameApp& app, const std::string& stage) {
  const nlohmann::json dump = dumpState(app);
  const nlohmann::json parts = stateDigests(app, dump);
  return {
      {"stage", stage}, {"time", dump["time"]}, {"hash", combinedDigest(parts)}, {"parts", parts}};
}

// A checkpoint is the state when play moves on from `stage` (the stage that was loaded
// since the previous checkpoint, "boot" before the first): whatever changed the digest
// happened on that stage or on the screens that followed it before the next one loaded.
nlohmann::json checkpoints(GameApp& app, const std::string& stage, const std::string& next,
                           nlohmann::json& into) {
  nlohmann::json c = checkpoint(app, stage);
  c["next"] = next;
  into.push_back(c);
  return c;
}

// Called after every frame with the stage loaded since the last checkpoint.
using FrameHook = std::function<void(GameApp&, const std::string& stage)>;

// The bot's game for `seconds`: one checkpoint each time the loaded stage changes, then
// the end.
nlohmann::json playTheGame(nlohmann::json& summary, nlohmann::json& end, float seconds = kSeconds,
                           const FrameHook& hook = {}) {
  TempDir data;
  AppOptions options = testOptions(data.path());
  options.seed = kSeed;
  const QuietLog quiet;
  GameApp app;
  std::ostringstream err;
  EXPECT_TRUE(app.openHeadless(options, err)) << err.str();
  app.start();
  AutoplayBot bot(app);
  nlohmann::json stages = nlohmann::json::array();
  std::string stage = "boot";
  const int frames = static_cast<int>(seconds / GameApp::kHeadlessFrame);
  for (int f = 0; f < frames && !bot.stuck(); ++f) {
    bot.act();
    if (bot.stuck()) break;
    app.frame(GameApp::kHeadlessFrame);
    if (hook) hook(app, stage);
    const MapCreatManager* maps = app.world().findComponent<MapCreatManager>();
    const std::string now = maps ? maps->LoadedStage() : std::string();
    if (!now.empty() && now != stage) {
      checkpoints(app, stage, now, stages);
      stage = now;
    }
  }
  end = checkpoint(app, stage);
  end["next"] = "end";
  summary = bot.summary();
  return stages;
}

// The scripted chase on a fresh game: a checkpoint at each dump of the script.
nlohmann::json playTheChase() {
  TempDir data;
  AppOptions options = testOptions(data.path());
  options.seed = kSeed;
  GameApp app;
  std::ostringstream out, err;
  EXPECT_TRUE(app.openHeadless(options, err)) << err.str();
  ScriptRunner runner(app, out, err);
  ScriptParse parsed = parseScript(kChase);
  EXPECT_EQ(parsed.error, "");
  app.start();
  nlohmann::json chase = nlohmann::json::array();
  std::size_t from = 0;
  for (std::size_t i = 0; i < parsed.lines.size(); ++i) {
    if (!parsed.lines[i].command.contains("dump")) continue;
    const std::vector<ScriptLine> part(parsed.lines.begin() + static_cast<std::ptrdiff_t>(from),
                                       parsed.lines.begin() + static_cast<std::ptrdiff_t>(i));
    EXPECT_EQ(runner.run(part), 0) << "chase line " << parsed.lines[i].number << ": " << err.str();
    nlohmann::json c = checkpoint(app, "Level_01_O");
    c["next"] = "chase line " + std::to_string(parsed.lines[i].number);
    const nlohmann::json guards = dumpState(app)["guards"];
    bool chased = false;
    for (const auto& g : guards) chased = chased || g.value("chasing", false);
    c["chasing"] = chased;
    chase.push_back(c);
    from = i + 1;
  }
  return chase;
}

// Plays and returns the checkpoints of the bot's game and of the chase.
nlohmann::json play() {
  nlohmann::json summary, end;
  nlohmann::json stages = playTheGame(summary, end);
  return {{"seed", kSeed}, {"seconds", kSeconds}, {"stages", stages},
          {"end", end},    {"summary", summary},  {"chase", playTheChase()}};
}

// Every checkpoint in order: the stages, the end of the bot's game, the chase.
std::vector<nlohmann::json> allCheckpoints(const nlohmann::json& run) {
  std::vector<nlohmann::json> out(run["stages"].begin(), run["stages"].end());
  out.push_back(run["end"]);
  if (run.contains("chase")) out.insert(out.end(), run["chase"].begin(), run["chase"].end());
  return out;
}

// The first checkpoint that differs, the stage it names and the parts that differ in
// it, or "".
std::string firstDifference(const nlohmann::json& want, const nlohmann::json& got) {
  const std::vector<nlohmann::json> w = allCheckpoints(want);
  const std::vector<nlohmann::json> g = allCheckpoints(got);
  for (std::size_t i = 0; i < std::max(w.size(), g.size()); ++i) {
    if (i >= w.size() || i >= g.size())
      return "checkpoint " + std::to_string(i) + " is " + (i < g.size() ? g[i] : w[i]).dump() +
             " on one side only";
    if (w[i]["stage"] != g[i]["stage"] || w[i]["hash"] != g[i]["hash"]) {
      std::string keys;
      for (const auto& [key, value] : w[i]["parts"].items()) {
        if (g[i]["parts"].value(key, "") != value) keys += " " + key;
      }
      return "first change on stage " + w[i]["stage"].dump() + " (checkpoint " + std::to_string(i) +
             ", taken at " + w[i]["time"].dump() + " s as play moved on to " +
             w[i].value("next", std::string("?")) + "); now stage " + g[i]["stage"].dump() +
             " at " + g[i]["time"].dump() + " s; dump keys that differ:" +
             (keys.empty() ? " (none; the stage or its order moved)" : keys);
    }
  }
  return "";
}

TEST(GoldenPlaythroughTest, TheBotsWholeGameAndAChaseDigestAsCheckedIn) {
  const nlohmann::json got = play();
  // The whole game: every chapter's stages, the last boss won, and a guard gave chase.
  EXPECT_EQ(got["summary"].value("result", ""), "won") << got["summary"].dump();
  EXPECT_EQ(got["summary"].value("stagesFinished", 0), got["summary"].value("stages", -1));
  EXPECT_GE(got["end"]["time"].get<double>(), 300.0);
  bool chased = false;
  for (const auto& c : got["chase"]) chased = chased || c.value("chasing", false);
  EXPECT_TRUE(chased) << "the scripted chase was not a chase";
  // The bot's printed line carries the end's digest, so `quietus --autoplay` runs of other
  // builds (the browser's) compare with this file by that one line.
  EXPECT_EQ(got["summary"]["hash"], got["end"]["hash"]);
  if (const char* update = std::getenv("QUIETUS_UPDATE_GOLDEN"); update && *update == '1') {
    std::ofstream(goldenFile()) << got.dump(2) << "\n";
    GTEST_SKIP() << "rewrote " << goldenFile().string();
  }
  std::ifstream in(goldenFile());
  ASSERT_TRUE(in) << "no " << goldenFile().string() << " (QUIETUS_UPDATE_GOLDEN=1 writes it)";
  const nlohmann::json want = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(want.is_discarded()) << goldenFile().string() << " is not JSON";
  EXPECT_EQ(firstDifference(want, got), "")
      << "the playthrough changed; after an intended change run QUIETUS_UPDATE_GOLDEN=1 "
         "build/test_scenarios --gtest_filter='GoldenPlaythrough*' and review the diff";
  // The same run twice is the same run: the digests are not taken from anything else.
  // The second time the bot's game is played for its first minute only, to save CI time.
  nlohmann::json summary, end;
  const nlohmann::json again = playTheGame(summary, end, 60.0f);
  ASSERT_GE(again.size(), 4u);
  for (std::size_t i = 0; i < again.size(); ++i)
    EXPECT_EQ(again[i], got["stages"][i]) << "checkpoint " << i;
  EXPECT_EQ(playTheChase(), got["chase"]);
}

// The report names the first checkpoint and only the parts that moved.
TEST(GoldenPlaythroughTest, ADifferenceNamesItsStageAndKeys) {
  const nlohmann::json a = {
      {"stages",
       {{{"stage", "S1"},
         {"next", "S2"},
         {"time", 1},
         {"hash", "a"},
         {"parts", {{"player", "1"}, {"guards", "2"}}}},
        {{"stage", "S2"},
         {"next", "S3"},
         {"time", 9},
         {"hash", "b"},
         {"parts", {{"player", "1"}, {"guards", "2"}}}}}},
      {"end", {{"stage", "S3"}, {"time", 20}, {"hash", "c"}, {"parts", {{"player", "1"}}}}},
      {"chase", {{{"stage", "S1"}, {"time", 3}, {"hash", "d"}, {"parts", {{"guards", "4"}}}}}}};
  nlohmann::json b = a;
  EXPECT_EQ(firstDifference(a, b), "");
  b["chase"][0]["hash"] = "z";
  b["chase"][0]["parts"]["guards"] = "5";
  EXPECT_EQ(firstDifference(a, b),
            "first change on stage \"S1\" (checkpoint 3, taken at 3 s as play moved on to ?); now "
            "stage \"S1\" at 3 s; dump keys that differ: guards");
  b["stages"][1]["hash"] = "x";
  b["stages"][1]["parts"]["guards"] = "7";
  b["end"]["hash"] = "y";
  EXPECT_EQ(firstDifference(a, b),
            "first change on stage \"S2\" (checkpoint 1, taken at 9 s as play moved on to S3); "
            "now stage \"S2\" at 9 s; dump keys that differ: guards");
}

// In the real game: a saved value written while the second stage is in play shows first at
// the checkpoint that names that stage, not at the next stage's.
TEST(GoldenPlaythroughTest, AChangeOnAStageIsNamedByThatStage) {
  nlohmann::json summary, end;
  const nlohmann::json plain = {{"stages", playTheGame(summary, end, 40.0f)}, {"end", end}};
  bool written = false;
  const nlohmann::json changed = {
      {"stages", playTheGame(summary, end, 40.0f,
                             [&written](GameApp& app, const std::string& stage) {
                               if (written || stage != "Level_02_O") return;
                               app.prefs().setInt("GoldenTestMark", 1);
                               written = true;
                             })},
      {"end", end}};
  ASSERT_TRUE(written) << "the bot did not reach Level_02_O within 40 s";
  const std::string diff = firstDifference(plain, changed);
  EXPECT_EQ(diff.rfind("first change on stage \"Level_02_O\"", 0), 0u) << diff;
  EXPECT_NE(diff.find("saved"), std::string::npos) << diff;
}

}  // namespace
