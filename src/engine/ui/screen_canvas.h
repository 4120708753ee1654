#pragma once
// ScreenCanvas: keeps its object's Canvas at the reference size the screen has now
// (UiSystem::reference): the portrait column, or a wide canvas over a landscape window.
// The screens' layers carry it; a layer of a fixed size of its own does not.
#include "engine/core/component.h"

namespace eng {

class ScreenCanvas : public Component {
 public:
  std::string typeName() const override { return "ScreenCanvas"; }

 protected:
  void onEnable() override { apply(); }
  void onUpdate() override { apply(); }

 private:
  void apply();
};

}  // namespace eng
