/*
 * Arms a bare shooter with one weapon, calls Attack with a target, a harm, a completion callback
 * and a bolt count, then steps the world by hand and looks at bolts, health and callback. A
 * crossbow volley sends out bolts that fly on their own and end in a pool later shots draw from;
 * dagger hits land after a delay, sword hits inside the call. Waits are set a frame or so either
 * side of a due time, at 60 frames a second, so a changed delay fails a test.
 */
#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "engine/core/scheduler.h"
#include "engine/core/sequence_frames.h"
#include "game/combat/bullets_control.h"
#include "game/combat/projectiles.h"
#include "game/combat/weapon_control.h"
#include "game/combat/weapon_kinds.h"
#include "game/opponents/boss_control.h"
#include "game/opponents/enemy_control.h"
#include "game/player/haemal_control.h"
#include "game/player/player_builder.h"
#include "game/player/player_control.h"
#include "game/services/events.h"

namespace {

// Weapon types count from 1. A type added to the count is reached here without an edit and has to
// give 1.
TEST(WeaponControlTest, OnlyTheCrossbowAnimatesTheRangedStance) {
  for (int t = 1; t <= kWeaponTypeCount; ++t) {
    const auto type = static_cast<WeaponType>(t);
    EXPECT_EQ(WeaponControl::Animat(type), type == WeaponType::Crossbow ? 0 : 1)
        << WeaponTypeName(type);
  }
}

class WeaponsTest : public CombatWorld {
 protected:
  // A shooter with one weapon of `type` at the origin on the "Enemy" layer.
  WeaponControl& shooter(WeaponType type, const char* bolt = "bolt", int layer = 2) {
    eng::Object& o = world.createObject("Shooter");
    o.setLayer(layer);
    WeaponControl& w = o.add<WeaponControl>();
    eng::Object& weapon = world.createObject("Weapon", &o);
    weapon.setLayer(layer);
    AddWeaponKind(weapon, type, bolt);
    // Attack looks the current type up among these bindings, so setting WeaponType to another type
    // leaves the shooter without a weapon.
    w.Weapons.push_back({type, &weapon});
    w.WeaponType = type;
    return w;
  }
  // Bolts put away in the pool are not in this list, so an empty result can mean spent rather than
  // destroyed.
  std::vector<BulletsControl*> bolts() { return world.findComponents<BulletsControl>(); }
};

TEST_F(WeaponsTest, AVolleyIsAFanAroundTheAimAndTheAttackCompletesAfterPointSevenSeconds) {
  struct Case {
    int n;
    std::vector<glm::vec3> aims;  // relative to the target raised by 0.5
  };
  const Case cases[] = {
      {0, {}},
      {1, {{0, 0, 0}}},
      {3, {{0, 0, 0}, {-2, 0, -1}, {2, 0, -1}}},
      {4, {{0, 0, 0}, {-2, 0, -1}, {2, 0, -1}, {0, 0, 0}}},
  };
  for (const Case& c : cases) {
    WeaponControl& w = shooter(WeaponType::Crossbow);
    eng::Object& target = world.createObject("Target");
    target.transform().setPosition({0, 0, 7});
    int completed = 0;
    w.Attack(
        &target, 10, [&] { ++completed; }, c.n);
    ASSERT_EQ(bolts().size(), c.aims.size()) << "n = " << c.n << ": a volley leaves at once";
    for (std::size_t j = 0; j < c.aims.size(); ++j) {
      BulletsControl* b = bolts()[j];
      EXPECT_EQ(b->harm, 10);
      EXPECT_EQ(b->transLayer, 2) << "the shooter's layer, not the bolt's";
      EXPECT_EQ(b->object().layer(), 1) << "bolts fly on the Bullets layer";
      // dir is the whole way from the spawn point to the aim, not a unit vector: (0, -0.5, 7) for
      // the middle bolt, which added to (0, 1, 0) gives (0, 0.5, 7).
      const glm::vec3 aim = glm::vec3(0, 1, 0) + b->dir;  // spawned at height 1
      const glm::vec3 want = glm::vec3(0, 0.5f, 7) + c.aims[j];
      EXPECT_NEAR(glm::distance(aim, want), 0.0f, 1e-4f) << "n = " << c.n << " j = " << j;
    }
    // 0.7 s is 42 frames: after 41 the callback must not have run, after 43 it must have run once,
    // even for a volley of no bolts.
    step(41);
    EXPECT_EQ(completed, 0) << "n = " << c.n;
    step(2);
    EXPECT_EQ(completed, 1) << "n = " << c.n << ": 0.2 s after the volley and 0.5 s more";
    for (auto* b : bolts()) world.destroy(b->object());
    world.destroy(w.object());
    world.destroy(target);
    step(1);
  }
}

// Speed follows from distance: 7 m in 0.2 s is 35 m/s, so a nearer target means a slower bolt. One
// frame covers about 0.58 m, so the 0.15 m tolerance is tighter than a single frame's flight.
TEST_F(WeaponsTest, ABoltCrossesTheDistanceToItsAimInAFifthOfASecondThenKeepsGoing) {
  WeaponControl& w = shooter(WeaponType::Crossbow);
  eng::Object& target = world.createObject("Target");
  target.transform().setPosition({0, 0, 7});
  w.Attack(&target, 10, {}, 1);
  ASSERT_EQ(bolts().size(), 1u);
  eng::Object& bolt = bolts()[0]->object();
  seconds(0.2f);
  EXPECT_NEAR(bolt.transform().position().z, 7.0f, 0.15f);
  EXPECT_NEAR(bolt.transform().position().y, 1.0f, 1e-4f) << "bolts fly level";
  seconds(0.2f);
  EXPECT_NEAR(bolt.transform().position().z, 14.0f, 0.3f);
}

TEST_F(WeaponsTest, SpentBoltsAreHandedOutAgainAndAMissIsPutAwayFarOff) {
  WeaponControl& w = shooter(WeaponType::Crossbow);
  eng::Object& target = world.createObject("Target");
  target.transform().setPosition({0, 0, 10});  // 10 m at 5 aims a second: 50 m/s
  w.Attack(&target, 10, {}, 1);
  ASSERT_EQ(bolts().size(), 1u);
  eng::Object* first = &bolts()[0]->object();
  // The target is a bare object with nothing to hit, so the bolt passes it at 10 m. The two waits
  // bracket the limit: 2.9 s at 50 m/s is 145 m, 3.1 s is 155 m.
  seconds(2.9f);
  EXPECT_EQ(bolts().size(), 1u) << "145 m flown";
  seconds(0.2f);
  EXPECT_TRUE(bolts().empty()) << "past 150 m without a hit it is put away";
  EXPECT_EQ(Projectiles::Pooled(), 1u);
  // What the last flight left in the bolt has to be set again: its harm goes from 10 to 7 and its
  // position from some 150 m away back to 0.
  w.Attack(&target, 7, {}, 1);
  ASSERT_EQ(bolts().size(), 1u);
  EXPECT_EQ(&bolts()[0]->object(), first) << "the next shot takes it again";
  EXPECT_EQ(bolts()[0]->harm, 7);
  EXPECT_NEAR(bolts()[0]->transform().position().z, 0.0f, 1e-4f)
      << "from the shooter, not where it stopped";
  EXPECT_EQ(Projectiles::Pooled(), 0u);
}

// Each volley runs in a sequence whose frame the weapon's world recycles: a volley cut
// short leaves nothing behind for the next one made in its frame.
TEST_F(WeaponsTest, AVolleyInARecycledFrameFiresAndEndsOnlyAsItself) {
  WeaponControl& w = shooter(WeaponType::Crossbow);
  eng::Object& target = world.createObject("Target");
  target.transform().setPosition({0, 0, 7});
  int first = 0, second = 0;
  w.Attack(
      &target, 10, [&] { ++first; }, 1);
  // 20 frames are 0.33 s, past the first 0.2 s and inside the 0.5 s that follow, so the callback
  // is still owed.
  step(20);  // in the volley's wait
  eng::Object& bow = *w.Weapons[0].Weapon.get();
  bow.setActive(false);  // the attack is dropped with its sequence
  step(1);
  bow.setActive(true);
  eng::SequenceFramePool& frames = world.sequences().frames();
  const std::uint64_t reused = frames.reuseCount();
  w.Attack(
      &target, 7, [&] { ++second; }, 3);
  EXPECT_EQ(frames.reuseCount(), reused + 1) << "the dropped volley's frame was taken again";
  int fresh = 0;
  // The first volley's bolt left before its attack was dropped and can still be in the list, so a
  // harm of 7 picks out the new ones.
  for (BulletsControl* b : bolts()) {
    if (b->harm == 7) ++fresh;
  }
  EXPECT_EQ(fresh, 3) << "this volley's own count and harm";
  step(41);
  EXPECT_EQ(second, 0);
  step(2);
  EXPECT_EQ(second, 1) << "0.7 s after this attack, not after the dropped one";
  step(120);
  EXPECT_EQ(first, 0) << "the dropped attack never completes";
  EXPECT_EQ(second, 1);
}

// A bolt that hit goes back to its pool, its physics body parked; shot again it must hit
// as a bolt made new does, also point blank, where it comes back inside the bounds it
// was parked with.
TEST_F(WeaponsTest, ABoltHandedOutAgainHitsAsANewOneDoes) {
  for (float distance : {3.0f, 0.4f}) {
    SCOPED_TRACE(distance);
    eng::Object& g = guard("Dagger", {0, 0, distance});
    step(2);
    EnemyControl* victim = g.get<EnemyControl>();
    ASSERT_NE(victim, nullptr);
    victim->health = 1000;
    WeaponControl& w = shooter(WeaponType::Crossbow, "bolt", 3);
    w.transform().setPosition({0, 0, 0});
    // Gives the number of the frame in which the health first changes, or -1 after 60 frames
    // without a hit. A lambda that returns a value can't use the fatal ASSERT macros, so the
    // caller checks the result.
    auto framesToHit = [&] {
      const int before = victim->health;
      w.Attack(&g, 30, {}, 1);
      for (int f = 1; f <= 60; ++f) {
        step(1);
        if (victim->health != before) {
          EXPECT_EQ(before - victim->health, 30);
          return f;
        }
      }
      return -1;
    };
    const int asNew = framesToHit();
    ASSERT_GT(asNew, 0) << "the first bolt hits";
    ASSERT_EQ(Projectiles::Pooled(), 1u) << "and goes back to its pool";
    step(45);  // the attack completes
    const int again = framesToHit();
    // A reused bolt that registered its contact a frame late would still hurt the guard, but it
    // would fail this comparison.
    EXPECT_EQ(again, asNew);
    EXPECT_EQ(Projectiles::Pooled(), 1u);
    world.destroy(g);
    world.destroy(w.object());
    step(45);
  }
}

TEST_F(WeaponsTest, TheDaggerHitLandsAFifthOfASecondLaterAndTheSwordAtOnce) {
  eng::Object& g = guard("Dagger", {0, 0, 2});
  step(2);
  EnemyControl* victim = g.get<EnemyControl>();
  ASSERT_NE(victim, nullptr);
  victim->health = 250;  // survives the hits to show each one

  WeaponControl& dagger = shooter(WeaponType::Dagger);
  int done = 0;
  dagger.Attack(
      &g, 100, [&] { ++done; }, 1);
  EXPECT_TRUE(audible("attack_knife_1")) << "the swing sounds at the start";
  step(11);
  EXPECT_EQ(victim->health, 250);
  step(2);
  EXPECT_EQ(victim->health, 150);
  EXPECT_EQ(done, 1) << "hit and completion in the same frame";

  // No step follows either sword attack, so the callback runs inside the call, and whatever it
  // uses must be ready before Attack is called. The count goes on from the dagger's 1: 2 for the
  // guard, 3 for the crate.
  WeaponControl& sword = shooter(WeaponType::Sword);
  sword.Attack(
      &g, 100, [&] { ++done; }, 1);
  EXPECT_EQ(victim->health, 50);
  EXPECT_EQ(done, 2) << "an immediate weapon completes before Attack returns";
  eng::Object& crate = world.createObject("Crate");
  sword.Attack(
      &crate, 100, [&] { ++done; }, 1);
  EXPECT_EQ(done, 3) << "nothing to hurt, but the attack still ends";
}

TEST_F(WeaponsTest, AWeaponTypeWithoutBindingMakesNoAttackAndSaysWhose) {
  WeaponControl& w = shooter(WeaponType::Crossbow);
  // The shooter has a crossbow bound and nothing else, so Hammer finds no entry. The callback is
  // then not called at all, even at 60 frames, well past the 42 an attack takes.
  w.WeaponType = WeaponType::Hammer;
  int done = 0;
  w.Attack(
      nullptr, 10, [&] { ++done; }, 1);
  step(60);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(eng::Log::countAt(eng::LogLevel::Warning), 1u);
  EXPECT_NE(eng::Log::recent(1)[0].find("Shooter"), std::string::npos);
}

TEST_F(WeaponsTest, AGuardDiesOnceHoweverOftenItIsHit) {
  eng::Object& g = guard("Dagger", {0, 0, 2});
  step(2);
  EnemyControl* e = g.get<EnemyControl>();
  int deaths = 0;
  eng::Component& ear = world.createObject("Ear").add<eng::Component>();
  Events::Current().on<GuardDied>(ear, [&](const GuardDied& died) {
    EXPECT_EQ(died.guard, &g);
    ++deaths;
  });
  // The guard is hit directly, with no weapon or delay between. 60 of its 100 health leaves 40,
  // and 40 more leaves exactly 0, which has to count as dead.
  e->ShowHaemal(60);
  EXPECT_FALSE(e->isDeath);
  e->ShowHaemal(40);
  EXPECT_TRUE(e->isDeath) << "exactly the remaining health kills";
  EXPECT_TRUE(g.find("Fx_Blood")->activeSelf());
  step(30);  // the hit sound has faded
  e->ShowHaemal(100);
  EXPECT_TRUE(audible("enemy_hit_bullet_1")) << "a dead guard still sounds hit";
  EXPECT_EQ(deaths, 1);
}

// The weapon only hands over the hit; the guard, the boss and the player's health each
// decide what it does to them.
TEST_F(WeaponsTest, EachTargetDecidesWhatAHitDoesToIt) {
  enum class Target { Guard, Boss, Player };
  struct Case {
    WeaponType weapon;
    Target target;
    int loss;  // health the target loses from one attack of harm 30
  };
  // The boss loses 35 to an attack of harm 30, so its loss is its own figure and not the attack's.
  // A loss of 0 means the weapon does nothing to that target.
  const Case cases[] = {
      {WeaponType::Dagger, Target::Guard, 30},    {WeaponType::Sword, Target::Guard, 30},
      {WeaponType::Crossbow, Target::Guard, 30},  {WeaponType::Dagger, Target::Boss, 35},
      {WeaponType::Sword, Target::Boss, 0},       {WeaponType::Crossbow, Target::Boss, 0},
      {WeaponType::Dagger, Target::Player, 30},   {WeaponType::Sword, Target::Player, 0},
      {WeaponType::Crossbow, Target::Player, 30},
  };
  constexpr int kPlayerLayer = 3;
  PlayerControl& player = BuildPlayer(world);
  player.object().setActive(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(WeaponTypeName(c.weapon)) + " on target " +
                 std::to_string(static_cast<int>(c.target)));
    const glm::vec3 at{0, 0, 3};
    eng::Object* target = nullptr;
    // Each kind of target keeps its health in a different place, and this reads the one the row is
    // about. The guard and boss versions hold a raw pointer, so they must not be called once the
    // target is destroyed.
    std::function<int()> health;
    if (c.target == Target::Guard) {
      target = &guard("Dagger", at);
      EnemyControl* e = target->get<EnemyControl>();
      health = [e] { return e->health; };
    } else if (c.target == Target::Boss) {
      target = &world.createObject("Boss");
      target->setLayer(2);
      target->transform().setPosition(at);
      eng::StageObject d;
      d.kind = "Boss";
      d.position = at;
      BuildBoss(*target, d);
      BossControl* b = target->get<BossControl>();
      health = [b] { return b->health; };
    } else {
      target = &player.object();
      target->transform().setPosition(at);
      haemalControl::Instant().Health = 100;
      health = [] { return haemalControl::Instant().Health; };
    }
    step(2);
    const int before = health();
    // A hit on the player comes from the guards' side, the others from the player's.
    const int side = c.target == Target::Player ? 2 : kPlayerLayer;
    WeaponControl& w = shooter(c.weapon, "bolt", side);
    w.transform().setPosition({0, 1, 0});
    w.Attack(target, 30, {}, 1);
    // One second covers the dagger's 0.2 s, the bolt's flight and the 0.7 s of a crossbow attack,
    // and gives a hit time to show in the rows that expect none.
    seconds(1.0f);
    EXPECT_EQ(before - health(), c.loss);
    if (c.target != Target::Player) world.destroy(*target);
    world.destroy(w.object());
    step(1);
  }
}

}  // namespace
