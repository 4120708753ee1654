/*
 * Puts one reason both in the log and in the world's list.
 */
#include "engine/assets/content_refusals.h"

#include "engine/core/log.h"

namespace eng {

void refuseContent(World& world, const std::string& reason) {
  Log::error(reason);
  world.system<ContentRefusals>().add(reason);
}

}  // namespace eng
