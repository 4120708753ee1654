#include "engine/vision/vision_registry.h"

#include <algorithm>

#include "engine/vision/vision_target.h"

namespace eng {

VisionRegistry::VisionRegistry() : lineOfSight_(std::make_unique<ClearLineOfSight>()) {}
VisionRegistry::~VisionRegistry() = default;

void VisionRegistry::add(VisionTarget& target) {
  if (std::find(targets_.begin(), targets_.end(), &target) == targets_.end())
    targets_.push_back(&target);
}

void VisionRegistry::remove(VisionTarget& target) {
  targets_.erase(std::remove(targets_.begin(), targets_.end(), &target), targets_.end());
}

void VisionRegistry::setLineOfSight(std::unique_ptr<LineOfSight> service) {
  lineOfSight_ = service ? std::move(service) : std::make_unique<ClearLineOfSight>();
}

}  // namespace eng
