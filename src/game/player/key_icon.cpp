/*
 * Builds a key badge from plain panels and decides every frame whether it shows. The component
 * sits on the holder and switches only the badge below it, so it keeps updating while the badge is
 * hidden.
 */
#include "game/player/key_icon.h"

#include "engine/ui/rect_transform.h"
#include "game/player/player_control.h"
#include "game/services/ui_manager.h"
#include "game/services/ui_shapes.h"

namespace {
constexpr glm::vec4 kGold{1.0f, 0.8f, 0.15f, 1.0f};
constexpr glm::vec4 kBack{0.0f, 0.0f, 0.0f, 0.45f};
}  // namespace

KeyIcon& KeyIcon::Build(eng::World& w, eng::Object& parent, glm::vec2 center) {
  eng::Object& holder = eng::createUiObject(w, "KeyIcon", &parent);
  holder.get<eng::RectTransform>()->stretch();
  KeyIcon& control = holder.add<KeyIcon>();
  eng::Object& badge = ui_shapes::Panel(w, holder, "Badge", center, {120, 84}, kBack, 42);
  // A key drawn from shapes: the bow (a ring), the shaft and two teeth.
  ui_shapes::Panel(w, badge, "Bow", {36, 42}, {40, 40}, kGold, 20);
  // Bow and Hole share the centre {36, 42}, so 40 around 16 leaves a ring 12 units thick.
  ui_shapes::Panel(w, badge, "Hole", {36, 42}, {16, 16}, kBack, 8);
  ui_shapes::Panel(w, badge, "Shaft", {74, 42}, {52, 12}, kGold);
  ui_shapes::Panel(w, badge, "Tooth1", {92, 32}, {10, 16}, kGold);
  ui_shapes::Panel(w, badge, "Tooth2", {78, 32}, {8, 12}, kGold);
  badge.setActive(false);
  control.icon = &badge;
  return control;
}

bool KeyIcon::Showing() const {
  const eng::Object* i = icon.get();
  return i && i->activeInHierarchy();
}

void KeyIcon::onUpdate() {
  eng::Object* badge = icon.get();
  if (!badge) return;
  const PlayerControl* player = PlayerControl::HasInstant() ? &PlayerControl::Instant() : nullptr;
  // Death hides the badge even though iskey may still be set.
  const bool show =
      UImanager::GStat() == UImanager::GameStat::OnGame && player && player->iskey && !player->dead;
  // The badge is touched only when its state has to change.
  if (badge->activeSelf() != show) badge->setActive(show);
}
