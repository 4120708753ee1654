// The weapon lottery through the real game: when it shows, what a purchase, the skip and
// the coin video do, and the store stage that is nothing but the lottery.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "support/game_fixture.h"
#include "support/menu_script.h"

namespace {

// A chapter of a guard room, an empty room, the store stage and a boss room; a second
// chapter of one room.
class LotteryTest : public ::testing::Test {
 protected:
  // The second argument groups the rooms into chapters: three stages in the first and Test_C_O
  // alone in the second, so finishing Level_03_S leads through the chest to Test_C_O. Test_B_O is
  // the one room here with a coin box, and its place at (5, 0, 2.5) matters to the last test
  // below.
  LotteryTest()
      : content({{"Test_A_O", walledRoom("Test_A_O", 12, 8, R"([
                   {"template": "spawn_point", "name": "SpawnPoint", "position": [2, 0, 4]},
                   {"template": "exit_lift", "name": "ExitLift", "position": [10.5, 0, 6.5]}])")},
                 {"Test_B_O", walledRoom("Test_B_O", 12, 8, R"([
                   {"template": "spawn_point", "name": "SpawnPoint", "position": [2, 0, 4]},
                   {"template": "coin_box", "name": "Box", "position": [5, 0, 2.5]},
                   {"template": "exit_lift", "name": "ExitLift", "position": [10.5, 0, 6.5]}])")},
                 {"Test_C_O", walledRoom("Test_C_O", 12, 8, R"([
                   {"template": "spawn_point", "name": "SpawnPoint", "position": [2, 0, 4]},
                   {"template": "exit_lift", "name": "ExitLift", "position": [10.5, 0, 6.5]}])")}},
                {{"Test_A_O", "Test_B_O", "Level_03_S"}, {"Test_C_O"}}) {}

  // Runs within one test share a data directory, so what one run stores is there for the next. A
  // test that depends on an amount of coins in a second run sets it with a leading pref line.
  ScriptResult run(const std::string& script) {
    return runScript(script, content.options(data.path()));
  }

  // The prize table of this content with `code` as the numbers a draw picks from.
  void drawFrom(const std::string& code) {
    // The table is parsed in full before the same file is opened for truncation below; the other
    // order would read an empty file. Only "code_" is replaced, so the rest of the table stays as
    // the content has it.
    std::ifstream in(content.path() / "data" / "Propsconfiguration.json");
    nlohmann::json table = nlohmann::json::parse(in);
    table["code_"] = nlohmann::json::parse(code);
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // next run() reads the complete table.
    std::ofstream(content.path() / "data" / "Propsconfiguration.json", std::ios::trunc)
        << table.dump(2);
  }

  // GoogleTest builds a new fixture for each test, so a prize table rewritten by drawFrom() lasts
  // to the end of that test and does not reach the others.
  TestContent content;
  TempDir data;
};

// Waits for the menu over the first stage by name, so a run that comes up on another stage times
// out here instead of passing checks meant for Test_A_O.
const char* kMenuA =
    R"({"until": {"GStat": "OnMenu", "screens": ["Menu"], "stage": "Test_A_O"}, "timeout": 10})"
    "\n";

// From the start to the moment all three buttons show (0.2 s before the draw, 2.25 s
// into it).
const char* kDrawn = R"({"wait": 2.6})"
                     "\n";

// Leaves the lottery through its skip button once it has grown past nothing.
const char* kSkip = R"({"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"until": {"GStat": "OnGame"}, "timeout": 2}
)";

// Index of the reel showing `prize` in a lottery dump, or -1.
int reelOf(const nlohmann::json& lottery, const std::string& prize) {
  // A reel that has not been drawn has a null prize, which equals no string, so a dump from before
  // the draw gives -1. The lottery itself must be open: a closed one dumps as null and has no
  // reels to index.
  for (int i = 0; i < 3; ++i) {
    if (lottery["reels"][i]["prize"] == prize) return i;
  }
  return -1;
}

}  // namespace

