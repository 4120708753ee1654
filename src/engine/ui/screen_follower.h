#pragma once
// ScreenFollower: a component laid out by the screen it is drawn on (UiSystem's
// screenPixels, landscape and reference). It fits itself when it is enabled, and again
// each time the frontend reports a screen of another size (UiSystem::setScreenPixels
// tells every enabled follower at once, in the order they were enabled); in the frames
// between it costs nothing. While disabled it is not told: it fits itself when it is
// enabled again.
#include "engine/core/component.h"

namespace eng {

class ScreenFollower : public Component {
 protected:
  void onEnable() override;
  void onDisable() override;
  // Lays the component out for the screen now; called again only when that changed.
  virtual void fitScreen() = 0;

 private:
  friend class UiSystem;
};

}  // namespace eng
