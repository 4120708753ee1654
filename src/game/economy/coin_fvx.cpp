/*
 * Throws pooled coins from a spot towards the player, while the payment goes its own way. Build
 * creates the coins inactive and subscribes the burst to GuardDied, whose handler calls Play. Play
 * first moves this object to the spot, because GetRandomTarget scatters around the object's own
 * position.
 */
#include "game/economy/coin_fvx.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/transform_tweens.h"
#include "game/economy/ui_show_coin.h"
#include "game/services/audio_manager.h"
#include "game/services/events.h"
#include "game/services/tool.h"

glm::vec3 CoinFVX::GetRandomTarget() {
  eng::Random& r = world().random();
  glm::vec3 p = transform().position();
  // One draw a statement: the order of a call's arguments is the compiler's choice. The
  // depth is drawn before the side so that seeds replay the runs recorded before.
  const float dz = r.range(-3.0f, 3.0f);
  const float dx = r.range(-3.0f, 3.0f);
  p += glm::vec3(dx, 0.0f, dz);
  // Adds a step of length 1 in a random direction, converted from degrees to radians, so a coin
  // lands at most 4 units away along x or z.
  const float theta = r.range(0.0f, 360.0f) * 0.017453292f;
  p += glm::vec3(std::cos(theta), 0.0f, std::sin(theta));
  return p;
}

void CoinFVX::Play(const glm::vec3& pos, int valu) {
  transform().setPosition(pos);
  for (const auto& ref : coins) {
    eng::Object* c = ref.get();
    if (!c) continue;
    const glm::vec3 scatter = GetRandomTarget();
    c->setActive(true);
    c->transform().setPosition(transform().position());
    eng::Ref<eng::Object> coin(c);
    // The scatter height is 2 in world space, whatever the height of `pos`. The second leg starts
    // on completion and aims at where the player stands then, so a coin is out for about 1 s.
    eng::tweenMove(*c, {scatter.x, 2.0f, scatter.z}, 0.5f).onComplete([coin] {
      eng::Object* o = coin.get();
      if (!o) return;
      std::vector<eng::Object*> players = o->world().findWithTag("Player");
      if (players.empty()) {
        o->setActive(false);
        return;
      }
      eng::tweenMove(*o, players.front()->transform().position(), 0.5f).onComplete([coin] {
        if (eng::Object* done = coin.get()) done->setActive(false);
      });
    });
  }
  startSequence(Tool::Delay(
      &object(), [] { Audio_Manager::Play("money_pickup_2_L"); }, 0.5f));
  // The full amount is passed once, independent of how many coins fly or arrive.
  UiShowCoin::Instant()._Show(valu);
}

CoinFVX& CoinFVX::Build(eng::World& w, int poolSize) {
  eng::Object& o = w.createObject("CoinFVX");
  CoinFVX& burst = o.add<CoinFVX>();
  for (int k = 0; k < poolSize; ++k) {
    eng::Object& c = w.createObject("BurstCoin");
    c.transform().setLocalScale({0.35f, 0.06f, 0.35f});
    c.transform().setLocalEulerAngles({90.0f, 0.0f, 0.0f});
    c.add<eng::MeshRenderer>(eng::PrimitiveKind::Cylinder, glm::vec4(1.0f, 0.8f, 0.1f, 1.0f))
        .material.unlit = true;
    c.setActive(false);
    burst.coins.push_back(&c);
  }
  // A fallen guard pays five, burst from where it fell.
  Events::Current().on<GuardDied>(
      burst, [&burst](const GuardDied& died) { burst.Play(died.position, kGuardPay); });
  return burst;
}
