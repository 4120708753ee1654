#include "app/autoplay.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/log.h"
#include "support/game_fixture.h"
#include "support/quiet_log.h"

namespace {

#ifndef QUIETUS_BINARY
#define QUIETUS_BINARY "quietus"
#endif

nlohmann::json play(std::uint64_t seed, double seconds) {
  const QuietLog quiet;
  TempDir data;
  AppOptions o = testOptions(data.path());
  o.autoplay = true;
  o.seed = seed;
  o.demoSeconds = seconds;
  std::ostringstream out, err;
  EXPECT_EQ(runAutoplay(o, out, err), 0) << err.str();
  return nlohmann::json::parse(out.str());
}

// The bot plays every chapter through (guards, key doors, switches, the store stages, the
// boss stages, the lotteries, the chests and the boards) without dying, whatever the seed
// makes of the lottery's draws; it stops back on the menu once the last chapter is done.
TEST(AutoplayTest, TheBotWinsEveryStageOfEveryChapterOnSeveralSeeds) {
  for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const nlohmann::json summary = play(seed, 1200);
    EXPECT_EQ(summary["result"], "won") << summary.dump();
    EXPECT_EQ(summary["deaths"], 0) << summary.dump();
    EXPECT_GE(summary["stages"].get<int>(), 23) << summary.dump();
    EXPECT_EQ(summary["stagesFinished"], summary["stages"]) << summary.dump();
    EXPECT_EQ(summary["GStat"], "OnMenu") << summary.dump();
    // It stopped when it had won, well before its time was up.
    EXPECT_LT(summary["time"].get<double>(), 1200.0) << summary.dump();
    // A bought weapon stays in hand to the chapter's end and the boss takes only the
    // dagger: in the chapters that end in a boss stage (all but the first) it buys no
    // other weapon.
    for (const nlohmann::json& b : summary["bought"]) {
      if (b["chapter"].get<int>() == 0) continue;
      for (const char* weapon : {"Darts", "FlyingKnives", "PinNeedles", "Crossbows"})
        EXPECT_NE(b["prize"], weapon) << summary.dump();
    }
  }
}

// Out of time before the end, it says so, and stops exactly at its time.
TEST(AutoplayTest, ARunThatRunsOutOfTimeEndsAsATimeout) {
  const nlohmann::json summary = play(1, 30);
  EXPECT_EQ(summary["result"], "timeout") << summary.dump();
  EXPECT_NEAR(summary["time"].get<double>(), 30.0, 0.1);
  EXPECT_EQ(summary["deaths"], 0);
  EXPECT_LT(summary["stagesFinished"].get<int>(), summary["stages"].get<int>());
}

// Without a display, --autoplay used to run the headless demo (a menu tour) instead.
TEST(AutoplayTest, WithoutADisplayTheBotPlaysHeadlessAndSaysSo) {
  TempDir data;
  const auto out = data.path() / "out.txt", err = data.path() / "err.txt";
  const std::string cmd =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " +
      std::string(QUIETUS_BINARY) + " --autoplay --seconds 3 --data-dir " + data.path().string() +
      " --content " + contentDir().string() + " > " + out.string() + " 2> " + err.string();
  const int status = std::system(cmd.c_str());
  auto read = [](const std::filesystem::path& f) {
    std::ifstream in(f);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string errText = read(err);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << errText;
  EXPECT_NE(errText.find("the bot plays headless instead"), std::string::npos) << errText;
  const nlohmann::json summary = nlohmann::json::parse(read(out), nullptr, false);
  ASSERT_TRUE(summary.is_object()) << read(out);
  EXPECT_TRUE(summary.contains("stagesFinished")) << summary.dump();
  EXPECT_NEAR(summary["time"].get<double>(), 3.0, 0.1);
}

}  // namespace
