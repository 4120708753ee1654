// The wallet and the coins of a stage, through the real game.
#include "game/services/wallet.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/economy/wallet_labels.h"
#include "game/services/game_save_data.h"
#include "game/services/ui_manager.h"
#include "support/game_fixture.h"
#include "support/game_world.h"
#include "support/menu_script.h"

namespace {

// The pop-up names the amount asked for, not the gap: 101 against a balance of 100 reads 101. In
// the third row the 50 coins are there but the 20 gems are not, and the coins stay at 100. When
// both are short, coins are named.
TEST(WalletTest, ChangesAreAllOrNothingAndAShortBalanceSaysWhatWasAsked) {
  struct Case {
    int coin, gem;     // starting balances
    std::string call;  // the wallet change, as a test operation
    int wantCoin, wantGem;
    nlohmann::json popup;
  };
  const Case cases[] = {
      {100, 0, "Wallet.Spend100Coins", 0, 0, nullptr},
      {100, 0, "Wallet.Spend101Coins", 100, 0, "金币不够，本次需要:\n101"},
      {100, 10, "Wallet.Spend50Coins20Gems", 100, 10, "龙晶不够，本次需要:\n20"},
      {10, 10, "Wallet.Spend50Coins20Gems", 10, 10, "金币不够，本次需要:\n50"},
  };
  for (const Case& c : cases) {
    TempDir data;
    auto r = runScript("{\"pref\": {\"coin\": " + std::to_string(c.coin) +
                           ", \"gem\": " + std::to_string(c.gem) + "}}\n" + kMenuOverFirstStage +
                           "\n{\"call\": \"" + c.call + "\"}\n{\"dump\": true}\n",
                       testOptions(data.path()));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.last()["prefs"]["coin"], c.wantCoin) << c.call;
    EXPECT_EQ(r.last()["prefs"]["gem"], c.wantGem) << c.call;
    EXPECT_EQ(r.last()["popup"], c.popup) << c.call;
  }
}

// The shortage opens a chain that has to be followed in order: pop-up, interstitial, then the
// offer and its video, whose 50 gems fly to the counter. The script itself waits for 10 + 50 = 60,
// so no assertion below repeats that sum.
TEST(WalletTest, AGemShortageOffersGemsForAVideoAfterItsPopUp) {
  TempDir data;
  auto r = runScript(R"({"pref": {"coin": 100, "gem": 10}})"
                     "\n" +
                         std::string(kMenuOverFirstStage) + R"(
{"call": "Wallet.Spend50Coins20Gems"}
{"click": "PopupOk"}
{"until": {"ads": {"interstitials": 1}}, "timeout": 2}
{"wait": 0.1}
{"click": "AdInterClose"}
{"host": {"video_ready": true, "video_result": "1"}}
{"click": "Btn_AddGem"}
{"until": {"flights": {"gems": 50}}, "timeout": 6}
{"dump": true}
{"until": {"prefs": {"gem": 60}, "flights": {"gems": 0}}, "timeout": 4}
{"click": "Btn_NoGem"}
{"dump": true}
)",
                     testOptions(data.path()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.dumps[0]["prefs"]["gem"], 10) << "the gems fly to the counter before they count";
  EXPECT_EQ(r.last()["prefs"]["coin"], 100);
}

