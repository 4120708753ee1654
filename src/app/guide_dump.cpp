/*
 * Reads what the world's guide components show at this moment into two keys of the dump. A
 * component that is absent gives false or null, so the keys stay present either way. "guide" is
 * stored before the weapon screen is looked at, because that part can return early.
 */
#include "app/guide_dump.h"

#include <cmath>

#include "engine/core/world.h"
#include "game/combat/weapon_catalog.h"
#include "game/economy/price_look.h"
#include "game/hud/exit_marker.h"
#include "game/hud/game_ui_control.h"
#include "game/hud/goal_hint.h"
#include "game/levels/death_view.h"
#include "game/meta/weapon_screen.h"
#include "game/scenes/boss_ahead_note.h"
#include "game/services/guide_texts.h"

void dumpGuide(eng::World& world, nlohmann::json& dump) {
  nlohmann::json g;
  const GoalHint* goal = world.findComponent<GoalHint>();
  g["goal"] = goal && goal->Showing();
  const ExitMarker* exit = world.findComponent<ExitMarker>();
  g["exitArrow"] = exit && exit->Showing() && exit->Pointing();
  const DeathView* death = world.findComponent<DeathView>();
  // No death view counts as -1, and a negative fade is written as null; others keep two decimals,
  // so 0.456 becomes 0.46.
  const float fade = death ? death->Fade() : -1.0f;
  g["deathFade"] =
      fade < 0.0f ? nlohmann::json(nullptr) : nlohmann::json(std::round(fade * 100.0) / 100.0);
  g["killerArrow"] = death && death->Pointing();
  const PriceLook* prices = world.findComponent<PriceLook>();
  if (prices && prices->object().activeInHierarchy()) {
    nlohmann::json shortOf = nlohmann::json::array();
    for (int k = 0; k < LotteryManager::kReels; ++k) shortOf.push_back(prices->Short(k));
    g["priceShort"] = shortOf;
  } else {
    g["priceShort"] = nullptr;
  }
  const BossAheadNote* note = world.findComponent<BossAheadNote>();
  g["bossAhead"] = note && note->Showing();
  const GameUiControl* hud = world.findComponent<GameUiControl>();
  const eng::Object* bar = hud ? hud->Health.get() : nullptr;
  const eng::Text* title = hud ? hud->bossTitle.get() : nullptr;
  // Bar and title must both be active in the hierarchy, so text left in a hidden title is not
  // reported.
  g["bossTitle"] = bar && title && bar->activeInHierarchy() && title->object().activeInHierarchy()
                       ? nlohmann::json(title->text)
                       : nlohmann::json(nullptr);
  dump["guide"] = g;

  const WeaponScreenControl* screen = world.findComponent<WeaponScreenControl>();
  // A closed screen is null, not an empty list, and Held() is asked only while it shows.
  if (!screen || !screen->Showing()) {
    dump["weaponScreen"] = nullptr;
    return;
  }
  nlohmann::json weapons = nlohmann::json::array();
  const WeaponType held = screen->Held();
  for (const WeaponEntry& e : WeaponCatalog()) {
    weapons.push_back({{"kind", WeaponTypeName(e.type)},
                       {"name", guide_texts::Say(e.name)},
                       {"reach", e.reach},
                       {"held", e.type == held},
                       {"hurtsBoss", HurtsBoss(e.type)}});
  }
  dump["weaponScreen"] = {{"weapons", weapons}};
}
