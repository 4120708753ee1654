// The progress strip over the menu and the failure screen.
#include <gtest/gtest.h>

#include "support/game_fixture.h"
#include "support/menu_script.h"

namespace {

// Finishes stages with MapFinish, and the chapter with its free chest, up to chapter 1,
// stage 1.
const std::string kToChapterOneStageOne = std::string(kMenuOverFirstStage) +
                                          "\n{\"dump\": true}\n" + kFirstChapterToItsChest +
                                          kChestThroughBoard + kMenuOverSecondChapter + R"(
{"call": "MapCreatManager.MapFinish"}
{"until": {"GStat": "OnMenu", "stage": "Level_06_G"}, "timeout": 5}
{"wait": 0.1}
{"dump": true}
)";

// Both dumps come from the shared script: one on the first menu, one after the first stage of
// chapter 1 was finished. There the finished stage is yellow, the current one green and the two
// still to come white.
TEST(StripTest, SignsShowEachStagesStatusFromTheSecondChapterOn) {
  TempDir data;
  auto r = runScript(kToChapterOneStageOne, testOptions(data.path()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.dumps[0]["strip"].is_null()) << "hidden in chapter 0";
  EXPECT_EQ(r.dumps[1]["strip"], nlohmann::json::array({"yellow", "green", "white", "white"}));
}

// Dumps 0 and 1 belong to the shared script, so this test's own start at 2. Counted from onFail
// they fall at about 0.3 s, 0.55 s, 1.0 s and 1.3 s.
TEST(StripTest, TheFailureScreenWipesTheProgressBackAndRestoresItOverAndOver) {
  TempDir data;
  auto r = runScript(std::string(kToChapterOneStageOne) + R"({"call": "UImanager.onFail"}
{"wait": 0.3}
{"dump": true}
{"wait": 0.25}
{"dump": true}
{"until": {"strip": ["green"]}, "timeout": 1}
{"dump": true}
{"wait": 0.3}
{"dump": true}
)",
                     testOptions(data.path()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.dumps[2]["strip"], nlohmann::json::array({"yellow", "white", "white", "white"}))
      << "the current stage's sign goes white first";
  EXPECT_EQ(r.dumps[3]["strip"][0], "yellow") << "the first sign flashes yellow";
  EXPECT_EQ(r.dumps[4]["strip"], nlohmann::json::array({"yellow", "green", "white", "white"}))
      << "half a second later the true progress is back";
  // From 0.3 s to the return of the green sign at about 1.0 s.
  EXPECT_NEAR(r.dumps[4]["time"].get<double>() - r.dumps[2]["time"].get<double>(), 0.7, 0.06);
  // 0.3 s after the restore the current sign is white again, as it was 0.3 s after the failure.
  EXPECT_EQ(r.dumps[5]["strip"][1], "white") << "and the next pass has begun";
}

}  // namespace
