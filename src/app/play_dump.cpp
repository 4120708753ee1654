/*
 * Turns the live play state into JSON by looking components up in the world and reading their
 * fields, changing nothing in the game itself. Each helper builds one value and returns it;
 * dumpPlay() stores the results under fixed keys in the caller's object. No state is kept between
 * calls. A missing player, boss or visible strip becomes null, while guards become an empty array,
 * so a script condition can tell these cases apart by value.
 */
#include "app/play_dump.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/vision/patrol.h"
#include "engine/vision/perception.h"
#include "engine/vision/vision_target.h"
#include "game/combat/bullets_control.h"
#include "game/levels/level_control.h"
#include "game/opponents/boss_control.h"
#include "game/opponents/enemy_control.h"
#include "game/player/haemal_control.h"
#include "game/player/player_control.h"

namespace {

// Three decimals keep float noise out of the dump: 1.23456 becomes 1.235.
double round3(double v) { return std::round(v * 1000.0) / 1000.0; }

nlohmann::json vec(const glm::vec3& p) { return {round3(p.x), round3(p.y), round3(p.z)}; }

// Degrees around the vertical axis, measured from +z towards +x: a forward of (0, 0, 1) gives 0,
// (1, 0, 0) gives 90 and (-1, 0, 0) gives -90. The vertical part of the forward vector is ignored.
double heading(const eng::Transform& t) {
  const glm::vec3 f = t.forward();
  return round3(glm::degrees(std::atan2(f.x, f.z)));
}

nlohmann::json player(eng::World& world) {
  PlayerControl* p = world.findComponent<PlayerControl>();
  if (!p) return nullptr;
  // The health bar is a separate component and may be absent; the player is then reported at
  // MaxHealth.
  haemalControl* bar = world.findComponent<haemalControl>();
  const eng::VisionTarget* target = p->visionTarget.get();
  return {
      {"position", vec(p->transform().position())},
      {"facing", heading(p->transform())},
      {"health", bar ? bar->Health : haemalControl::MaxHealth},
      {"alive", !p->dead},
      {"weapon", p->M_weapon ? WeaponTypeName(p->M_weapon->WeaponType) : "None"},
      {"disguised", p->isParterre && target && !target->visible},
      {"key", p->iskey},
  };
}

nlohmann::json guards(eng::World& world) {
  nlohmann::json out = nlohmann::json::array();
  for (EnemyControl* g : world.findComponents<EnemyControl>()) {
    out.push_back({
        {"name", g->object().name()},
        {"position", vec(g->transform().position())},
        {"alive", !g->isDeath},
        {"health", g->health},
        {"chasing", g->chasing()},
        {"state", g->enemy ? eng::toString(g->enemy->state()) : "None"},
        {"weapon", WeaponTypeName(g->weaponType)},
        {"cone", g->chasing() ? "chase" : "calm"},
        {"alert", EnemyControl::AlertName(g->AlertLevel())},
    });
  }
  return out;
}

nlohmann::json boss(eng::World& world) {
  // A dead boss is deactivated, so look among inactive objects too.
  std::vector<BossControl*> all = world.findComponents<BossControl>(true);
  if (all.empty()) return nullptr;
  BossControl* b = all.front();
  // Death is tested before movement, so a boss that died with isMove still set reads "dead", not
  // "running".
  return {
      {"name", b->object().name()},
      {"position", vec(b->transform().position())},
      {"health", b->health},
      {"alive", !b->isDeath},
      {"state", b->isDeath ? "dead" : (b->isMove ? "running" : "guarding")},
      {"cone", b->ConeState()},
  };
}

// The progress strip's signs by colour name, or null while it is hidden.
nlohmann::json strip(eng::World& world) {
  LevelControl* c = world.findComponent<LevelControl>();
  if (!c || !c->contect || !c->contect->activeInHierarchy()) return nullptr;
  nlohmann::json out = nlohmann::json::array();
  for (std::size_t i = 0; i < c->levels.size(); ++i) {
    const glm::vec4 col = c->SignColor(i);
    // Distance over all four channels, since a sign in mid-blend matches none of the named
    // colours. One channel off by 0.01 still matches; off by 0.03 it does not, and the sign reads
    // "fading" unless another colour fits.
    const auto near = [&](const glm::vec4& v) { return glm::length(col - v) < 0.02f; };
    out.push_back(near(c->Green)    ? "green"
                  : near(c->Yellow) ? "yellow"
                  : near(c->White)  ? "white"
                                    : "fading");
  }
  return out;
}

}  // namespace

void dumpPlay(eng::World& world, nlohmann::json& d) {
  d["strip"] = strip(world);
  d["player"] = player(world);
  d["guards"] = guards(world);
  d["boss"] = boss(world);
  // A count, unlike "guards", which lists its entries.
  d["projectiles"] = world.findComponents<BulletsControl>().size();
}
