#include "app/autoplay.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/log.h"
#include "support/game_fixture.h"

namespace {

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

}  // namespace
