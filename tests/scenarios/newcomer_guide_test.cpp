// What tells a newcomer what to do: the goal said once on the first stage, and the way
// to the exit lift once the stage is clear, pointed at from the view's edge.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "support/game_fixture.h"
#include "support/menu_script.h"
#include "support/temp_dir.h"

namespace {

// The head goes before the menu lines because preferences have to lead the script to apply before
// the game starts. Each call has its own data directory, removed on return, so nothing stored
// carries over between calls.
ScriptResult play(const std::string& lines, const std::string& head = "") {
  TempDir data;
  return runScript(head + kMenuOverFirstStage + "\n" + lines, testOptions(data.path()));
}

// The first wait lets the lottery's skip button grow until it can be clicked; the second puts the
// script about half a second into play.
constexpr const char* kIntoPlay = R"({"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"wait": 0.5}
)";

// The goal's time counts play only. It still shows after about 0.5 s and 5 s of play and is gone 1
// s later, so it lasts between roughly 5.5 s and 6.5 s. The pause of 10 s between is longer than
// that and would have used it up if paused time counted.
TEST(NewcomerGuideTest, TheGoalIsSaidOnTheFirstStageAndGoesAwayByItself) {
  auto r = play(std::string(R"({"dump": true}
)") + kIntoPlay +
                R"({"dump": true}
{"key": "back"}
{"wait": 10}
{"dump": true}
{"key": "back"}
{"wait": 5.0}
{"dump": true}
{"wait": 1.0}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 5u);
  EXPECT_EQ(r.dumps[0]["guide"]["goal"], false) << "not on the menu";
  EXPECT_EQ(r.dumps[1]["guide"]["goal"], true) << "play has begun on the first stage";
  EXPECT_EQ(r.dumps[1]["hud"]["hint"], true) << "the drag hint shows beside it";
  EXPECT_EQ(r.dumps[2]["guide"]["goal"], false) << "hidden while paused";
  EXPECT_EQ(r.dumps[3]["guide"]["goal"], true) << "the pause did not use up its time";
  EXPECT_EQ(r.dumps[4]["guide"]["goal"], false) << "gone after its seconds of play";
}

// The 7 s on the first stage outlast the goal there. The dump on the second stage comes half a
// second into play, a moment at which the first stage does show the goal, so its absence is due to
// the stage and not to the time.
TEST(NewcomerGuideTest, LaterStagesKeepOnlyTheDragHint) {
  auto r = play(std::string(kIntoPlay) + R"({"wait": 7}
{"call": "MapCreatManager.MapFinish"}
{"until": {"screens": ["Menu"], "stageIndex": 1}, "timeout": 5}
{"wait": 1}
{"click": "Btn_Start"}
{"until": {"GStat": "OnGame"}, "timeout": 3}
{"wait": 0.5}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.last()["stageIndex"], 1);
  EXPECT_EQ(r.last()["guide"]["goal"], false);
  EXPECT_EQ(r.last()["hud"]["hint"], true);
}

TEST(NewcomerGuideTest, AnExitOutOfViewIsPointedAtFromTheEdge) {
  // Guard_2 falls on the way, Guard_1 beyond the wall; the lift then lies to the right,
  // and walking left takes it out of the view.
  auto r = play(std::string(kIntoPlay) + R"({"dump": true}
{"walk_to": "Guard_1", "radius": 4, "timeout": 10}
{"until": {"hud": {"allClear": true}}, "timeout": 10}
{"stick": [-1, 0]}
{"wait": 1.5}
{"release": true}
{"dump": true}
{"walk_to": "ExitLift", "radius": 3, "timeout": 10}
{"dump": true}
)");
  // Three dumps follow one lift: before the stage is clear, clear with the lift out of view, and
  // clear with the hero back within 3 units of it.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 3u);
  EXPECT_EQ(r.dumps[0]["guide"]["exitArrow"], false) << "guards are left";
  // The exit marker is on because the stage is clear; the arrow needs the lift to be out of view
  // as well.
  EXPECT_EQ(r.dumps[1]["hud"]["exitMarker"], true);
  EXPECT_EQ(r.dumps[1]["guide"]["exitArrow"], true) << "the lift is out of view";
  EXPECT_EQ(r.dumps[2]["guide"]["exitArrow"], false) << "the lift is in view again";
}

