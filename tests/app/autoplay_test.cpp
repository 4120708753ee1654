#include "app/autoplay.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/log.h"
#include "support/game_fixture.h"

namespace {

#ifndef QUIETUS_BINARY
#define QUIETUS_BINARY "quietus"
#endif

// The bot plays the first chapter through (guards, the key door, the store stage, the
// exit lifts, the lotteries, the chest and the board) and goes on into the second: a won
// boss fight leads on.
TEST(AutoplayTest, TheBotPlaysThroughTheFirstChapterIntoTheSecond) {
  eng::Log::setEcho(false);
  TempDir data;
  AppOptions o = testOptions(data.path());
  o.autoplay = true;
  o.demoSeconds = 300;
  std::ostringstream out, err;
  ASSERT_EQ(runAutoplay(o, out, err), 0) << err.str();
  const nlohmann::json summary = nlohmann::json::parse(out.str());
  EXPECT_GE(summary["stagesFinished"].get<int>(), 5) << summary.dump();
  EXPECT_GE(summary["chapter"].get<int>(), 1) << summary.dump();
  // It stops when the player dies, or when its time is up.
  if (summary["GStat"] == "OnFail") {
    EXPECT_EQ(summary["deaths"], 1);
  } else {
    EXPECT_NEAR(summary["time"].get<double>(), 300.0, 0.1);
  }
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