// Each case plays its way to a menu, clicks start and dumps twice, at 0.1 s and 0.4 s after the
// click. The two dumps lie on either side of the draw at 0.2 s, so the first sees the lottery
// waiting and the second sees it drawing.
TEST_F(LotteryTest, TheLotteryShowsAtEachChaptersStartTheStoreStageAndAfterAReviveOnly) {
  struct Case {
    const char* when;
    std::string reach;  // from the first menu to the menu before the start in question
    const char* stage;
    bool shows;
  };
  const std::string start = R"({"click": "Btn_Start"})"
                            "\n";
  // The first stage opens with the lottery, so it has to be skipped before the stage can be
  // finished. MapFinish ends the stage directly, which spares the script the walk to the lift.
  const std::string toB = start + kSkip + R"({"call": "MapCreatManager.MapFinish"}
{"until": {"GStat": "OnMenu", "stage": "Test_B_O"}, "timeout": 5}
)";
  // Continues from the menu of Test_B_O and finishes that stage without starting it, so no play
  // happens on the way to the store stage.
  const std::string toStore = toB + R"({"call": "MapCreatManager.MapFinish"}
{"until": {"GStat": "OnMenu", "stage": "Level_03_S"}, "timeout": 5}
)";
  // Test_B_O appears twice with opposite results: a plain start goes straight to play, while the
  // start after a failure and a paid revive opens the lottery. Since the stage is the same, the
  // revive alone makes the difference.
  const Case cases[] = {
      {"the chapter's first stage", "", "Test_A_O", true},
      {"a middle stage", toB, "Test_B_O", false},
      {"the store stage", toStore, "Level_03_S", true},
      {"after a revive", toB + start + R"({"call": "UImanager.onFail"}
{"host": {"video_ready": true, "video_result": "1"}}
{"click": "Btn_Revive"}
{"until": {"GStat": "OnMenu", "stage": "Test_B_O"}, "timeout": 6}
)",
       "Test_B_O", true},
      {"after a chapter change",
       toStore + R"({"call": "MapCreatManager.MapFinish"}
{"until": {"GStat": "OnCompate", "screens": ["CompateScreen"]}, "timeout": 5}
)" + std::string(kChestThroughBoard) +
           R"({"until": {"GStat": "OnMenu", "stage": "Test_C_O"}, "timeout": 5}
)",
       "Test_C_O", true},
  };
  for (const Case& c : cases) {
    auto r = run(kMenuA + c.reach + R"({"wait": 0.5}
{"click": "Btn_Start"}
{"wait": 0.1}
{"dump": true}
{"wait": 0.3}
{"dump": true}
)");
    ASSERT_EQ(r.exitCode, 0) << c.when << ": " << r.err;
    // Counted from the end, so a dump taken while reaching the stage would not shift the two that
    // matter.
    const auto& early = r.dumps[r.dumps.size() - 2];
    const auto& later = r.last();
    EXPECT_EQ(later["stage"], c.stage) << c.when;
    // Reads both ways: the lottery must be there when the case says it shows, and must be null
    // when it does not.
    EXPECT_EQ(later["lottery"].is_null(), !c.shows) << c.when;
    if (c.shows) {
      // Guards and eyes are still from the first frame, before the draw at 0.2 s.
      EXPECT_EQ(early["GStat"], "OnLucky") << c.when;
      EXPECT_EQ(early["camera"], "Menu") << c.when;
      EXPECT_TRUE(early["lottery"]["reels"][0]["prize"].is_null()) << c.when;
      EXPECT_EQ(later["camera"], "Lottery") << c.when;
      EXPECT_TRUE(later["lottery"]["reels"][0]["prize"].is_string()) << c.when;
      EXPECT_EQ(later["lottery"]["skip"], true) << c.when;
    } else {
      // Without a lottery the start click leads directly to play, already under the game camera
      // 0.4 s later.
      EXPECT_EQ(later["GStat"], "OnGame") << c.when;
      EXPECT_EQ(later["camera"], "Game") << c.when;
    }
  }
}

