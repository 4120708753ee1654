/*
 * Checks the static accessors of GameSaveData against the preference store behind them. Called
 * without an argument they read, with one they write. The fixture tests work inside one process
 * and look at the raw keys, some of which differ from the accessor names, such as SenceNum for
 * Secen. The last test instead starts the game twice on one data directory to show that values
 * outlast a run.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "game/services/game_save_data.h"
#include "support/game_fixture.h"
#include "support/game_world.h"

namespace {

class SavedProgressTest : public ::testing::Test {
 protected:
  // Must stay declared before store, whose initialiser calls game.store().
  GameWorld game;
  eng::PrefStore* store = &game.store();
};

TEST_F(SavedProgressTest, FreshDeviceDefaults) {
  EXPECT_EQ(GameSaveData::GameCoin(), 0);
  EXPECT_EQ(GameSaveData::GameGem(), 0);
  EXPECT_EQ(GameSaveData::GameRoleData(), "");
  EXPECT_FALSE(GameSaveData::ShockStat());
  EXPECT_TRUE(GameSaveData::MusicStat());
  EXPECT_EQ(GameSaveData::SelectSkin(), 0);
  EXPECT_EQ(GameSaveData::Secen(), 0);
  EXPECT_EQ(GameSaveData::Level(), 0);
}

// Only exactly 1 counts as on, unlike the usual C++ conversion: 2 and -1 both read false.
TEST_F(SavedProgressTest, SwitchesReadTrueOnlyForAStoredOne) {
  struct Case {
    int stored;
    bool reads;
  };
  for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
    store->setInt("MusicStat", c.stored);
    store->setInt("ShockStat", c.stored);
    EXPECT_EQ(GameSaveData::MusicStat(), c.reads) << c.stored;
    EXPECT_EQ(GameSaveData::ShockStat(), c.reads) << c.stored;
  }
  GameSaveData::MusicStat(false);
  // The fallback 7 is a value the switches never write, so a missing key cannot pass for a stored
  // 0 or 1.
  EXPECT_EQ(store->getInt("MusicStat", 7), 0);
  GameSaveData::ShockStat(true);
  EXPECT_EQ(store->getInt("ShockStat", 7), 1);
}

TEST_F(SavedProgressTest, ValuesAreStoredUnchangedUnderTheirKeys) {
  GameSaveData::GameCoin(-25);
  GameSaveData::GameGem(7);
  GameSaveData::SelectSkin(3);
  GameSaveData::Secen(2);
  GameSaveData::Level(4);
  GameSaveData::GameRoleData("0,1;2,5");
  EXPECT_EQ(store->getInt("coin", 0), -25);
  EXPECT_EQ(store->getInt("gem", 0), 7);
  EXPECT_EQ(store->getInt("SkinNum", 0), 3);
  EXPECT_EQ(store->getInt("SenceNum", 0), 2);
  EXPECT_EQ(store->getInt("LevelNum", 0), 4);
  EXPECT_EQ(store->getString("RoleData", ""), "0,1;2,5");
  EXPECT_EQ(GameSaveData::GameCoin(), -25) << "no range check";
}

// The second script sets nothing, so its values can only come from what the first run saved.
// MusicStat is set to false because a fresh device reads true, which would hide a lost value.
TEST(SavedProgressRunTest, ACoinSetInOneRunIsReadBackInTheNext) {
  TempDir data;
  auto first = runScript(
      "{\"pref\": {\"coin\": 1234, \"MusicStat\": false}}\n{\"wait\": 0.1}\n{\"dump\": true}\n",
      testOptions(data.path()));
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.last()["prefs"]["coin"], 1234);
  auto second = runScript("{\"wait\": 0.1}\n{\"dump\": true}\n", testOptions(data.path()));
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(second.last()["prefs"]["coin"], 1234);
  EXPECT_EQ(second.last()["prefs"]["MusicStat"], false);
}

}  // namespace
