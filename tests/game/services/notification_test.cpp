/*
 * Checks how a list of owned callbacks behaves when it is changed during a raise or loses an
 * owner, and how UImanager orders its notifications and screens around a state change. The list
 * tests need a world only to supply components as owners, and they raise directly. The UImanager
 * tests make their world current before adding the manager, then read the outcome through its
 * static state.
 */
#include "game/services/notification.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/services/ui_manager.h"

namespace {

// Empty on purpose: it only gives a callback an owner that lives and dies with its object.
struct Sub : eng::Component {};

TEST(NotificationTest, RaiseWalksTheListAsItStoodAndDuplicatesRunTwice) {
  eng::World world;
  Sub& a = world.createObject("a").add<Sub>();
  Sub& b = world.createObject("b").add<Sub>();
  Notification n;
  std::vector<std::string> calls;
  n.add(&a, "A", [&] {
    calls.push_back("A");
    n.remove(&b, "B");  // removal during a raise: later raises only
    n.add(&a, "Late", [&] { calls.push_back("Late"); });
  });
  n.add(&b, "B", [&] { calls.push_back("B"); });
  n.add(&b, "B", [&] { calls.push_back("B2"); });
  n.raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "B2"}));
  calls.clear();
  // A must go before the second raise, or it would run again, remove the remaining B and add
  // another Late.
  n.remove(&a, "A");
  n.raise();
  // The last occurrence of B was removed, the first stays.
  EXPECT_EQ(calls, (std::vector<std::string>{"B", "Late"}));
}

// Nothing removes the entry by hand, so raise itself has to pass over it once the owner is gone.
TEST(NotificationTest, CallbacksOfDestroyedOwnersAreSkipped) {
  eng::World world;
  eng::Object& o = world.createObject("gone");
  Sub& s = o.add<Sub>();
  Notification n;
  int calls = 0;
  n.add(&s, "F", [&] { ++calls; });
  world.destroy(o);
  world.step(1.0f / 60);
  n.raise();
  EXPECT_EQ(calls, 0);
}

// Each callback records the state at the moment it runs, so one string shows both the order and
// the timing: UPCoin still sees OnMenu, DelGame already sees OnGame.
TEST(UImanagerTest, UPCoinRunsBeforeTheStateChangesAndTheScreenNotificationAfter) {
  eng::World world;
  world.makeCurrent();
  UImanager& ui = world.createObject("UImanager").add<UImanager>();
  Sub& s = world.createObject("s").add<Sub>();
  std::vector<std::string> seen;
  UImanager::UPCoin().add(&s, "coin", [&] {
    seen.push_back(std::string("UPCoin:") + UImanager::StatName(UImanager::GStat()));
  });
  UImanager::DelGame().add(&s, "game", [&] {
    seen.push_back(std::string("DelGame:") + UImanager::StatName(UImanager::GStat()));
  });
  ui.onGame();
  EXPECT_EQ(seen, (std::vector<std::string>{"UPCoin:OnMenu", "DelGame:OnGame"}));
}

TEST(UImanagerTest, AStateWithoutARecordHidesEveryScreen) {
  eng::World world;
  world.makeCurrent();
  UImanager& ui = world.createObject("UImanager").add<UImanager>();
  eng::CanvasGroup& menu = world.createObject("menu").add<eng::CanvasGroup>();
  eng::CanvasGroup& game = world.createObject("game").add<eng::CanvasGroup>();
  // OnLucky is left out of the records, so no group matches it; the state must change all the
  // same.
  ui.staicCanvas = {{UImanager::GameStat::OnMenu, &menu}, {UImanager::GameStat::OnGame, &game}};
  ui.CanvasControl(UImanager::GameStat::OnLucky);
  for (eng::CanvasGroup* g : {&menu, &game}) {
    EXPECT_EQ(g->alpha, 0.0f);
    EXPECT_FALSE(g->interactable);
    EXPECT_FALSE(g->blocksRaycasts);
  }
  EXPECT_EQ(UImanager::GStat(), UImanager::GameStat::OnLucky);
}

}  // namespace
