/*
 * Restarts a countdown at each enabling, then deactivates the object.
 */
#include "game/combat/flash_fx.h"

#include "engine/core/object.h"

void FlashFx::onEnable() {
  cancelInvoke("hide");
  invoke("hide", seconds, [this] { object().setActive(false); });
}
