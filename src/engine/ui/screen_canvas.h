#pragma once
// ScreenCanvas: keeps its object's Canvas at the reference size the screen has now
// (UiSystem::reference): the portrait column, or a wide canvas over a landscape window.
// The screens' layers carry it; a layer of a fixed size of its own does not. It follows
// the screen's changes as they are reported (a ScreenFollower), not every frame.
#include "engine/ui/screen_follower.h"

namespace eng {

class ScreenCanvas : public ScreenFollower {
 public:
  std::string typeName() const override { return "ScreenCanvas"; }

 protected:
  void fitScreen() override;
};

}  // namespace eng
