// The level-complete chest: the free chest pays three equal heaps of coins, the video
// chest one heap of gems, and a visit reaches the bounty board once.
#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace {

using nlohmann::json;

// The menu, then the chest screen with the interstitial it opens closed again.
const char* kChest = R"({"until": {"GStat": "OnMenu", "screens": ["Menu"]}, "timeout": 10}
{"call": "UImanager.onCompate"}
{"dump": true}
{"until": {"ads": {"interstitials": 1}}, "timeout": 3}
{"click": "AdInterClose"}
)";

// Opens the free chest and waits for the offer of the video chest.
const char* kOpenFree = R"({"click": "Open"}
{"dump": true}
{"wait": 2.5}
{"dump": true}
{"until": {"chest": {"VideoOpen": true}}, "timeout": 3}
{"dump": true}
{"until": {"flights": {"coins": 0}}, "timeout": 4}
{"dump": true}
)";

int sumOf(const json& heaps) {
  int s = 0;
  for (const json& h : heaps) s += h.get<int>();
  return s;
}

TEST(ChestTest, TheFreeChestPaysThreeHeapsOfVThenTheVideoChestPaysGAndTheBoardComesOnce) {
  TempDir data;
  auto r = runScript(std::string(R"({"host": {"video_result": "1"}}
)") + kChest + kOpenFree +
                         R"({"click": "VideoOpen"}
{"dump": true}
{"until": {"chest": {"animation": "dakai"}}, "timeout": 6}
{"until": {"GStat": "OnTask"}, "timeout": 6}
{"dump": true}
{"wait": 1}
{"click": "AdInterClose"}
{"until": {"board": {"start": true}}, "timeout": 6}
{"click": "TaskScreen/Btn_Start"}
{"wait": 4}
{"dump": true}
)",
                     testOptions(data.path()));
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  ASSERT_EQ(r.dumps.size(), 8u);

  const json& ready = r.dumps[0]["chest"];
  EXPECT_EQ(ready["skin"], "hong");
  EXPECT_EQ(ready["animation"], "tanchu");
  EXPECT_EQ(ready["heaps"], json::array());
  EXPECT_EQ(ready["Open"], true);
  EXPECT_EQ(ready["VideoOpen"], false);
  EXPECT_EQ(ready["NoThanke"], false);

  const json& opening = r.dumps[1]["chest"];
  EXPECT_EQ(opening["Open"], false) << "the free chest opens once";
  EXPECT_EQ(opening["animation"], "dakai");

  // Three heaps of one amount V, 50..99, all resting before the pay-out.
  const json& heaps = r.dumps[2]["chest"]["heaps"];
  ASSERT_EQ(heaps.size(), 3u) << heaps;
  const int v = heaps[0].get<int>();
  EXPECT_GE(v, 50);
  EXPECT_LE(v, 99);
  EXPECT_EQ(heaps[1], v);
  EXPECT_EQ(heaps[2], v);
  EXPECT_EQ(r.dumps[2]["chest"]["animation"], "idle") << "the open chest idles";

  // The pay-out: the heaps fly to the counter; the green chest pops up with its offer.
  const json& offer = r.dumps[3];
  EXPECT_EQ(offer["chest"]["skin"], "lvse");
  EXPECT_EQ(offer["chest"]["animation"], "tanchu");
  EXPECT_EQ(offer["chest"]["NoThanke"], true);
  EXPECT_EQ(offer["prefs"]["coin"].get<int>() + offer["flights"]["coins"].get<int>(), 3 * v)
      << "what has landed plus what is in the air is the three heaps";
  EXPECT_EQ(r.dumps[4]["prefs"]["coin"], 3 * v);

  // Asked for a video: both offer buttons hide until it is settled.
  EXPECT_EQ(r.dumps[5]["chest"]["VideoOpen"], false);
  EXPECT_EQ(r.dumps[5]["chest"]["NoThanke"], false);

  // The gem flight ends on the board with G gems paid, G being the heap shown.
  const json& board = r.dumps[6];
  EXPECT_EQ(board["screens"], json::array({"TaskScreen"}));
  EXPECT_EQ(board["chest"], nullptr);
  const int g = board["prefs"]["gem"].get<int>();
  EXPECT_GE(g, 50);
  EXPECT_LE(g, 99);
  EXPECT_EQ(board["prefs"]["coin"], 3 * v);

  // Once: leaving the board for the menu stays there, and nothing more is paid.
  const json& after = r.dumps[7];
  EXPECT_EQ(after["GStat"], "OnMenu");
  EXPECT_EQ(after["prefs"]["gem"], g);
  EXPECT_EQ(after["prefs"]["coin"], 3 * v);
}