// The hero dies to an archer across a small room.
class DeathViewTest : public ::testing::Test {
 protected:
  // The archer stands at the same z as the spawn point, six units away, and the room lists nothing
  // between them. A hero who stays where he starts is shot without any further script.
  DeathViewTest()
      : content({{"Test_Bolts_O", walledRoom("Test_Bolts_O", 16, 8, R"([
                   {"template": "spawn_point", "name": "SpawnPoint", "position": [2, 0, 4]},
                   {"template": "guard_bow", "name": "Archer", "position": [8, 0, 4], "yaw": 270},
                   {"template": "exit_lift", "name": "ExitLift", "position": [14.5, 0, 6.5]}])")}},
                {{"Test_Bolts_O"}}) {}
  // The wait ends when the state becomes OnFail, so dumps[0] shows the moment of the hit and the
  // times in `after` count from there.
  ScriptResult run(const std::string& after) {
    return runScript(std::string(kMenu) + "\n" + kIntoPlay +
                         R"({"until": {"GStat": "OnFail"}, "timeout": 15}
{"dump": true}
)" + after,
                     content.options(data.path()));
  }
  TestContent content;
  TempDir data;
};

// The dumps at 0.5 s and 1.1 s after the hit read 0.5 and 1.0, so the fade takes about a second
// and stays at 1 once done. The click on Btn_NoThanke comes after that, when the screen accepts
// it.
TEST_F(DeathViewTest, TheFailureScreenFadesInAndTakesClicksOnlyAfterTheFade) {
  auto r = run(R"({"wait": 0.5}
{"dump": true}
{"wait": 0.6}
{"dump": true}
{"click": "Btn_NoThanke"}
{"until": {"GStat": "OnMenu", "screens": ["Menu"]}, "timeout": 10}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 4u);
  const auto &hit = r.dumps[0], &half = r.dumps[1], &done = r.dumps[2];
  EXPECT_EQ(hit["player"]["alive"], false);
  EXPECT_EQ(hit["screens"], nlohmann::json::array({"FailScreen"})) << "the state at the hit";
  EXPECT_LT(hit["guide"]["deathFade"].get<double>(), 0.1);
  // The tolerance allows for the fade advancing frame by frame, so it need not stand at exactly
  // one half when the dump is taken.
  EXPECT_NEAR(half["guide"]["deathFade"].get<double>(), 0.5, 0.05);
  EXPECT_EQ(done["guide"]["deathFade"], 1.0);
  EXPECT_EQ(r.last()["guide"]["deathFade"], nullptr) << "gone with the failure screen";
}

// At 0.3 s the button already exists but does not accept clicks. The script runner reports this as
// a failed step with exit code 3 instead of pressing the button anyway.
TEST_F(DeathViewTest, AClickDuringTheFadeIsRefusedAsAPlayersWouldBe) {
  auto r = run(R"({"wait": 0.3}
{"click": "Btn_Revive"}
)");
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.err.find("not interactable"), std::string::npos) << r.err;
}

// The fade belongs to a death. When onFail is called directly there is none, so deathFade is null
// and the click works with no wait before it.
TEST_F(DeathViewTest, AFailureScreenCalledWithoutADeathShowsAtOnce) {
  auto r = runScript(std::string(kMenu) + R"(
{"call": "UImanager.onFail"}
{"dump": true}
{"click": "Btn_NoThanke"}
)",
                     content.options(data.path()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.dumps[0]["guide"]["deathFade"], nullptr);
}

TEST(WeaponScreenTest, ShowsEveryKindWithItsReachTheHeldOneAndTheBossRule) {
  auto r = play(R"({"dump": true}
{"click": "Btn_Weapon"}
{"wait": 0.5}
{"dump": true}
{"click": "Btn_WeaponBack"}
{"wait": 0.5}
{"dump": true}
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 3u);
  EXPECT_EQ(r.dumps[0]["weaponScreen"], nullptr);
  EXPECT_EQ(r.dumps[2]["weaponScreen"], nullptr);
  const auto& weapons = r.dumps[1]["weaponScreen"]["weapons"];
  // Stops the test on any other count, because the loop below uses the same index for the ten rows
  // of the table.
  ASSERT_EQ(weapons.size(), 10u);
  struct Expect {
    const char* kind;
    int reach;
  };
  // The order is part of the check: row i is compared with the i-th weapon on the screen, so a new
  // or moved weapon needs its row at the same place.
  const Expect table[] = {{"Dagger", 3},  {"Sword", 4},   {"Crossbow", 7}, {"Hammer", 2},
                          {"Macher", 2},  {"Piercer", 2}, {"Weap101", 3},  {"Weap111", 7},
                          {"Weap121", 7}, {"Weap131", 7}};
  for (std::size_t i = 0; i < weapons.size(); ++i) {
    SCOPED_TRACE(table[i].kind);
    EXPECT_EQ(weapons[i]["kind"], table[i].kind);
    EXPECT_EQ(weapons[i]["reach"], table[i].reach);
    EXPECT_FALSE(weapons[i]["name"].get<std::string>().empty());
    // The dagger is the first row, and it is the one weapon expected both to hurt a boss and to be
    // in the hand of a hero who has bought nothing.
    const bool dagger = i == 0;
    EXPECT_EQ(weapons[i]["hurtsBoss"], dagger) << "only the dagger's strike fells a boss";
    EXPECT_EQ(weapons[i]["held"], dagger) << "a fresh hero holds the dagger";
  }
}

