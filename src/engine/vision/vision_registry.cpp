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

void VisionRegistry::step(World&, float) {
  lastDemand_ = demand_;
  demand_ = 0;
  ++frame_;
}

bool VisionRegistry::coneTurn(int slot, int rays) {
  demand_ += rays;
  const long long every =
      std::max<long long>(1, (lastDemand_ + kConeRayBudget - 1) / kConeRayBudget);
  return (frame_ + static_cast<unsigned long long>(slot)) %
             static_cast<unsigned long long>(every) ==
         0;
}

}  // namespace eng
