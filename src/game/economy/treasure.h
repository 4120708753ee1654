#pragma once
// One reward heap of the chest screen: a currency icon and the amount beside it.
#include <array>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace eng {
class Object;
class World;
}  // namespace eng

class Treasure : public eng::Component {
 public:
  enum class CurreType : int { Coin = 0, Longjin = 1 };

  // The icon for each CurreType: the painted textures of chest_art.
  std::array<std::string, 2> currency{"treasure_coin", "treasure_gem"};
  eng::Ref<eng::Text> _Val;     // the amount
  eng::Ref<eng::Image> Curren;  // the currency icon

  // Fills the heap: `val` as the amount, the icon of `curr` at the picture's own size.
  void itemCreat(CurreType curr, const std::string& val);
  // The amount shown, read back as the pay-out does: the number at the start of the
  // label, 0 when it holds none.
  int Amount() const;
  CurreType Currency() const { return curr_; }

  // A heap object under `parent`, empty until itemCreat.
  static Treasure& Spawn(eng::World& world, eng::Object& parent);

  std::string typeName() const override { return "Treasure"; }

 private:
  CurreType curr_ = CurreType::Coin;
};

// Makes a heap under the given parent (the chest screen's `item`).
using TreasureTemplate = std::function<Treasure&(eng::Object& parent)>;
