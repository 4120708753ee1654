#include "engine/vision/vision_registry.h"

#include <algorithm>
#include <atomic>

#include "engine/vision/vision_target.h"

namespace eng {

VisionRegistry::VisionRegistry() : lineOfSight_(std::make_unique<ClearLineOfSight>()) {}
VisionRegistry::~VisionRegistry() = default;

namespace {
// One count for every registry of the process, so no two lists ever share a version.
std::uint64_t nextVersion() {
  static std::atomic<std::uint64_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

void VisionRegistry::add(VisionTarget& target) {
  if (std::find(targets_.begin(), targets_.end(), &target) != targets_.end()) return;
  targets_.push_back(&target);
  version_ = nextVersion();
}

void VisionRegistry::remove(VisionTarget& target) {
  const auto at = std::remove(targets_.begin(), targets_.end(), &target);
  if (at == targets_.end()) return;
  targets_.erase(at, targets_.end());
  version_ = nextVersion();
}

void VisionRegistry::setLineOfSight(std::unique_ptr<LineOfSight> service) {
  lineOfSight_ = service ? std::move(service) : std::make_unique<ClearLineOfSight>();
}

void VisionRegistry::step(World&, float) {
  lastDemand_ = demand_;
  demand_ = 0;
  ++frame_;
  // Every cone asks each frame: the frame's share of the turn is worked out once here.
  every_ = static_cast<unsigned long long>(
      std::max<long long>(1, (lastDemand_ + kConeRayBudget - 1) / kConeRayBudget));
  phase_ = frame_ % every_;
}

bool VisionRegistry::coneTurn(int slot, int rays) {
  demand_ += rays;
  // (frame + slot) % every == 0, with one division.
  const unsigned long long turn = phase_ + static_cast<unsigned long long>(slot) % every_;
  return turn == 0 || turn == every_;
}

}  // namespace eng
