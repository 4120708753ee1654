#pragma once
// The weapon screen (武器 on the menu): every weapon kind with its icon, name and reach,
// the one the hero holds now marked, and the plain rule that only the dagger hurts a
// boss. Its rows are made in code from the weapon catalog when the screen is built and
// refreshed each time the screen shows.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "game/combat/weapon_type.h"

namespace eng {
class CanvasGroup;
class Text;
}  // namespace eng

class WeaponScreenControl : public eng::Component {
 public:
  // Builds the rows and the note on `screen` (the WeaponScreen layout) with this component.
  static WeaponScreenControl& Build(eng::World& world, eng::Object& screen);

  // True while the screen shows.
  bool Showing() const;
  // The kind the hero holds now (Dagger when there is no hero).
  WeaponType Held() const;

 protected:
  void onUpdate() override;

 private:
  struct Row {
    WeaponType type;
    eng::Ref<eng::Object> held;  // the "in hand" badge
    eng::Ref<eng::Object> frame;
  };
  std::vector<Row> rows_;
  eng::Ref<eng::CanvasGroup> group_;
};
