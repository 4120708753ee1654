// The bounty board and the hero roster, through the real main scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/game_fixture.h"
#include "support/menu_script.h"

namespace {

// One visit of the board: enter it, close its interstitial, wait for the start button,
// dump, leave by it.
constexpr const char* kVisit = R"({"call": "UImanager.onTask"}
{"wait": 0.9}
{"click": "AdInterClose"}
{"until": {"board": {"start": true}}, "timeout": 6}
{"wait": 1.1}
{"dump": true}
{"click": "TaskScreen/Btn_Start"}
{"until": {"GStat": "OnMenu", "board": null}, "timeout": 2}
)";

std::vector<bool> done(const nlohmann::json& board) {
  std::vector<bool> out;
  for (const auto& c : board["contracts"]) out.push_back(c["done"]);
  return out;
}

TEST(BoardTest, VisitsOneToEightFinishTheLowestOpenBandAndNeverStrandThePlayer) {
  TempDir data;
  std::string script = kMenu;
  for (int i = 0; i < 8; ++i) script += std::string("\n") + kVisit;
  auto r = runScript(script, testOptions(data.path()));
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
  ASSERT_EQ(r.dumps.size(), 8u);
  using V = std::vector<bool>;
  // Each later visit finishes the lowest open band, whichever card is on top; visit 7
  // finds every band finished and draws a new board instead of a dead end.
  const V expected[] = {
      {false, false, false, false, false}, {true, false, false, false, false},
      {true, true, false, false, false},   {true, true, true, false, false},
      {true, true, true, true, false},     {true, true, true, true, true},
      {false, false, false, false, false}, {true, false, false, false, false},
  };
  for (int visit = 0; visit < 8; ++visit) {
    const auto& board = r.dumps[static_cast<std::size_t>(visit)]["board"];
    ASSERT_FALSE(board.is_null()) << "visit " << visit + 1;
    EXPECT_EQ(done(board), expected[visit]) << "visit " << visit + 1;
    EXPECT_EQ(board["start"], true) << "visit " << visit + 1 << ": the way off the board shows";
    for (std::size_t c = 0; c < board["contracts"].size(); ++c) {
      const auto& contract = board["contracts"][c];
      EXPECT_EQ(contract["num"], std::to_string(c));
      EXPECT_GE(contract["value"].get<int>(), 100);
      EXPECT_LE(contract["value"].get<int>(), 500);
      EXPECT_FALSE(contract["name"].get<std::string>().empty());
    }
  }
  // A new board is drawn: at least one contract differs from the first board's.
  EXPECT_NE(r.dumps[0]["board"]["contracts"], r.dumps[6]["board"]["contracts"]);
}

// A later visit stamps the top card's first bar, then its second (0.5 s each), and only
// then does the card leave the stack for band 1 and the start button show.
TEST(BoardTest, ALaterVisitFillsTheFirstStampThenTheSecondBeforeTheCardFlies) {
  TempDir data;
  auto r = runScript(std::string(kMenu) + "\n" + kVisit + R"({"call": "UImanager.onTask"}
{"dump": true}
{"wait": 0.25}
{"dump": true}
{"wait": 0.5}
{"dump": true}
{"wait": 0.5}
{"dump": true}
)",
                     testOptions(data.path()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 5u);
  const auto board = [&](std::size_t i) { return r.dumps[i]["board"]; };
  const auto stamp = [&](std::size_t i, int bar) {
    return board(i)["stamps"][static_cast<std::size_t>(bar)].get<double>();
  };
  ASSERT_EQ(board(1)["stamps"].size(), 2u);
  EXPECT_EQ(stamp(1, 0), 0.0) << "nothing stamped as the visit begins";
  EXPECT_EQ(stamp(1, 1), 0.0);
  // 0.25 s in: the first bar fills, the second waits.
  EXPECT_GT(stamp(2, 0), 0.0);
  EXPECT_LT(stamp(2, 0), 1.0);
  EXPECT_EQ(stamp(2, 1), 0.0);
  EXPECT_EQ(board(2)["cards"], 5);
  // 0.75 s in: the first is full, the second fills; the card is still on the stack.
  EXPECT_EQ(stamp(3, 0), 1.0);
  EXPECT_GT(stamp(3, 1), 0.0);
  EXPECT_LT(stamp(3, 1), 1.0);
  EXPECT_EQ(board(3)["cards"], 5);
  EXPECT_EQ(board(3)["start"], false);
  EXPECT_EQ(board(3)["contracts"][0]["done"], false);
  // 1.25 s in: the card flies (off the stack), band 1 is finished, the way off shows.
  EXPECT_EQ(board(4)["cards"], 4);
  EXPECT_EQ(board(4)["contracts"][0]["done"], true);
  EXPECT_EQ(board(4)["start"], true);
}