TEST_F(LotteryTest, TheReelsShowThreeDifferentPrizesLandingInTurnWithTheirButtonsInOrder) {
  const std::set<std::string> drawable = {"Camouflage", "Darts",      "FlyingKnives",
                                          "Daggers",    "PinNeedles", "Crossbows"};
  // The three prizes depend on the seed, so several seeds are tried to make a repeated prize or a
  // wrong order less likely to slip through by luck. The dumps come 1.3 s, 2.5 s and 5 s after the
  // click, which is 1.1 s, 2.3 s and 4.8 s into the draw.
  for (int seed = 1; seed <= 6; ++seed) {
    AppOptions o = content.options(data.path());
    o.seed = static_cast<std::uint64_t>(seed);
    auto r = runScript(std::string(kMenuA) + R"({"click": "Btn_Start"}
{"wait": 1.3}
{"dump": true}
{"wait": 1.2}
{"dump": true}
{"wait": 2.5}
{"dump": true}
)",
                       o);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto& reels = r.last()["lottery"]["reels"];
    // A set drops duplicates, so three reels with one repeated prize would leave a size of two and
    // fail the check after the loop.
    std::set<std::string> shown;
    for (const auto& reel : reels) {
      EXPECT_TRUE(drawable.count(reel["prize"].get<std::string>())) << reel.dump();
      shown.insert(reel["prize"].get<std::string>());
      EXPECT_EQ(reel["landed"], true);
    }
    EXPECT_EQ(shown.size(), 3u) << "seed " << seed << ": " << reels.dump();
    // 1.1 s into the draw one button shows and no reel has landed; at 2.3 s all three
    // buttons show and only the first reel is down.
    EXPECT_EQ(r.dumps[0]["lottery"]["buttons"], nlohmann::json::array({true, false, false}));
    EXPECT_EQ(r.dumps[0]["lottery"]["reels"][0]["landed"], false);
    EXPECT_EQ(r.dumps[1]["lottery"]["buttons"], nlohmann::json::array({true, true, true}));
    EXPECT_EQ(r.dumps[1]["lottery"]["reels"][0]["landed"], true);
    EXPECT_EQ(r.dumps[1]["lottery"]["reels"][1]["landed"], false);
    EXPECT_EQ(r.dumps[1]["lottery"]["reels"][2]["landed"], false);
  }
}

TEST_F(LotteryTest, APurchaseAtExactlyTheBalanceLeavesNoCoinsAndEquipsThePrize) {
  struct Case {
    int code;
    const char* prize;
    const char* weapon;
    bool disguised;
  };
  // Each number in "code_" stands for one prize. Daggers and Camouflage both leave the hero with
  // the Dagger, so the disguised flag is what tells these two purchases apart.
  const Case cases[] = {
      {4, "Darts", "Weap121", false},      {5, "FlyingKnives", "Weap131", false},
      {6, "Daggers", "Dagger", false},     {8, "PinNeedles", "Weap111", false},
      {9, "Crossbows", "Crossbow", false}, {3, "Camouflage", "Dagger", true},
  };
  for (const Case& c : cases) {
    // The prize and two others, so one of the three reels shows it.
    std::string code = "[" + std::to_string(c.code);
    // Adds the first two of 6, 3 and 4 that are not the prize under test. Code 5 gives [5, 6, 3]
    // and code 3 gives [3, 6, 4], so the table holds three distinct numbers for three reels.
    int others = 0;
    for (int other : {6, 3, 4}) {
      if (other != c.code && others < 2) {
        code += ", " + std::to_string(other);
        ++others;
      }
    }
    drawFrom(code + "]");
    // Both runs below play these same lines on the same options. The price and the reel index
    // found in the first are used in the second, so the draw has to come out the same in both.
    const std::string look = std::string(kMenuA) + R"({"click": "Btn_Start"}
)" + kDrawn + R"({"dump": true}
)";
    auto first = run(look);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const int reel = reelOf(first.last()["lottery"], c.prize);
    ASSERT_GE(reel, 0) << c.prize;
    const int price = first.last()["lottery"]["reels"][reel]["price"];
    // The wallet gets exactly the price read above, which tests the edge of the comparison: a
    // purchase that asked for more coins than the price would be refused here, and the balance
    // would not reach 0.
    auto r = run(R"({"pref": {"coin": )" + std::to_string(price) + "}}\n" + look +
                 R"({"click": "Unlock_)" + std::to_string(reel) + R"("}
{"wait": 0.2}
{"dump": true}
)");
    ASSERT_EQ(r.exitCode, 0) << c.prize << ": " << r.err;
    const auto& end = r.last();
    EXPECT_EQ(end["prefs"]["coin"], 0) << c.prize;
    EXPECT_EQ(end["player"]["weapon"], c.weapon) << c.prize;
    EXPECT_EQ(end["player"]["disguised"], c.disguised) << c.prize;
    EXPECT_EQ(end["GStat"], "OnGame") << c.prize;
    EXPECT_TRUE(end["lottery"].is_null()) << c.prize;
    EXPECT_NE(std::find(end["sounds_playing"].begin(), end["sounds_playing"].end(),
                        "choose_equip_popup_element_select"),
              end["sounds_playing"].end())
        << c.prize;
  }
}

