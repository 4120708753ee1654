// Nothing is granted, shown as paid or bought unless the store kept it: with the disk
// full a lottery purchase buys nothing, a watched video's coins are not shown as paid, a
// hero level is not raised, and the player is told each time; the run goes on, and once
// the disk has room the same actions work.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/services/ui_manager.h"
#include "support/full_disk.h"
#include "support/game_fixture.h"
#include "support/menu_script.h"

namespace {

// The toast as the player reads it (the default language).
const std::string kNotStored = "存档写入失败：这次的改动没有保存，请稍后再试";

namespace fs = std::filesystem;

// Runs `script` in the game held open between scripts (so the disk can fill up between
// two lines); it must play through. The dumps it printed.
std::vector<nlohmann::json> play(HeadlessGame& game, const std::string& script) {
  const std::size_t before = game.dumps().size();
  EXPECT_EQ(game.run(script), 0) << game.err();
  const std::vector<nlohmann::json> all = game.dumps();
  return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
}

bool toastSays(const nlohmann::json& dump, const std::string& text) {
  int n = 0;
  for (const auto& t : dump["toasts"]) n += t == text ? 1 : 0;
  return n == 1;
}

// Counts the times `text` appears as a new toast over a run of dumps, and checks that
// no dump shows it twice at once.
int timesSaid(const std::vector<nlohmann::json>& dumps, const std::string& text) {
  int said = 0;
  bool showing = false;
  for (const auto& d : dumps) {
    int copies = 0;
    for (const auto& t : d["toasts"]) copies += t == text ? 1 : 0;
    EXPECT_LE(copies, 1) << "one message at a time: " << d["toasts"];
    said += copies > 0 && !showing ? 1 : 0;
    showing = copies > 0;
  }
  return said;
}

std::string everyFrameFor(int frames) {
  std::string s;
  for (int f = 0; f < frames; ++f) s += "{\"wait\": 0.0167}\n{\"dump\": true}\n";
  return s;
}

const std::string kToTheLottery = std::string(kMenuOverFirstStage) + R"(
{"click": "Btn_Start"}
{"wait": 2.6}
{"dump": true}
)";

TEST(WalletNotStoredTest, APurchaseThatIsNotKeptBuysNothingAndTheLotteryStaysOpen) {
  TempDir data;
  HeadlessGame game;
  ASSERT_TRUE(game.open(testOptions(data.path()))) << game.err();
  play(game, R"({"pref": {"coin": 1000}})");
  const nlohmann::json drawn = play(game, kToTheLottery).at(0);
  ASSERT_TRUE(drawn["lottery"].is_object());
  const int price = drawn["lottery"]["reels"][0]["price"];
  nlohmann::json refused;
  {
    ScopedFullDisk full;
    refused = play(game, "{\"click\": \"Unlock_0\"}\n{\"wait\": 0.2}\n{\"dump\": true}\n").at(0);
  }
  EXPECT_EQ(refused["prefs"]["coin"], 1000);
  EXPECT_EQ(refused["GStat"], "OnLucky");
  EXPECT_TRUE(refused["lottery"].is_object()) << "the lottery stays open";
  EXPECT_EQ(refused["lottery"]["buttons"], drawn["lottery"]["buttons"]) << "with its buttons";
  EXPECT_EQ(refused["player"]["weapon"], drawn["player"]["weapon"]) << "nothing equipped";
  EXPECT_EQ(refused["player"]["disguised"], false);
  EXPECT_TRUE(toastSays(refused, kNotStored)) << refused["toasts"].dump();

  // The disk has room again: the same button buys the prize.
  const nlohmann::json bought =
      play(game, "{\"click\": \"Unlock_0\"}\n{\"wait\": 0.2}\n{\"dump\": true}\n").at(0);
  EXPECT_EQ(bought["prefs"]["coin"], 1000 - price);
  EXPECT_TRUE(bought["lottery"].is_null());
  EXPECT_EQ(bought["GStat"], "OnGame");
}

TEST(WalletNotStoredTest, AVideosCoinsThatAreNotKeptAreNotShownAsPaidAndAreSaidOnce) {
  TempDir data;
  HeadlessGame game;
  ASSERT_TRUE(game.open(testOptions(data.path()))) << game.err();
  play(game, R"({"pref": {"coin": 1000}})");
  play(game, R"({"host": {"video_ready": true, "video_result": "1"}})");
  play(game, kToTheLottery);
  play(game, R"({"click": "Video_Addcoin"}
{"until": {"flights": {"coins": 300}}, "timeout": 6})");
  std::vector<nlohmann::json> flight;
  {
    ScopedFullDisk full;
    // A dump every frame while the coins land and the flight ends.
    flight = play(game, everyFrameFor(150));
  }
  for (const auto& d : flight) {
    EXPECT_EQ(d["prefs"]["coin"], 1000) << "no coin shows as paid: " << d["time"];
  }
  EXPECT_EQ(timesSaid(flight, kNotStored), 1) << "said once for the whole flight";
  EXPECT_EQ(flight.back()["flights"]["coins"], 0) << "the flight is over";

  // The run goes on: a purchase with the coins that were kept works.
  const nlohmann::json after =
      play(game, "{\"click\": \"Unlock_1\"}\n{\"wait\": 0.2}\n{\"dump\": true}\n").at(0);
  EXPECT_LT(after["prefs"]["coin"].get<int>(), 1000);
  EXPECT_EQ(after["GStat"], "OnGame");
}

