// The HUD's part in a guard's death, on a small world with real guards: once per guard,
// and heard by one HUD only while HUDs are rebuilt.
#include <gtest/gtest.h>

#include "../combat/combat_fixture.h"
#include "game/hud/game_ui_control.h"
#include "game/opponents/enemy_control.h"
#include "game/services/events.h"
#include "game/services/object_names.h"

namespace {

class GuardDeathStepTest : public CombatWorld {
 protected:
  // Makes a HUD under the given name and sets its enemyCont by hand to the world's Enemys object.
  // A second call adds another HUD beside the first, which the rebuild test below depends on.
  GameUiControl& hud(const char* name) {
    GameUiControl& h = world.createObject(name).add<GameUiControl>();
    h.enemyCont = world.findObject(object_names::kEnemys);
    return h;
  }
};

TEST_F(GuardDeathStepTest, EachGuardLowersTheCountOnceOnItsFirstDeath) {
  eng::Object& a = guard("Dagger", {0, 0, 4});
  eng::Object& b = guard("Dagger", {3, 0, 4});
  GameUiControl& h = hud("GameHud");
  // These frames must pass before Game(), because the count is taken from the guards already moved
  // under Enemys.
  step(2);
  h.Game();
  ASSERT_EQ(h.E_coun, 2) << "both guards moved under Enemys";
  EnemyControl* first = a.get<EnemyControl>();
  first->ShowHaemal(100);
  step(2);
  EXPECT_EQ(h.E_coun, 1);
  first->ShowHaemal(100);
  step(2);
  EXPECT_EQ(h.E_coun, 1) << "a dead guard hit again does not count twice";
  b.get<EnemyControl>()->ShowHaemal(100);
  step(2);
  EXPECT_EQ(h.E_coun, 0);
  h.Game();
  EXPECT_EQ(h.E_coun, 0) << "entering again does not count the dead";
  h.Rect();
  EXPECT_EQ(h.E_coun, -1) << "a map reset forgets the count";
}

// A death the count did not include (a guard that came after the count, or any death
// after a map reset) never takes the count below zero, nor the no-count mark below -1.
TEST_F(GuardDeathStepTest, TheCountNeverGoesBelowZeroOnADeathAfterAllClearOrAMapReset) {
  eng::Object& counted = guard("Dagger", {0, 0, 4});
  GameUiControl& h = hud("GameHud");
  step(2);
  h.Game();
  ASSERT_EQ(h.E_coun, 1);
  eng::Object& late = guard("Dagger", {3, 0, 4});  // after the count was taken
  eng::Object& later = guard("Dagger", {-3, 0, 4});
  step(2);
  counted.get<EnemyControl>()->ShowHaemal(100);
  step(2);
  ASSERT_EQ(h.E_coun, 0) << "all clear";
  late.get<EnemyControl>()->ShowHaemal(100);
  step(2);
  EXPECT_EQ(h.E_coun, 0) << "a death after all clear";
  h.Rect();
  later.get<EnemyControl>()->ShowHaemal(100);
  step(2);
  EXPECT_EQ(h.E_coun, -1) << "a death after a map reset leaves the count untaken";
  h.Game();
  EXPECT_EQ(h.E_coun, 0) << "the next count finds no live guard";
}

TEST_F(GuardDeathStepTest, ARebuiltHudHearsTheDeathsAloneAndTheLastHudTakesItsEarAway) {
  Events& events = Events::Current();
  const std::size_t before = events.subscribers<GuardDied>();
  eng::Object& g = guard("Dagger", {0, 0, 4});
  GameUiControl& old = hud("OldHud");
  EXPECT_EQ(events.subscribers<GuardDied>(), before + 1);
  // The new HUD arrives before the old one's destruction takes effect.
  GameUiControl& fresh = hud("NewHud");
  world.destroy(old.object());
  EXPECT_EQ(events.subscribers<GuardDied>(), before + 1)
      << "the old HUD, marked for destruction, hears no more";
  step(2);
  EXPECT_EQ(events.subscribers<GuardDied>(), before + 1) << "one ear, not none and not two";
  fresh.Game();
  ASSERT_EQ(fresh.E_coun, 1);
  g.get<EnemyControl>()->ShowHaemal(100);
  step(2);
  EXPECT_EQ(fresh.E_coun, 0);
  world.destroy(fresh.object());
  step(1);
  EXPECT_EQ(events.subscribers<GuardDied>(), before);
}

}  // namespace