// At 1.3 s after the click, 1.1 s into the draw, the first button already shows while its reel is
// in the air. The first run reads that reel's prize and price, and the second clicks at the same
// moment.
TEST_F(LotteryTest, TheButtonOfAReelStillFallingBuysThatReelsPrize) {
  auto look = run(std::string(kMenuA) + R"({"click": "Btn_Start"}
{"wait": 1.3}
{"dump": true}
)");
  ASSERT_EQ(look.exitCode, 0) << look.err;
  // A reference into look's dump, so look has to outlive the price check at the end of the test.
  const auto& reel = look.last()["lottery"]["reels"][0];
  ASSERT_EQ(reel["landed"], false);
  auto r = run(R"({"pref": {"coin": 1000}})"
               "\n" +
               std::string(kMenuA) + R"({"click": "Btn_Start"}
{"wait": 1.3}
{"click": "Unlock_0"}
{"wait": 0.1}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.last()["prefs"]["coin"], 1000 - reel["price"].get<int>());
  EXPECT_EQ(r.last()["GStat"], "OnGame");
}

TEST_F(LotteryTest, APurchaseOnTheStoreStageFinishesItBehindTheWipeWithoutPlay) {
  // Both earlier stages are finished by call, and the lottery of the first is skipped so that no
  // coins are spent there. The 1000 coins are therefore whole when Unlock_1 is clicked, and the
  // first dump follows that click with no wait between.
  auto r = run(R"({"pref": {"coin": 1000}})"
               "\n" +
               std::string(kMenuA) + R"({"click": "Btn_Start"}
)" + kSkip + R"({"call": "MapCreatManager.MapFinish"}
{"until": {"GStat": "OnMenu", "stage": "Test_B_O"}, "timeout": 5}
{"call": "MapCreatManager.MapFinish"}
{"until": {"GStat": "OnMenu", "stage": "Level_03_S"}, "timeout": 5}
{"click": "Btn_Start"}
)" + kDrawn + R"({"click": "Unlock_1"}
{"dump": true}
{"wait": 0.5}
{"dump": true}
{"until": {"GStat": "OnCompate", "screens": ["CompateScreen"]}, "timeout": 3}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.dumps[0]["GStat"], "OnLucky") << "no play on the store stage";
  EXPECT_EQ(r.dumps[0]["lottery"]["buttons"], nlohmann::json::array({false, false, false}))
      << "nothing else can be bought while it closes";
  EXPECT_EQ(r.dumps[0]["wipe"], "closing");
  EXPECT_EQ(r.dumps[1]["GStat"], "OnLucky") << "still no play while the wipe closes";
  // The store stage was the chapter's last: on to the chest, then chapter 1.
  EXPECT_EQ(r.last()["chapter"], 1);
  // The first dump still had a lottery with its buttons off; by the chest screen it is gone.
  EXPECT_TRUE(r.last()["lottery"].is_null());
  EXPECT_LT(r.last()["prefs"]["coin"].get<int>(), 1000) << "paid once";
}

TEST_F(LotteryTest, WithNoCoinsAndNoVideoTheShortagePopUpShowsAndTheSkipLeadsToPlay) {
  // The order of the clicks matters. The shortage pop-up is answered first, then the interstitial
  // that follows it is awaited and closed, and only then is the coin video tried. Its own pop-up
  // must be answered before the skip button is clicked.
  auto r = run(std::string(kMenuA) + R"({"host": {"video_ready": false}}
{"click": "Btn_Start"}
)" + kDrawn + R"({"click": "Unlock_2"}
{"dump": true}
{"click": "PopupOk"}
{"until": {"ads": {"interstitials": 1}}, "timeout": 2}
{"wait": 0.1}
{"click": "AdInterClose"}
{"click": "Btn_NoGem"}
{"click": "Video_Addcoin"}
{"wait": 0.5}
{"dump": true}
{"click": "PopupOk"}
{"click": "Btn_LotterySkip"}
{"wait": 0.1}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.dumps[0]["popup"], "金币不足!无法购买");
  EXPECT_FALSE(r.dumps[0]["lottery"].is_null()) << "the lottery stays open";
  EXPECT_EQ(r.dumps[1]["prefs"]["coin"], 0) << "no video, no coins";
  EXPECT_EQ(r.dumps[1]["popup"], "请检查网络，暂未广告资源");
  const auto& end = r.last();
  EXPECT_EQ(end["GStat"], "OnGame");
  // The refused purchase changed nothing: the hero goes into play with the Dagger and an empty
  // wallet.
  EXPECT_EQ(end["player"]["weapon"], "Dagger");
  EXPECT_EQ(end["prefs"]["coin"], 0);
  EXPECT_TRUE(end["lottery"].is_null());
  EXPECT_EQ(end["camera"], "Game");
}