// The first dump is taken once the guard is down and the second 0.6 s later, which separates the
// payment from its show: the 5 coins are in the balance before the chime plays.
TEST(WalletTest, AKilledGuardPaysFiveAndTheMenuShowsTheBalance) {
  TempDir data;
  auto r = runScript(std::string(kMenuOverFirstStage) + R"(
{"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"walk_to": "Guard_2", "radius": 2.5, "timeout": 10}
{"until": {"guards": [{"name": "Guard_2", "alive": false}]}, "timeout": 3}
{"dump": true}
{"wait": 0.6}
{"dump": true}
)",
                     testOptions(data.path()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.dumps[0]["prefs"]["coin"], 5) << "credited as the guard falls";
  EXPECT_NE(r.dumps[1]["sounds_playing"].dump().find("money_pickup_2_L"), std::string::npos)
      << "the chime as the coins turn to the player";
}

// The wallet's own arithmetic, below the pop-ups: what each change stores and says.
TEST(WalletTest, AChangeIsStoredRefusedOrHeldAtTheTopOfTheRange) {
  struct Case {
    int coin, gem;        // starting balances
    int addCoin, addGem;  // the change
    WalletResult want;
    int wantCoin, wantGem;
  };
  // INT32_MAX - 1 plus 10 stops at INT32_MAX and still counts as stored. INT32_MAX plus INT32_MAX
  // does not fit in 32 bits, so the limit can't be applied to a plain int sum. INT32_MAX plus
  // INT32_MIN is -1, one coin short, and INT32_MIN can't be negated in an int either.
  const Case cases[] = {
      {100, 5, -100, -5, WalletResult::Stored, 0, 0},
      {100, 5, -101, 0, WalletResult::NoCoins, 100, 5},
      {100, 5, 0, -6, WalletResult::NoGems, 100, 5},
      {0, 0, -1, -1, WalletResult::NoCoins, 0, 0},  // coins are asked about first
      {INT32_MAX - 1, 0, 10, 0, WalletResult::Stored, INT32_MAX, 0},
      {0, INT32_MAX, 0, INT32_MAX, WalletResult::Stored, 0, INT32_MAX},
      {INT32_MAX, 3, INT32_MIN, 0, WalletResult::NoCoins, INT32_MAX, 3},
  };
  for (const Case& c : cases) {
    GameWorld game;
    // With an argument GameCoin sets the balance and reports success; without one it reads the
    // balance.
    ASSERT_TRUE(GameSaveData::GameCoin(c.coin));
    ASSERT_TRUE(GameSaveData::GameGem(c.gem));
    EXPECT_EQ(Wallet::Name(Wallet::Change(c.addCoin, c.addGem)), Wallet::Name(c.want))
        << c.coin << "+" << c.addCoin << ", " << c.gem << "+" << c.addGem;
    EXPECT_EQ(GameSaveData::GameCoin(), c.wantCoin);
    EXPECT_EQ(GameSaveData::GameGem(), c.wantGem);
  }
}

TEST(WalletTest, AChangeTheStoreDidNotKeepSaysSoAndChangesNothing) {
  GameWorld game;
  ASSERT_TRUE(GameSaveData::GameCoin(40));
  // No store to keep the change: the sums are fine but nothing is stored.
  game.run().store = nullptr;
  EXPECT_EQ(Wallet::Name(UImanager::AddCoinOrGem(10, 0)), Wallet::Name(WalletResult::NotStored));
  game.run().store = &game.store();
  EXPECT_EQ(GameSaveData::GameCoin(), 40);
  // Refused means a balance that is too short, not a failed write, so a caller has to ask about
  // NotStored separately.
  EXPECT_FALSE(Wallet::Refused(WalletResult::NotStored));
  EXPECT_TRUE(Wallet::Refused(WalletResult::NoGems));
}

// A balance label that appears (the lottery's, the chest's) shows the balance at once,
// not whatever its layout file says until the next change of the wallet.
TEST(WalletTest, ABalanceLabelShowsTheBalanceAsItAppears) {
  GameWorld game;
  GameSaveData::GameCoin(900);
  GameSaveData::GameGem(40);
  // Wired while hidden, as the screens wire theirs, then shown.
  eng::Object& coin = eng::createUiObject(game.world(), "Coin", nullptr);
  // Hidden before the label is added, so that it first appears at setActive(true) below, when
  // coinValue is already set.
  coin.setActive(false);
  eng::Text& coins = coin.add<eng::Text>("0", 50.0f);
  coin.add<CoinShow>().coinValue = &coins;
  eng::Object& gem = eng::createUiObject(game.world(), "Gem", nullptr);
  gem.setActive(false);
  eng::Text& gems = gem.add<eng::Text>("0", 50.0f);
  gem.add<CoinShow>().coinValue = &gems;
  coin.setActive(true);
  gem.setActive(true);
  game.step();
  EXPECT_EQ(coins.text, "900");
  EXPECT_EQ(gems.text, "40") << "a label named Gem shows the gems";

  // Appearing a second time must read the balance anew; a label filled in the first time alone
  // would still say 900.
  coin.setActive(false);
  GameSaveData::GameCoin(12);  // changed while hidden, with no notification heard
  coin.setActive(true);
  game.step();
  EXPECT_EQ(coins.text, "12");
}

}  // namespace