// The free chest's three heaps fly as three flights; with the disk full none of them
// shows as paid, and the player reads one message for the pay-out.
TEST(WalletNotStoredTest, TheChestsCoinsThatAreNotKeptAreNotShownAsPaidAndAreSaidOnce) {
  TempDir data;
  HeadlessGame game;
  ASSERT_TRUE(game.open(testOptions(data.path()))) << game.err();
  play(game, R"({"pref": {"coin": 5}})");
  play(game, std::string(kMenu) + R"(
{"call": "UImanager.onCompate"}
{"until": {"ads": {"interstitials": 1}}, "timeout": 3}
{"click": "AdInterClose"}
{"click": "Open"}
{"wait": 2.5})");
  std::vector<nlohmann::json> payOut;
  {
    ScopedFullDisk full;
    payOut = play(game, everyFrameFor(240));
  }
  for (const auto& d : payOut) EXPECT_EQ(d["prefs"]["coin"], 5) << d["time"];
  EXPECT_EQ(payOut.back()["flights"]["coins"], 0) << "the flights are over";
  EXPECT_EQ(timesSaid(payOut, kNotStored), 1);
  // The run goes on to the board.
  const nlohmann::json board = play(game, R"({"until": {"chest": {"NoThanke": true}}, "timeout": 3}
{"click": "NoThanke"}
{"wait": 0.5}
{"dump": true})")
                                   .at(0);
  EXPECT_EQ(board["GStat"], "OnTask");
}

// A level costs gems and changes the roster text: both are kept, or neither. With room
// for one more page on the disk the two used to be two writes, and the gems went while
// the level stayed.
TEST(WalletNotStoredTest, ALevelUpKeepsItsGemsAndItsLevelTogetherOrNeither) {
  const std::string kDefault = "1,1,0|1,0,0|0,0,0|0,0,0|";
  const std::string kLevel1 = "1,1,1|1,0,0|0,0,0|0,0,0|";
  for (const bool onePageOfRoom : {true, false}) {
    SCOPED_TRACE(onePageOfRoom ? "room for one page" : "no room");
    TempDir data;
    HeadlessGame game;
    ASSERT_TRUE(game.open(testOptions(data.path()))) << game.err();
    play(game, R"({"pref": {"gem": 500}})");
    const nlohmann::json open =
        play(game, std::string(kMenu) +
                       "\n{\"click\": \"Btn_Post\"}\n{\"wait\": 0.2}\n{\"dump\": true}\n")
            .at(0);
    ASSERT_EQ(open["prefs"]["RoleData"], kDefault);
    // One frame of the journal is a 4096-byte page and its 24-byte header.
    const auto wal = fs::file_size(data / "prefs.db-wal");
    nlohmann::json tapped;
    {
      ScopedFullDisk full(onePageOfRoom ? wal + 4120 + 1000 : 0);
      tapped = play(game, "{\"click\": \"Card_0\"}\n{\"dump\": true}\n").at(0);
    }
    const int gem = tapped["prefs"]["gem"];
    const int level = tapped["roster"]["cards"][0]["level"];
    const std::string text = tapped["prefs"]["RoleData"];
    const bool none = gem == 500 && level == 0 && text == kDefault;
    const bool both = gem == 450 && level == 1 && text == kLevel1;
    EXPECT_TRUE(none || both) << "gem " << gem << ", level " << level << ", text " << text;
    if (none) {
      EXPECT_TRUE(toastSays(tapped, kNotStored)) << tapped["toasts"];
    }
    if (!onePageOfRoom) {
      EXPECT_TRUE(none);
    }

    // With room again the tap buys the next level, paid and kept.
    const nlohmann::json again = play(game, "{\"click\": \"Card_0\"}\n{\"dump\": true}\n").at(0);
    EXPECT_EQ(again["prefs"]["gem"], none ? 450 : 300);
    EXPECT_EQ(again["roster"]["cards"][0]["level"], none ? 1 : 2);
  }
}

}  // namespace

namespace {

// Choosing a hero is the skin and the roster text together: on a full disk neither moves
// and the old hero keeps the mark.
TEST(WalletNotStoredTest, AHeroChoiceThatIsNotKeptLeavesTheOldHeroChosen) {
  TempDir data;
  HeadlessGame game;
  ASSERT_TRUE(game.open(testOptions(data.path()))) << game.err();
  const nlohmann::json open =
      play(game,
           std::string(kMenu) + "\n{\"click\": \"Btn_Post\"}\n{\"wait\": 0.2}\n{\"dump\": true}\n")
          .at(0);
  nlohmann::json tapped;
  {
    ScopedFullDisk full;
    tapped = play(game, "{\"click\": \"Card_1\"}\n{\"dump\": true}\n").at(0);
  }
  EXPECT_EQ(tapped["prefs"]["SkinNum"], 0);
  EXPECT_EQ(tapped["prefs"]["RoleData"], open["prefs"]["RoleData"]);
  EXPECT_EQ(tapped["roster"]["cards"][0]["dispatched"], true);
  EXPECT_EQ(tapped["roster"]["cards"][1]["dispatched"], false);
  EXPECT_TRUE(toastSays(tapped, kNotStored)) << tapped["toasts"];
  const nlohmann::json chosen = play(game, "{\"click\": \"Card_1\"}\n{\"dump\": true}\n").at(0);
  EXPECT_EQ(chosen["prefs"]["SkinNum"], 1);
  EXPECT_EQ(chosen["roster"]["cards"][1]["dispatched"], true);
  EXPECT_EQ(chosen["roster"]["cards"][0]["dispatched"], false);
}

}  // namespace