TEST_F(LotteryTest, TheCoinVideoPaysExactlyThreeHundredEvenWhenAPurchaseClosesTheLotteryMidFlight) {
  struct Case {
    const char* how;
    const char* after;  // what follows once the coins are in the air
    int spentReel;      // -1: nothing bought
  };
  // Both cases start the same flight of 300 coins and differ in how it ends: by landing, or by a
  // purchase made while the coins are still in the air.
  const Case cases[] = {
      {"the flight lands", R"({"until": {"flights": {"coins": 0}}, "timeout": 4}
)",
       -1},
      {"a purchase closes the lottery", R"({"click": "Unlock_0"}
{"wait": 0.1}
)",
       0},
  };
  for (const Case& c : cases) {
    // Four dumps: the open lottery with its prices, the coins in flight, the moment after the
    // case's own lines, and 4 s later to catch a second payment.
    auto r = run(R"({"pref": {"coin": 1000}})"
                 "\n" +
                 std::string(kMenuA) + R"({"host": {"video_ready": true, "video_result": "1"}}
{"click": "Btn_Start"}
)" + kDrawn + R"({"dump": true}
{"click": "Video_Addcoin"}
{"until": {"flights": {"coins": 300}}, "timeout": 6}
{"dump": true}
)" + c.after + R"({"dump": true}
{"wait": 4}
{"dump": true}
)");
    ASSERT_EQ(r.exitCode, 0) << c.how << ": " << r.err;
    // The price comes from this run's own first dump, so no separate run is needed to learn it.
    // With nothing bought it counts as 0.
    const int price =
        c.spentReel < 0 ? 0 : r.dumps[0]["lottery"]["reels"][c.spentReel]["price"].get<int>();
    EXPECT_EQ(r.dumps[1]["prefs"]["coin"], 1000) << c.how << ": the coins are still in the air";
    // The start of 1000 plus the 300 of the video, less the price: a reel at 200 would leave 1100.
    // Closing the lottery must credit the coins in flight at once, because only 0.1 s passes after
    // the purchase.
    EXPECT_EQ(r.dumps[2]["prefs"]["coin"], 1300 - price) << c.how;
    EXPECT_EQ(r.dumps[2]["flights"]["coins"], 0) << c.how;
    EXPECT_EQ(r.last()["prefs"]["coin"], 1300 - price) << c.how << ": paid once";
    EXPECT_EQ(r.last()["ads"]["requests"]["video.show"], 1) << c.how;
  }
}

TEST_F(LotteryTest, AFailedCoinVideoSaysSoAndPaysNothing) {
  // The video is available but ends with result "0" where the paying runs use "1". The 3 s wait
  // after the pop-up leaves time for a late payment to show.
  auto r = run(std::string(kMenuA) + R"({"host": {"video_ready": true, "video_result": "0"}}
{"click": "Btn_Start"}
)" + kDrawn + R"({"click": "Video_Addcoin"}
{"until": {"popup": "观看视频失败，请重试"}, "timeout": 3}
{"wait": 3}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.last()["prefs"]["coin"], 0);
  EXPECT_FALSE(r.last()["lottery"].is_null());
}

TEST_F(LotteryTest, TheStageLeftBehindPaysNothingWhenTheNextSpawnStandsOnItsCoinBox) {
  // The store stage's spawn point (5, 0, 2.5) stands where Test_B_O's coin box is.
  auto r = run(std::string(kMenuA) + R"({"call": "MapCreatManager.MapFinish"}
{"until": {"GStat": "OnMenu", "stage": "Test_B_O"}, "timeout": 5}
{"call": "MapCreatManager.MapFinish"}
{"until": {"GStat": "OnMenu", "stage": "Level_03_S"}, "timeout": 5}
{"wait": 1}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The script sets no coins and collects none, so the wallet should still be at 0 and a payout
  // from the coin box left in Test_B_O would show at once.
  EXPECT_EQ(r.last()["prefs"]["coin"], 0);
}