TEST(BoardTest, TheFirstVisitDropsFiveCardsAndShowsStartOnlyAfterTheLast) {
  TempDir data;
  auto r = runScript(std::string(kMenu) + R"(
{"call": "UImanager.onTask"}
{"wait": 0.9}
{"click": "AdInterClose"}
{"dump": true}
{"wait": 1.9}
{"dump": true}
{"until": {"board": {"start": true}}, "timeout": 3}
{"dump": true}
)",
                     testOptions(data.path()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.dumps[0]["board"]["contracts"].size(), 2u) << "0.7 s apart";
  EXPECT_EQ(r.dumps[0]["board"]["start"], false);
  EXPECT_EQ(r.dumps[1]["board"]["contracts"].size(), 5u);
  const double startAt = r.dumps[2]["time"];
  EXPECT_NEAR(startAt - r.dumps[0]["time"].get<double>() + 0.9, 3.5, 0.1);
  EXPECT_NE(r.dumps[2]["log"].dump().find("请输入目前场景Boss数量"), std::string::npos);
}

// ---- the roster

struct RosterRun {
  ScriptResult r;
  const nlohmann::json& last() const { return r.last(); }
};

RosterRun roster(const std::string& prefs, const std::string& taps) {
  TempDir data;
  RosterRun out{runScript(prefs + std::string(kMenu) + R"(
{"click": "Btn_Post"}
{"wait": 0.2}
)" + taps + "\n{\"dump\": true}\n",
                          testOptions(data.path()))};
  return out;
}

TEST(RosterTest, TapsSelectHeroesAndBuyLevelsWithGems) {
  struct Case {
    const char* name;
    std::string prefs, taps;
    std::string text;  // the stored roster text after the taps
    int skin, gems;
    const char* popup;  // null: none
  };
  const Case cases[] = {
      {"fresh device", "", "", "1,1,0|1,0,0|0,0,0|0,0,0|", 0, 0, nullptr},
      {"tap hero 1", "", R"({"click": "Card_1"})", "1,0,0|1,1,0|0,0,0|0,0,0|", 1, 0, nullptr},
      {"50 gems",
       R"({"pref": {"gem": 50}})"
       "\n",
       R"({"click": "Card_0"})", "1,1,1|1,0,0|0,0,0|0,0,0|", 0, 0, nullptr},
      {"49 gems",
       R"({"pref": {"gem": 49}})"
       "\n",
       R"({"click": "Card_0"})", "1,1,0|1,0,0|0,0,0|0,0,0|", 0, 49, "龙晶不够，本次需要:\n50"},
      {"level 9",
       R"({"pref": {"gem": 5000, "RoleData": "1,1,9|1,0,0|0,0,0|0,0,0|"}})"
       "\n",
       R"({"click": "Card_0"})", "1,1,9|1,0,0|0,0,0|0,0,0|", 0, 5000, "已到达最顶级，无需再升级"},
      {"select then level",
       R"({"pref": {"gem": 200}})"
       "\n",
       R"({"click": "Card_1"})"
       "\n"
       R"({"click": "Card_1"})"
       "\n"
       R"({"click": "Card_1"})",
       "1,0,0|1,1,2|0,0,0|0,0,0|", 1, 0, nullptr},
  };
  for (const Case& c : cases) {
    auto run = roster(c.prefs, c.taps);
    ASSERT_EQ(run.r.exitCode, 0) << c.name << ": " << run.r.err;
    const auto& d = run.last();
    EXPECT_EQ(d["prefs"]["RoleData"], c.text) << c.name;
    EXPECT_EQ(d["prefs"]["SkinNum"], c.skin) << c.name;
    EXPECT_EQ(d["prefs"]["gem"], c.gems) << c.name;
    EXPECT_EQ(d["popup"], c.popup ? nlohmann::json(c.popup) : nlohmann::json(nullptr)) << c.name;
    const auto& cards = d["roster"]["cards"];
    ASSERT_EQ(cards.size(), 4u) << c.name;
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(cards[j]["dispatched"], j == c.skin) << c.name << " card " << j;
    }
  }
}

