// The golden playthrough: the bot plays from boot with seed 1 for a fixed stretch, and the
// state digest on entering each stage and at the end must equal the values checked in
// under tests/golden/playthrough.json. A change of the simulation shows here as the first
// stage whose digest moved and the dump keys that differ.
//
// After an intended change, rewrite the file and review its diff:
//   QUIETUS_UPDATE_GOLDEN=1 build/test_scenarios --gtest_filter='GoldenPlaythrough*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/autoplay.h"
#include "app/game_app.h"
#include "app/state_dump.h"
#include "app/state_hash.h"
#include "engine/core/log.h"
#include "game/levels/map_creat_manager.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Through the first chapter (its boss is won by about 95 s) into the second.
constexpr float kSeconds = 150.0f;
constexpr std::uint64_t kSeed = 1;

fs::path goldenFile() { return contentDir() / ".." / "tests" / "golden" / "playthrough.json"; }

nlohmann::json checkpoint(GameApp& app, const std::string& stage) {
  const nlohmann::json dump = dumpState(app);
  const nlohmann::json parts = stateDigests(app, dump);
  return {
      {"stage", stage}, {"time", dump["time"]}, {"hash", combinedDigest(parts)}, {"parts", parts}};
}

// Plays and returns the checkpoints: one on entering each stage, then the end.
nlohmann::json play() {
  TempDir data;
  AppOptions options = testOptions(data.path());
  options.seed = kSeed;
  eng::Log::setEcho(false);
  GameApp app;
  std::ostringstream err;
  EXPECT_TRUE(app.openHeadless(options, err)) << err.str();
  app.start();
  AutoplayBot bot(app);
  nlohmann::json stages = nlohmann::json::array();
  std::string stage;
  const int frames = static_cast<int>(kSeconds / GameApp::kHeadlessFrame);
  for (int f = 0; f < frames && !bot.stuck(); ++f) {
    bot.act();
    app.frame(GameApp::kHeadlessFrame);
    const MapCreatManager* maps = app.world().findComponent<MapCreatManager>();
    const std::string now = maps ? maps->LoadedStage() : std::string();
    if (!now.empty() && now != stage) {
      stage = now;
      stages.push_back(checkpoint(app, stage));
    }
  }
  return {{"seed", kSeed},
          {"seconds", kSeconds},
          {"stages", stages},
          {"end", checkpoint(app, "end")},
          {"summary", bot.summary()}};
}

// The first checkpoint that differs and the parts that differ in it, or "".
std::string firstDifference(const nlohmann::json& want, const nlohmann::json& got) {
  std::vector<nlohmann::json> w(want["stages"].begin(), want["stages"].end());
  std::vector<nlohmann::json> g(got["stages"].begin(), got["stages"].end());
  w.push_back(want["end"]);
  g.push_back(got["end"]);
  for (std::size_t i = 0; i < std::max(w.size(), g.size()); ++i) {
    if (i >= w.size() || i >= g.size())
      return "checkpoint " + std::to_string(i) + " is " + (i < g.size() ? g[i] : w[i]).dump() +
             " on one side only";
    if (w[i]["stage"] != g[i]["stage"] || w[i]["hash"] != g[i]["hash"]) {
      std::string keys;
      for (const auto& [key, value] : w[i]["parts"].items()) {
        if (g[i]["parts"].value(key, "") != value) keys += " " + key;
      }
      return "first change at checkpoint " + std::to_string(i) + ": stage " + w[i]["stage"].dump() +
             " at " + w[i]["time"].dump() + " s, now stage " + g[i]["stage"].dump() + " at " +
             g[i]["time"].dump() + " s; dump keys that differ:" +
             (keys.empty() ? " (none; the stage or its order moved)" : keys);
    }
  }
  return "";
}

TEST(GoldenPlaythroughTest, TheBotsRunDigestsAsCheckedIn) {
  const nlohmann::json got = play();
  ASSERT_GE(got["stages"].size(), 3u) << "the bot did not get through the first stages";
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
  EXPECT_EQ(firstDifference(got, play()), "");
}

// The report names the first checkpoint and only the parts that moved.
TEST(GoldenPlaythroughTest, ADifferenceNamesItsStageAndKeys) {
  const nlohmann::json a = {
      {"stages",
       {{{"stage", "S1"},
         {"time", 1},
         {"hash", "a"},
         {"parts", {{"player", "1"}, {"guards", "2"}}}},
        {{"stage", "S2"},
         {"time", 9},
         {"hash", "b"},
         {"parts", {{"player", "1"}, {"guards", "2"}}}}}},
      {"end", {{"stage", "end"}, {"time", 20}, {"hash", "c"}, {"parts", {{"player", "1"}}}}}};
  nlohmann::json b = a;
  EXPECT_EQ(firstDifference(a, b), "");
  b["stages"][1]["hash"] = "x";
  b["stages"][1]["parts"]["guards"] = "7";
  b["end"]["hash"] = "y";
  EXPECT_EQ(firstDifference(a, b),
            "first change at checkpoint 1: stage \"S2\" at 9 s, now stage \"S2\" at 9 s; dump "
            "keys that differ: guards");
}

}  // namespace
