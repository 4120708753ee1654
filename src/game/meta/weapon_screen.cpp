/*
 * Lays out one card per catalog entry once, then keeps a badge on the card of the weapon the hero
 * holds. Build makes the cards, each with a portrait and a landscape place, and stores their
 * badges in rows_. While the screen shows, onUpdate asks Held for the hero's weapon and switches
 * the badges to match, so nothing has to tell the screen about a weapon change.
 */
#include "game/meta/weapon_screen.h"

#include <cstdio>

#include "engine/core/presentation.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/landscape_placement.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/combat/weapon_catalog.h"
#include "game/combat/weapon_control.h"
#include "game/services/guide_texts.h"
#include "game/services/ui_shapes.h"

namespace {

namespace gt = guide_texts;

// Portrait columns are 520 apart and rows 210 apart, which leaves a gap of 20 around cells of this
// size.
constexpr glm::vec2 kCell{500.0f, 190.0f};
constexpr glm::vec4 kCard{0.16f, 0.18f, 0.24f, 1.0f};
constexpr glm::vec4 kBossCard{0.3f, 0.2f, 0.1f, 1.0f};
constexpr glm::vec4 kHeldGreen{0.2f, 0.66f, 0.32f, 1.0f};
constexpr glm::vec4 kGoldText{1.0f, 0.85f, 0.3f, 1.0f};

// Column and row of entry i: two columns of five, top to bottom.
glm::vec2 cellCentre(std::size_t i) {
  // Even entries go left and odd ones right, and the integer division i / 2 gives the row: entry 3
  // lands at x = 800, y = 1480 - 210 = 1270. An eleventh entry would come to y = 430 and cover the
  // rule note.
  const float x = i % 2 == 0 ? 280.0f : 800.0f;
  const float y = 1480.0f - 210.0f * static_cast<float>(i / 2);
  return {x, y};
}

// In a landscape window: four columns of three rows about the middle, a little smaller.
constexpr float kWideScale = 0.9f;
// Offsets count from the middle, where both anchors sit: entry 5 is column 1, row 1, so x = -0.5 *
// 470 = -235 and y = 0. At scale 0.9 a cell measures 450 by 171, which fits the steps of 470 and
// 189.
eng::Placement wideCell(std::size_t i) {
  const float x = (static_cast<float>(i % 4) - 1.5f) * 470.0f;
  const float y = 189.0f - 189.0f * static_cast<float>(i / 4);
  return {eng::Placement::kAnchors | eng::Placement::kPosition | eng::Placement::kScale,
          glm::vec2(0.5f),
          glm::vec2(0.5f),
          {},
          {x, y},
          {},
          glm::vec2(kWideScale)};
}

}  // namespace

WeaponScreenControl& WeaponScreenControl::Build(eng::World& w, eng::Object& screen) {
  WeaponScreenControl& control = screen.add<WeaponScreenControl>();
  control.group_ = screen.get<eng::CanvasGroup>();
  eng::Object& list = eng::createUiObject(w, "WeaponList", &screen);
  list.get<eng::RectTransform>()->stretch();
  // Shown, never simulated: the screen's rows stay out of the run's state.
  list.add<eng::PresentationOnly>();
  std::size_t i = 0;
  for (const WeaponEntry& e : WeaponCatalog()) {
    const bool boss = HurtsBoss(e.type);
    eng::Object& card = ui_shapes::Panel(w, list, std::string("Weapon_") + WeaponTypeName(e.type),
                                         cellCentre(i++), kCell, boss ? kBossCard : kCard, 26);
    // cellCentre has already advanced i, so i - 1 keeps both layouts on the same entry.
    card.add<eng::LandscapePlacement>(wideCell(i - 1));
    eng::Object& icon = ui_shapes::Panel(w, card, "Icon", {95, 95}, {150, 150}, {1, 1, 1, 1});
    icon.get<eng::Image>()->sprite = e.icon;
    eng::Text& name =
        ui_shapes::Label(w, card, "Name", gt::Say(e.name), {340, 128}, {300, 70}, 56, {1, 1, 1, 1});
    name.key = e.name.key;
    name.align = eng::TextAlign::Left;
    // The reach is filled into the text, never read as a format: the words come from content.
    const std::vector<std::pair<std::string, std::string>> metres{{"n", std::to_string(e.reach)}};
    eng::Text& range = ui_shapes::Label(w, card, "Reach", GameText::Format(gt::kReach.key, metres),
                                        {340, 70}, {300, 50}, 38, {0.8f, 0.84f, 0.9f, 1});
    // The key and its values are kept beside the finished text, so the label holds all that is
    // needed to form it again.
    range.key = gt::kReach.key;
    range.keyValues = metres;
    range.align = eng::TextAlign::Left;
    range.bold = false;
    if (boss) {
      eng::Text& rule = ui_shapes::Label(w, card, "HurtsBoss", gt::Say(gt::kHurtsBoss), {340, 26},
                                         {300, 40}, 34, kGoldText);
      rule.key = gt::kHurtsBoss.key;
      rule.align = eng::TextAlign::Left;
    }
    eng::Object& held = ui_shapes::Panel(w, card, "Held", {420, 160}, {140, 52}, kHeldGreen, 26);
    ui_shapes::Label(w, held, "Text", gt::Say(gt::kHeld), {70, 26}, {140, 52}, 36, {1, 1, 1, 1})
        .key = gt::kHeld.key;
    // The smaller cards leave the badge no room beside the name: it sits on the icon.
    held.add<eng::LandscapePlacement>(
        eng::Placement{eng::Placement::kPosition, {}, {}, {}, {95.0f, 160.0f}, {}, {1.0f, 1.0f}});
    // Every badge starts hidden; the first onUpdate with the screen showing turns on the matching
    // one.
    held.setActive(false);
    control.rows_.push_back({e.type, &held, &card});
  }
  // Sits just below the fifth portrait row, whose lower edge is at 545, and in landscape just
  // above the top row, whose upper edge is near 275.
  eng::Text& note = ui_shapes::Label(w, list, "BossRule", gt::Say(gt::kBossRule), {540, 490},
                                     {1000, 70}, 50, kGoldText);
  note.key = gt::kBossRule.key;
  note.object().add<eng::LandscapePlacement>(
      eng::Placement{eng::Placement::kAnchors | eng::Placement::kPosition,
                     glm::vec2(0.5f),
                     glm::vec2(0.5f),
                     {},
                     {0.0f, 330.0f},
                     {},
                     {1.0f, 1.0f}});
  return control;
}

// A screen without a canvas group counts as not showing, so its badges are never refreshed.
bool WeaponScreenControl::Showing() const {
  const eng::CanvasGroup* g = group_.get();
  return g && g->isActiveAndEnabled() && g->alpha > 0.0f;
}

WeaponType WeaponScreenControl::Held() const {
  // The hero's weapon holder: the one on the player character.
  const eng::Object* hero = world().findObject("Player");
  const WeaponControl* holder = hero ? hero->get<WeaponControl>() : nullptr;
  // With no hero, or a hero without a holder, the dagger's card carries the badge.
  return holder ? holder->WeaponType : WeaponType::Dagger;
}

void WeaponScreenControl::onUpdate() {
  if (!Showing()) return;
  const WeaponType held = Held();
  for (Row& r : rows_) {
    // Compares first, so setActive is called only on a change; when the weapon changes, one pass
    // turns the old badge off and the new one on.
    if (eng::Object* badge = r.held.get(); badge && badge->activeSelf() != (r.type == held))
      badge->setActive(r.type == held);
  }
}
