// What a hit may not do: land on the boss while it runs to its waypoint, or kill the
// player a second time.
#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "engine/audio/silent_backend.h"
#include "game/opponents/boss_control.h"
#include "game/player/haemal_control.h"
#include "game/player/player_builder.h"
#include "game/player/player_control.h"

namespace {

class HitRulesTest : public CombatWorld {
 protected:
  // Plays of `clip` the silent backend has recorded.
  int plays(const std::string& clip) {
    auto* silent = dynamic_cast<eng::SilentBackend*>(&world.system<eng::AudioSystem>().backend());
    if (!silent) {
      ADD_FAILURE() << "the test world should play through the silent backend";
      return -1;
    }
    int n = 0;
    for (const eng::AudioEvent& e : silent->events())
      n += e.kind == eng::AudioEvent::Kind::Play && e.clip == clip;
    return n;
  }
};

TEST_F(HitRulesTest, TheBossTakesNoHitWhileItRunsToItsWaypoint) {
  const glm::vec3 at{0, 0, 3};
  eng::Object& o = world.createObject("Boss");
  o.setLayer(2);
  o.transform().setPosition(at);
  eng::StageObject d;
  d.kind = "Boss";
  d.position = at;
  d.fields = {{"waypoints", {{6, 0, 3}, {6, 0, 8}}}};
  BuildBoss(o, d);
  BossControl& boss = *o.get<BossControl>();
  step(2);
  const Hit strike{100, HitKind::Strike};

  boss.TakeHit(strike);
  ASSERT_EQ(boss.health, 65);
  ASSERT_TRUE(boss.isMove) << "a surviving hit sends the boss to its first waypoint";
  for (int i = 0; i < 3; ++i) {
    step(5);
    boss.TakeHit(strike);
  }
  EXPECT_EQ(boss.health, 65) << "hits while it runs change nothing";
  EXPECT_EQ(boss.move_T, 0) << "it still runs to the first waypoint";
  EXPECT_FALSE(boss.isDeath);

  // Once there it stands and can be hit again, which sends it on to the next one.
  o.transform().setPosition(boss.MovePos[0]);
  step(2);
  ASSERT_FALSE(boss.isMove);
  ASSERT_EQ(boss.move_T, 1);
  boss.TakeHit(strike);
  EXPECT_EQ(boss.health, 30);
  EXPECT_TRUE(boss.isMove);
}

TEST_F(HitRulesTest, ThePlayerDiesOnceAndLaterHitsChangeNothing) {
  PlayerControl& player = BuildPlayer(world);
  player.object().setActive(true);
  step(2);
  haemalControl& health = haemalControl::Instant();
  health.Health = 100;
  int fails = 0;
  UImanager::DelFail().add(nullptr, "count", [&] { ++fails; });

  player.TakeHit({60, HitKind::Bolt});
  EXPECT_EQ(health.Health, 40);
  EXPECT_FALSE(player.dead);
  EXPECT_EQ(fails, 0);
  player.TakeHit({40, HitKind::Strike});
  ASSERT_EQ(health.Health, 0) << "exactly the remaining health kills";
  ASSERT_TRUE(player.dead);
  EXPECT_EQ(fails, 1);
  EXPECT_STREQ(UImanager::StatName(UImanager::GStat()), "OnFail");
  EXPECT_EQ(plays("player_death_6"), 1);
  const int impacts = plays("player_impact_bullet_1") + plays("player_impact_bullet_2");

  // Bolts still in flight and a late strike land on the dead player.
  for (const Hit& late :
       {Hit{10, HitKind::Bolt}, Hit{100, HitKind::Strike}, Hit{1, HitKind::Bolt}}) {
    player.TakeHit(late);
    step(1);
  }
  EXPECT_EQ(health.Health, 0);
  EXPECT_TRUE(player.dead);
  EXPECT_EQ(fails, 1) << "the failure screen is entered once";
  EXPECT_EQ(plays("player_death_6"), 1) << "the death sounds once";
  EXPECT_EQ(plays("player_impact_bullet_1") + plays("player_impact_bullet_2"), impacts)
      << "a dead player makes no hit sound";
}

}  // namespace
