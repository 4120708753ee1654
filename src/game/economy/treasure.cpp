/*
 * Builds a reward heap and fills it. The label's text is the only store of the amount, so Amount
 * parses back what itemCreat wrote, while the currency is kept apart in curr_.
 */
#include "game/economy/treasure.h"

#include <cstdlib>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "game/economy/chest_art.h"
#include "game/services/ui_factory.h"
#include "game/services/ui_shapes.h"
#include "game/services/ui_widgets.h"

void Treasure::itemCreat(CurreType curr, const std::string& val) {
  curr_ = curr;
  if (eng::Text* t = _Val.get()) t->text = val;
  if (eng::Image* icon = Curren.get()) {
    // The enum's value is the index here, so `currency` must keep the order of CurreType.
    const std::string& sprite = currency[static_cast<std::size_t>(curr)];
    icon->sprite = sprite;
    if (auto* rt = icon->object().get<eng::RectTransform>())
      rt->setSize(chest_art::ImageSize(sprite));
  }
}

int Treasure::Amount() const {
  const eng::Text* t = _Val.get();
  if (!t) return 0;
  // Like a parse of the label: digits at its start, nothing else counts.
  const long v = std::strtol(t->text.c_str(), nullptr, 10);
  // Out of range gives 0, not the nearest limit: "999999" reads as 999999, "1000000" and "-5" as
  // 0.
  return v > 0 && v < 1000000 ? static_cast<int>(v) : 0;
}

Treasure& Treasure::Spawn(eng::World& world, eng::Object& parent) {
  // Laid out at twice its shown size: the heap settles at half scale.
  eng::Object& heap = eng::createUiObject(world, "item", &parent);
  heap.get<eng::RectTransform>()->sizeDelta = {520, 220};
  ui_shapes::Panel(world, heap, "Back", {260, 110}, {520, 220}, {0, 0, 0, 0.45f}, 60);
  eng::Object& icon = ui_shapes::Panel(world, heap, "Curren", {120, 110}, {192, 192}, {1, 1, 1, 1});
  eng::Text& value =
      ui_factory::makeLabel(world, heap, "_Val", "", {360, 110}, {280, 200}, 130, {1, 1, 1, 1});
  Treasure& t = heap.add<Treasure>();
  // Until both references are set, itemCreat skips the label and icon, and Amount returns 0.
  t._Val = &value;
  t.Curren = icon.get<eng::Image>();
  return t;
}
