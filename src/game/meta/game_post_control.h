#pragma once
// The hero roster, the screen of OnPost: one card per hero. Tapping an unlocked hero
// that is not selected selects it (the player wears its skin from the next menu on);
// tapping the selected hero buys its next level with gems. The roster's state is the
// preference text "RoleData" (see roster_text.h); the selected hero is "SkinNum".
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "game/combat/figure.h"
#include "game/services/game_instant.h"

namespace eng {
class Button;
class World;
}  // namespace eng

// One hero card.
class RoleData : public eng::Component {
 public:
  // Text keys of the roster's pop-ups.
  static constexpr const char* kTopLevelText = "Popup.TopLevel";
  static constexpr const char* kLockedText = "Popup.HeroLocked";

  int lv = -1;
  int hero = 0;  // the card's index in the roster (its object is named "Card_<index>")
  std::vector<eng::Ref<eng::Image>> M_Lv;  // the five level stars
  std::vector<glm::vec4> LvSprite;         // the star picture of each tier
  glm::vec4 emptyStar{0.3f, 0.3f, 0.34f, 1.0f};
  eng::Ref<eng::Object> M_red;
  eng::Ref<eng::Object> M_lock;
  eng::Ref<eng::Object> M_dispatch;
  eng::Ref<eng::Button> click;
  eng::Ref<eng::Object> lockMask;

  void init(int L, bool red, bool _lock, bool dispatch);
  // Shows level n (held within 0..9) on all five stars: stars up to n mod 5 show the
  // tier's picture, the others the tier below (none below tier 0).
  void PlayerLv(int n);
  // The tier whose picture star `i` shows now, -1 when it shows the empty star (or
  // there is no such star).
  int starTier(int i) const;
  void NoLock();
  // The card's tap: select it, or buy a level when it is the selected hero.
  void onTap();
  bool unlocked() const { return unlocked_; }
  bool dispatched() const;

 private:
  bool unlocked_ = false;
};

class GamePostControl : public GameInstant<GamePostControl> {
 public:
  static constexpr float kScrollPerSecond = 0.2f;

  std::vector<eng::Ref<eng::Object>> roles;  // the cards, child j named "j"
  eng::Ref<eng::Image> Back;                 // the scrolling background
  std::vector<std::string> RoleData;         // three fields per hero

  // The DelPost handler: reads (and, where needed, repairs) the roster text and shows it.
  void ReadRolesData();
  // Reads the stored roster, repairs it, keeps SkinNum on an unlocked hero and writes
  // both back when they changed.
  void Load();
  // Writes the RoleData list to the preference; false when the store did not keep it.
  bool Save();

 protected:
  void onEnable() override;
  void onDisable() override;
  void onUpdate() override;
};

// Builds the roster on `screen` with one card per look in `heroes`.
GamePostControl& BuildPostScreen(eng::World& world, eng::Object& screen,
                                 const std::vector<FigureLook>& heroes);