TEST(RosterTest, AShortOrCorruptStoredTextIsRepairedEntryByEntry) {
  struct Case {
    const char* stored;
    int skin;
    const char* repaired;
    int skinAfter;
  };
  const Case cases[] = {
      {"1,0,3|1,1,2|", 1, "1,0,3|1,1,2|0,0,0|0,0,0|", 1},                // short: extended
      {"1,1,x|1,0,4|||", 0, "1,1,0|1,0,4|0,0,0|0,0,0|", 0},              // bad level, empty entries
      {"1,1,12|1,0,-3|0,0,0|0,0,0|", 0, "1,1,9|1,0,0|0,0,0|0,0,0|", 0},  // levels held in 0..9
      {"1,0,0|1,1,0|0,0,0|0,0,0|", 9, "1,0,0|1,1,0|0,0,0|0,0,0|", 1},    // SkinNum off the cards
      {"1,1,0|1,0,0|0,0,0|0,0,0|", 3, "1,1,0|1,0,0|0,0,0|0,0,0|", 0},    // SkinNum on a locked hero
      {"garbage", 0, "1,1,0|1,0,0|0,0,0|0,0,0|", 0},
  };
  for (const Case& c : cases) {
    const std::string prefs = std::string(R"({"pref": {"RoleData": ")") + c.stored +
                              "\", \"SkinNum\": " + std::to_string(c.skin) + "}}\n";
    auto run = roster(prefs, "");
    ASSERT_EQ(run.r.exitCode, 0) << c.stored << ": " << run.r.err;
    EXPECT_EQ(run.last()["prefs"]["RoleData"], c.repaired) << c.stored;
    EXPECT_EQ(run.last()["prefs"]["SkinNum"], c.skinAfter) << c.stored;
    EXPECT_EQ(run.last()["roster"]["cards"][c.skinAfter]["dispatched"], true) << c.stored;
  }
}

TEST(RosterTest, LevelsAndTheSelectedHeroSurviveARestart) {
  TempDir data;
  auto first = runScript(R"({"pref": {"gem": 50}})"
                         "\n" +
                             std::string(kMenu) + R"(
{"click": "Btn_Post"}
{"click": "Card_1"}
{"click": "Card_1"}
{"click": "Btn_PostBack"}
{"wait": 0.2}
{"dump": true}
)",
                         testOptions(data.path()));
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.last()["roster"], nullptr) << "hidden with its screen";
  auto again = runScript(std::string(kMenu) + R"(
{"click": "Btn_Post"}
{"dump": true}
)",
                         testOptions(data.path()));
  ASSERT_EQ(again.exitCode, 0) << again.err;
  const auto& cards = again.last()["roster"]["cards"];
  EXPECT_EQ(cards[1]["level"], 1);
  EXPECT_EQ(cards[1]["dispatched"], true);
  EXPECT_EQ(cards[2]["unlocked"], false);
  EXPECT_EQ(again.last()["prefs"]["RoleData"], "1,0,0|1,1,1|0,0,0|0,0,0|");
}

