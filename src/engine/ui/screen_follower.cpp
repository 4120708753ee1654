/*
 * Fits the component when it is enabled, then keeps it registered with UiSystem until disabled.
 */
#include "engine/ui/screen_follower.h"

#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace eng {

void ScreenFollower::onEnable() {
  fitScreen();
  world().system<UiSystem>().follow(*this);
}

void ScreenFollower::onDisable() { world().system<UiSystem>().unfollow(*this); }

}  // namespace eng