TEST(ChestTest, DecliningGoesToTheBoardAtOnceAndThePaidCoinsStay) {
  TempDir data;
  auto r = runScript(std::string(kChest) + kOpenFree + R"({"click": "NoThanke"}
{"dump": true}
)",
                     testOptions(data.path()));
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  const json& board = r.last();
  EXPECT_EQ(board["GStat"], "OnTask");
  EXPECT_EQ(board["prefs"]["coin"], sumOf(r.dumps[2]["chest"]["heaps"]));
  EXPECT_EQ(board["prefs"]["gem"], 0);
}

// A video that fails, and one that is not there: the offer comes back each time and
// nothing is paid.
TEST(ChestTest, AFailedOrMissingVideoShowsTheOfferAgain) {
  struct Case {
    const char* name;
    const char* host;
    const char* popup;
  };
  for (const Case& c :
       {Case{"failed", R"({"host": {"video_result": "0"}})", "观看视频失败，请重试"},
        Case{"none ready", R"({"host": {"video_ready": false}})", "请检查网络，暂未广告资源"}}) {
    SCOPED_TRACE(c.name);
    TempDir data;
    auto r = runScript(std::string(c.host) + "\n" + kChest + kOpenFree + R"({"click": "VideoOpen"}
{"until": {"chest": {"VideoOpen": true}}, "timeout": 6}
{"dump": true}
)",
                       testOptions(data.path()));
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const json& back = r.last();
    EXPECT_EQ(back["popup"], c.popup);
    EXPECT_EQ(back["chest"]["NoThanke"], true);
    EXPECT_EQ(back["chest"]["heaps"], json::array());
    EXPECT_EQ(back["prefs"]["gem"], 0);
    EXPECT_EQ(back["GStat"], "OnCompate");
  }
}

// Leaving the chest screen while the gem flight is in the air: the gems still land,
// and the flight's end does not pull the player onto the board.
TEST(ChestTest, ALateGemFlightPaysButMovesNoOne) {
  TempDir data;
  auto r = runScript(std::string(R"({"host": {"video_result": "1"}}
)") + kChest + kOpenFree +
                         R"({"click": "VideoOpen"}
{"until": {"chest": {"animation": "dakai"}}, "timeout": 6}
{"wait": 1.0}
{"dump": true}
{"call": "UImanager.onMenu"}
{"wait": 4}
{"dump": true}
)",
                     testOptions(data.path()));
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  const json& flying = r.dumps[r.dumps.size() - 2];
  ASSERT_EQ(flying["chest"]["heaps"].size(), 1u) << flying["chest"];
  const int g = flying["chest"]["heaps"][0].get<int>();
  EXPECT_GT(flying["flights"]["gems"].get<int>(), 0) << "the flight is in the air";
  const json& menu = r.last();
  EXPECT_EQ(menu["GStat"], "OnMenu");
  EXPECT_EQ(menu["prefs"]["gem"], g);
  EXPECT_EQ(menu["flights"]["gems"], 0);
}

TEST(ChestTest, ComingBackShowsTheRedChestAnewWithOnlyOpen) {
  TempDir data;
  auto r = runScript(std::string(kChest) + kOpenFree + R"({"call": "UImanager.onCompate"}
{"dump": true}
)",
                     testOptions(data.path()));
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  const json& again = r.last()["chest"];
  EXPECT_EQ(again["skin"], "hong");
  EXPECT_EQ(again["animation"], "tanchu");
  EXPECT_EQ(again["heaps"], json::array());
  EXPECT_EQ(again["Open"], true);
  EXPECT_EQ(again["VideoOpen"], false);
  EXPECT_EQ(again["NoThanke"], false);
}

}  // namespace