// The prize on the first reel is left to the draw, so the test reads it from the first dump and
// looks up the weapon it should give. The screen is then opened by call, since the purchase has
// already led into play.
TEST(WeaponScreenTest, MarksTheWeaponBoughtInTheLottery) {
  auto r = play(R"({"click": "Btn_Start"}
{"wait": 3}
{"dump": true}
{"click": "Unlock_0"}
{"wait": 0.5}
{"call": "UImanager.onWeapon"}
{"wait": 0.5}
{"dump": true}
)",
                "{\"pref\": {\"coin\": 2000}}\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 2u);
  const std::string prize = r.dumps[0]["lottery"]["reels"][0]["prize"];
  const std::map<std::string, std::string> equips = {
      {"Darts", "Weap121"},      {"FlyingKnives", "Weap131"}, {"Daggers", "Dagger"},
      {"PinNeedles", "Weap111"}, {"Crossbows", "Crossbow"},   {"Camouflage", "Dagger"}};
  // A prize missing from the map ends the test here with its name; equips.at() below would throw
  // instead.
  ASSERT_TRUE(equips.count(prize)) << prize;
  // Stays empty when no weapon is marked as held, which then fails the comparison with the
  // expected weapon.
  std::string held;
  for (const auto& w : r.last()["weaponScreen"]["weapons"]) {
    if (w["held"] == true) held = w["kind"];
  }
  EXPECT_EQ(held, equips.at(prize)) << "bought " << prize;
  EXPECT_EQ(held, r.last()["player"]["weapon"]);
}

}  // namespace

namespace {

// A price the wallet cannot pay is drawn short, and a click on it still brings the
// shortage pop-up; with the coins to pay, the same price reads as affordable.
TEST(PriceLookTest, PricesBeyondTheWalletLookShortAndStillAnswerAClick) {
  struct Case {
    int coins;
    // The underscore is there because short is a C++ keyword.
    bool short_;
  };
  // The two wallets lie on either side of all three prices: with 0 coins each price must look
  // short, with 5000 none may. A price raised above 5000 would break the second case.
  for (const Case c : {Case{0, true}, Case{5000, false}}) {
    SCOPED_TRACE(c.coins);
    auto r = play(R"({"click": "Btn_Start"}
{"wait": 3}
{"dump": true}
{"click": "Unlock_0"}
{"wait": 0.2}
{"dump": true}
)",
                  "{\"pref\": {\"coin\": " + std::to_string(c.coins) + "}}\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    const auto& shown = r.dumps[0]["guide"]["priceShort"];
    ASSERT_EQ(shown.size(), 3u);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(shown[k], c.short_) << "reel " << k;
    if (c.short_) {
      EXPECT_EQ(r.dumps[1]["popup"], "金币不足!无法购买") << "the click answers as before";
    } else {
      // A null lottery 0.2 s after the click means the purchase went through, so a price drawn as
      // affordable could in fact be paid.
      EXPECT_EQ(r.dumps[1]["lottery"], nullptr) << "bought: the lottery closed";
    }
  }
}

}  // namespace

namespace {

// The lottery's note that only the dagger hurts a boss shows over ranged prizes while a
// boss stage lies ahead in the chapter, and not in a chapter without a boss.
TEST(BossAheadNoteTest, RangedPrizesWithABossAheadAreToldOfTheDaggerRule) {
  const std::string room = R"([
      {"template": "spawn_point", "name": "SpawnPoint", "position": [2, 0, 4]},
      {"template": "exit_lift", "name": "ExitLift", "position": [8.5, 0, 6.5]}])";
  const std::string bossRoom = R"([
      {"template": "spawn_point", "name": "SpawnPoint", "position": [2, 0, 5]},
      {"template": "boss", "name": "Boss", "position": [9, 0, 5], "yaw": 270,
       "fields": {"waypoints": [[15, 0, 2.5], [15, 0, 7.5]]}},
      {"template": "exit_lift", "name": "ExitLift", "position": [16.5, 0, 8.5]}])";
  struct Case {
    const char* what;
    std::vector<std::string> chapter;
    bool note;
  };
  // Both cases build the same two rooms and start on the same stage. Only the chapter list
  // differs, so the note can depend on nothing but the boss stage that follows.
  const Case cases[] = {{"a boss stage ahead", {"Test_A_O", "Test_Boss_B"}, true},
                        {"no boss in the chapter", {"Test_A_O"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestContent content({{"Test_A_O", walledRoom("Test_A_O", 10, 8, room)},
                         {"Test_Boss_B", walledRoom("Test_Boss_B", 18, 10, bossRoom)}},
                        {c.chapter});
    TempDir data;
    auto r = runScript(std::string(kMenu) + R"(
{"click": "Btn_Start"}
{"wait": 3}
{"dump": true}
)",
                       content.options(data.path()));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Four of the six prizes are ranged and two, Daggers and Camouflage, are not. Three different
    // prizes cannot all come from those two, so at least one reel is ranged.
    bool ranged = false;
    for (const auto& reel : r.last()["lottery"]["reels"]) {
      const std::string prize = reel["prize"];
      ranged = ranged || prize == "Darts" || prize == "FlyingKnives" || prize == "PinNeedles" ||
               prize == "Crossbows";
    }
    // The note belongs to ranged prizes, so without one the case that expects no note would pass
    // for the wrong reason.
    ASSERT_TRUE(ranged) << "three of six prizes: at least one is ranged";
    EXPECT_EQ(r.last()["guide"]["bossAhead"], c.note);
  }
}

}  // namespace

