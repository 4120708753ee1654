/*
 * Keeps a vision target listed in its world's registry while it is enabled, and computes the world
 * point that sight lines aim at.
 */
#include "engine/vision/vision_target.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/vision/vision_registry.h"

namespace eng {

glm::vec3 VisionTarget::aimPoint() const { return transform().position() + aimOffset; }

void VisionTarget::onEnable() {
  registry_ = &world().system<VisionRegistry>();
  registry_->add(*this);
}

void VisionTarget::onDisable() {
  if (registry_) registry_->remove(*this);
  registry_ = nullptr;
}

}  // namespace eng