// The stars a card shows must follow from its level alone: a live level-up paints them
// over the previous level's, a restart over blank ones, and both must end the same.
TEST(RosterTest, StarsMatchTheLevelAfterARestartAsAfterALiveLevelUp) {
  struct Case {
    const char* name;
    int buys;            // levels bought live on hero 0 from a fresh device
    const char* stored;  // the roster text the restart reads; null: the one the live run left
    int level;           // the level both runs show
    int stars, tier;     // lit stars and the highest tier they show
    std::vector<int> looks;
  };
  const Case cases[] = {
      {"level 0", 0, nullptr, 0, 1, 0, {0, -1, -1, -1, -1}},
      {"level 1", 1, nullptr, 1, 2, 0, {0, 0, -1, -1, -1}},
      {"level 5", 5, nullptr, 5, 5, 1, {1, 0, 0, 0, 0}},
      {"level 9", 9, nullptr, 9, 5, 1, {1, 1, 1, 1, 1}},
      // One tap past the top changes nothing; a stored 12 is held at the top level, whose
      // tier exists.
      {"stored 12", 10, "1,1,12|1,0,0|0,0,0|0,0,0|", 9, 5, 1, {1, 1, 1, 1, 1}},
  };
  auto stars = [](const nlohmann::json& card) {
    return nlohmann::json{{"level", card["level"]},
                          {"stars", card["stars"]},
                          {"tier", card["tier"]},
                          {"looks", card["looks"]}};
  };
  for (const Case& c : cases) {
    TempDir data;
    int gems = 0;
    for (int lv = 0; lv < std::min(c.buys, 9); ++lv) gems += 100 * lv + 50;
    std::string taps;
    for (int i = 0; i < c.buys; ++i) taps += "{\"click\": \"Card_0\"}\n";
    auto live = runScript("{\"pref\": {\"gem\": " + std::to_string(gems) + "}}\n" + kMenu + R"(
{"click": "Btn_Post"}
{"wait": 0.2}
)" + taps + "{\"dump\": true}\n",
                          testOptions(data.path()));
    ASSERT_EQ(live.exitCode, 0) << c.name << ": " << live.err;
    EXPECT_EQ(live.last()["prefs"]["gem"], 0) << c.name << ": every level bought";

    const std::string prefs =
        c.stored ? std::string(R"({"pref": {"RoleData": ")") + c.stored + "\"}}\n" : "";
    auto restart = runScript(prefs + kMenu + R"(
{"click": "Btn_Post"}
{"wait": 0.2}
{"dump": true}
)",
                             testOptions(data.path()));
    ASSERT_EQ(restart.exitCode, 0) << c.name << ": " << restart.err;

    const nlohmann::json expected{
        {"level", c.level}, {"stars", c.stars}, {"tier", c.tier}, {"looks", c.looks}};
    const auto& liveCard = live.last()["roster"]["cards"][0];
    const auto& restartCard = restart.last()["roster"]["cards"][0];
    EXPECT_EQ(stars(liveCard), expected) << c.name << ": after the live level-up";
    EXPECT_EQ(stars(restartCard), expected) << c.name << ": after the restart";
    // Hero 1 stays at level 0 and the locked heroes show no stars, in both runs.
    for (const auto* run : {&live, &restart}) {
      const auto& cards = run->last()["roster"]["cards"];
      EXPECT_EQ(cards[1]["looks"], (std::vector<int>{0, -1, -1, -1, -1})) << c.name;
      EXPECT_EQ(cards[2]["stars"], 0) << c.name;
      EXPECT_EQ(cards[2]["tier"], -1) << c.name;
    }
  }
}

}  // namespace
