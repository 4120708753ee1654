#include <gtest/gtest.h>

#include <sstream>

#include "app/autoplay.h"
#include "engine/core/log.h"
#include "support/game_fixture.h"

namespace {

// The bot plays the first chapter through: guards, the key door, the store stage and
// the exit lifts, to the chest screen that ends it.
TEST(AutoplayTest, TheBotPlaysTheFirstChapterToItsChestScreen) {
  eng::Log::setEcho(false);
  TempDir data;
  AppOptions o = testOptions(data.path());
  o.autoplay = true;
  o.demoSeconds = 120;
  std::ostringstream out, err;
  ASSERT_EQ(runAutoplay(o, out, err), 0) << err.str();
  const nlohmann::json summary = nlohmann::json::parse(out.str());
  EXPECT_EQ(summary["stagesFinished"], 4) << summary.dump();
  EXPECT_EQ(summary["chapter"], 1);
  EXPECT_EQ(summary["GStat"], "OnCompate");
  EXPECT_EQ(summary["deaths"], 0);
  EXPECT_LT(summary["time"].get<double>(), 120.0) << "it stops at the screen it cannot leave";
}

}  // namespace
