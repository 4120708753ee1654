// The run's event channel: who hears an event, in which order, and for how long.
#include "game/services/events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_world.h"

namespace {

// Carries no state or behaviour; it is there only because a subscription needs a component as its
// owner.
struct Ear : eng::Component {};

class EventsTest : public ::testing::Test {
 protected:
  // Every call makes a separate object, so destroying one ear leaves the others and their
  // subscriptions alone.
  Ear& ear(const char* name) { return game.world().createObject(name).add<Ear>(); }
  GameWorld game;
  std::vector<std::string> heard;
};

TEST_F(EventsTest, SubscribersHearTheirOwnEventInTheOrderTheySubscribed) {
  Events& events = Events::Current();
  Ear& a = ear("A");
  Ear& b = ear("B");
  // B subscribes first though A was created first, so the expected "b", "a" can only come from
  // subscription order.
  events.on<StageFinished>(b, [&](const StageFinished&) { heard.push_back("b"); });
  events.on<StageFinished>(a, [&](const StageFinished&) { heard.push_back("a"); });
  events.on<GuardDied>(a, [&](const GuardDied& d) {
    heard.push_back("died at " + std::to_string(static_cast<int>(d.position.x)));
  });
  // The returned count is the number of handlers that ran: two here, one for GuardDied, none for
  // LotteryOpened.
  EXPECT_EQ(events.emit(StageFinished{}), 2u);
  EXPECT_EQ(events.emit(GuardDied{nullptr, {7.0f, 0.0f, 0.0f}}), 1u);
  EXPECT_EQ(events.emit(LotteryOpened{}), 0u) << "nobody asked for it";
  EXPECT_EQ(heard, (std::vector<std::string>{"b", "a", "died at 7"}));
}

TEST_F(EventsTest, ASubscriptionEndsWithItsOwnerOrTheOwnersObject) {
  Events& events = Events::Current();
  Ear& kept = ear("Kept");
  Ear& gone = ear("Gone");
  Ear& objectGone = ear("ObjectGone");
  for (Ear* e : {&kept, &gone, &objectGone}) {
    // Copied into the handler by value, since the handler runs after this loop's locals are gone.
    const std::string name = e->object().name();
    events.on<LotteryClosed>(*e, [this, name](const LotteryClosed&) { heard.push_back(name); });
  }
  // Removes the component alone, while its object lives on; the next line takes the other route
  // and destroys the whole object.
  game.world().destroy(gone);
  game.world().destroy(objectGone.object());
  // Marked for destruction is enough: the end of the frame has not come yet.
  EXPECT_EQ(events.emit(LotteryClosed{}), 1u);
  EXPECT_EQ(heard, (std::vector<std::string>{"Kept"}));
  game.step();
  EXPECT_EQ(events.subscribers<LotteryClosed>(), 1u);
}

TEST_F(EventsTest, ASubscriberAddedDuringAnEmitHearsOnlyTheNextOne) {
  Events& events = Events::Current();
  Ear& first = ear("First");
  Ear& late = ear("Late");
  events.on<LotteryOpened>(first, [&](const LotteryOpened&) {
    heard.push_back("first");
    // True only in the first emit: in the second, "first" is pushed before this check and the size
    // is already 2, so the late ear subscribes once.
    if (heard.size() == 1) {
      events.on<LotteryOpened>(late, [&](const LotteryOpened&) { heard.push_back("late"); });
    }
  });
  events.emit(LotteryOpened{});
  EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
  events.emit(LotteryOpened{});
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "first", "late"}));
}

TEST_F(EventsTest, EachRunHasItsOwnChannel) {
  Events& mine = Events::Current();
  mine.on<StageFinished>(ear("Mine"), [&](const StageFinished&) { heard.push_back("mine"); });
  {
    GameWorld other;  // another game in the same process, made current
    EXPECT_NE(&Events::Current(), &mine);
    Events::Current().emit(StageFinished{});
    EXPECT_TRUE(heard.empty());
  }
  // The inner world was the current one and is now destroyed, so the outer world must be made
  // current before Events::Current() is used again.
  game.world().makeCurrent();
  Events::Current().emit(StageFinished{});
  EXPECT_EQ(heard, (std::vector<std::string>{"mine"}));
}

}  // namespace