namespace {

// The last stage's all-clear does not show through a store stage's lottery.
TEST(StoreLotteryTest, TheAllClearOfTheLastStageHidesBehindTheLottery) {
  TestContent content({{"Test_A_O", walledRoom("Test_A_O", 10, 8, R"([
      {"template": "spawn_point", "name": "SpawnPoint", "position": [2, 0, 4]},
      {"template": "exit_lift", "name": "ExitLift", "position": [8.5, 0, 6.5]}])")}},
                      {{"Test_A_O", "Level_03_S"}});
  TempDir data;
  // The first dump is taken in play on the guardless stage, where the all-clear is up. The stage
  // is then finished by call, and the second dump follows half a second after the start of the
  // store stage, with its lottery open.
  auto r = runScript(std::string(kMenu) + "\n" + kIntoPlay + R"({"wait": 0.5}
{"dump": true}
{"call": "MapCreatManager.MapFinish"}
{"until": {"GStat": "OnMenu", "stage": "Level_03_S", "screens": ["Menu"]}, "timeout": 5}
{"wait": 0.5}
{"click": "Btn_Start"}
{"wait": 0.5}
{"dump": true}
)",
                     content.options(data.path()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 2u);
  EXPECT_EQ(r.dumps[0]["hud"]["allClear"], true) << "a stage without guards is all clear";
  EXPECT_NE(r.dumps[1]["lottery"], nullptr) << "the store stage's lottery shows";
  EXPECT_EQ(r.dumps[1]["hud"]["allClear"], false);
}

}  // namespace

namespace {

// On the bounty board a boss's face follows his name: two cards of one name show one
// face, two names never share one. The cards' faces are read off the world.
TEST(BoardFaceTest, EachBossNameHasItsOwnFace) {
  // A live game keeps its world open after the script ends, which this test needs because it reads
  // names and colours from the objects themselves instead of from a dump.
  LiveGame game({}, {{"Level_01_O"}});
  ASSERT_TRUE(game.open()) << game.err();
  ASSERT_EQ(game.run(std::string(kMenu) + R"(
{"call": "UImanager.onTask"}
{"wait": 6}
)"),
            0)
      << game.err();
  // Two maps are needed because each catches a different mistake: faceOf finds one name with two
  // faces, nameOf finds one face under two names.
  std::map<std::string, std::string> faceOf;  // name -> the backdrop colour, as text
  std::map<std::string, std::string> nameOf;  // and back
  int cards = 0;
  for (const auto& owned : game.world().objects()) {
    const eng::Object& card = *owned;
    // Destroyed objects can still be in the world's list, so they are skipped before anything is
    // counted or compared.
    if (card.isDestroyed() || card.name() != "TaskBoss") continue;
    const eng::Object* name = card.find("_Name");
    const eng::Object* backdrop = card.find("_Avatar/Backdrop");
    ASSERT_TRUE(name && backdrop);
    const glm::vec4 c = backdrop->get<eng::Image>()->color;
    // The colour becomes text so that it can serve as a map key, since glm::vec4 has no ordering.
    // Alpha is left out, so two faces that differ only in opacity count as the same.
    const std::string face =
        std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    const std::string who = name->get<eng::Text>()->text;
    ++cards;
    if (faceOf.count(who)) {
      EXPECT_EQ(faceOf[who], face) << who << " has one face";
    }
    if (nameOf.count(face)) {
      EXPECT_EQ(nameOf[face], who) << "one face, one name";
    }
    faceOf[who] = face;
    nameOf[face] = who;
  }
  // Without this count the test would pass with no card found at all, as the checks in the loop
  // would never run.
  EXPECT_EQ(cards, 5);
}

}  // namespace
