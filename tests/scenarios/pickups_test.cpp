// The pickups of a stage through the real game, headless: a coin box pays exactly 10
// whatever the stage, a burst coin is collected into sparks and removed 3 s later, and a
// homing coin flies to the hero and vanishes with its chime. Stage coins credit nothing.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/store/pref_store.h"
#include "game/economy/coin.h"
#include "game/economy/coin_move_control.h"
#include "support/game_fixture.h"

namespace {

constexpr const char* kIntoPlay = R"({"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"until": {"GStat": "OnGame"}, "timeout": 2}
)";

std::string menuOver(const std::string& stage) {
  return R"({"until": {"GStat": "OnMenu", "screens": ["Menu"], "stage": ")" + stage +
         "\"}, \"timeout\": 10}\n";
}

// The gem stage that used to author 12 coins per box: its boxes pay 10 like every box.
TEST(PickupsTest, TouchingACoinBoxCreditsExactlyTen) {
  TestContent content({}, {{"Level_10_G"}});
  TempDir data;
  auto r = runScript(menuOver("Level_10_G") + kIntoPlay + R"({"dump": true}
{"walk_to": "CoinBox_4", "radius": 0.3, "timeout": 10}
{"wait": 0.2}
{"dump": true}
{"wait": 3.5}
{"dump": true}
)",
                     content.options(data.path()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const int before = r.dumps[0]["prefs"]["coin"];
  EXPECT_EQ(r.dumps[1]["prefs"]["coin"].get<int>() - before, 10) << "credited at the touch";
  EXPECT_EQ(r.dumps[2]["prefs"]["coin"].get<int>() - before, 10) << "and only once";
}

class StageCoinsTest : public ::testing::Test {
 protected:
  StageCoinsTest()
      : game_({{"Test_Coins_O", walledRoom("Test_Coins_O", 12, 8, R"([
                   {"template": "spawn_point", "name": "SpawnPoint", "position": [2, 0, 4]},
                   {"template": "burst_coin", "name": "Burst", "position": [6, 0, 4]},
                   {"template": "homing_coin", "name": "Homing", "position": [9, 0, 6]},
                   {"template": "coin", "name": "Still", "position": [9, 0, 2]},
                   {"template": "exit_lift", "name": "ExitLift", "position": [10.5, 0, 6.5]}])")}},
              {{"Test_Coins_O", "Level_03_S"}}) {}

  void SetUp() override { ASSERT_TRUE(game_.open()) << game_.err(); }
  int coins() {
    game_.app().activate();
    return game_.app().prefs().getInt("coin", 0);
  }
  eng::Object* find(const char* name) { return game_.world().findObject(name); }

  LiveGame game_;
};

// Collect hides the look and the pickup volume, plays the sparks, credits nothing, and
// the coin is gone 3 s later.
TEST_F(StageCoinsTest, ABurstCoinIsCollectedIntoSparksAndRemovedThreeSecondsLater) {
  ASSERT_EQ(game_.run(menuOver("Test_Coins_O") + kIntoPlay), 0) << game_.err();
  const int before = coins();
  eng::Object* o = find("Burst");
  ASSERT_NE(o, nullptr);
  Coin* coin = o->get<Coin>();
  ASSERT_NE(coin, nullptr);
  ASSERT_NE(coin->renderer.get(), nullptr);
  ASSERT_NE(coin->collider.get(), nullptr);
  ASSERT_NE(coin->explodeParticles.get(), nullptr);
  EXPECT_TRUE(coin->renderer->enabled());
  EXPECT_FALSE(coin->explodeParticles->isPlaying());

  ASSERT_EQ(game_.run(R"({"walk_to": "Burst", "radius": 0.3, "timeout": 6})"), 0) << game_.err();
  ASSERT_EQ(game_.run(R"({"wait": 0.1})"), 0);
  o = find("Burst");
  ASSERT_NE(o, nullptr) << "still there while its sparks fly";
  coin = o->get<Coin>();
  EXPECT_TRUE(coin->collected());
  EXPECT_FALSE(coin->renderer->enabled());
  EXPECT_FALSE(coin->collider->enabled());
  EXPECT_TRUE(coin->explodeParticles->isAlive());
  EXPECT_EQ(coins(), before) << "a stage coin credits nothing";

  ASSERT_EQ(game_.run(R"({"wait": 2.5})"), 0);
  EXPECT_NE(find("Burst"), nullptr) << "not before 3 s";
  ASSERT_EQ(game_.run(R"({"wait": 0.6})"), 0);
  EXPECT_EQ(find("Burst"), nullptr) << "destroyed 3 s after collection";
  EXPECT_EQ(coins(), before);
}

// A homing coin comes to the hero of itself, from the moment its stage stands behind the
// menu, and vanishes on touch with its chime; a coin without the flag spins where it was
// placed. Neither credits anything.
TEST_F(StageCoinsTest, AHomingCoinFliesToTheHeroAndVanishesAPlainOneStays) {
  ASSERT_EQ(game_.run(menuOver("Test_Coins_O") + R"({"wait": 1.5})"), 0) << game_.err();
  eng::Object* homing = nullptr;
  for (const auto& o : game_.world().objects()) {
    if (o->name() == "Homing" && !o->isDestroyed()) homing = o.get();
  }
  eng::Object* still = find("Still");
  ASSERT_NE(homing, nullptr);
  ASSERT_NE(still, nullptr);
  ASSERT_TRUE(homing->get<coinMoveControl>()->ismove);
  ASSERT_FALSE(still->get<coinMoveControl>()->ismove);
  EXPECT_FALSE(homing->activeSelf()) << "taken by the hero";
  EXPECT_FALSE(homing->get<coinMoveControl>()->enabled());
  EXPECT_LT(homing->transform().position().x, 5.0f) << "it came to the hero at x = 2";
  EXPECT_TRUE(still->activeSelf());
  EXPECT_NEAR(still->transform().position().x, 9.0f, 1e-4f);
  EXPECT_NEAR(still->transform().position().z, 2.0f, 1e-4f);
  EXPECT_EQ(coins(), 0) << "a stage coin credits nothing";
}

}  // namespace
