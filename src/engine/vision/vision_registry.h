#pragma once
// VisionRegistry: the world's list of vision targets and its line-of-sight
// service. Targets are kept in the order they became active, which is the
// order perceptions consider them in ("the first in the list" wins when
// several are in sight), so runs are reproducible.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/vision/line_of_sight.h"

namespace eng {

class VisionTarget;

class VisionRegistry final : public WorldSystem {
 public:
  VisionRegistry();
  ~VisionRegistry() override;

  Phase phase() const override { return Phase::Late; }
  // Ends the frame's count of cone-clipping rays.
  void step(World&, float) override;

  // Active targets, oldest registration first.
  const std::vector<VisionTarget*>& targets() const { return targets_; }
  void add(VisionTarget& target);
  void remove(VisionTarget& target);
  // Moves whenever targets() changes: what a watcher keeps of the list holds while this stays.
  std::uint64_t version() const { return version_; }

  // Sight service used by perceptions that have none of their own. Null
  // restores the default, which sees through everything.
  void setLineOfSight(std::unique_ptr<LineOfSight> service);
  const LineOfSight& lineOfSight() const { return *lineOfSight_; }

  // Drawn cones that clip themselves to sight share kConeRayBudget rays a frame: when
  // the last frame asked for more, each cone takes its turn every few frames, by the
  // slot it drew once (coneSlot), so a crowd of guards costs what a stage's few do.
  static constexpr int kConeRayBudget = 48;
  int coneSlot() { return nextSlot_++; }
  // Whether the cone in `slot` clips this frame; the `rays` it would cast count to the
  // frame's demand either way.
  bool coneTurn(int slot, int rays);

 private:
  int nextSlot_ = 0;
  long long demand_ = 0, lastDemand_ = 0;
  unsigned long long frame_ = 0;
  unsigned long long every_ = 1, phase_ = 0;  // this frame's turn: frame_ % every_ == phase_
  std::vector<VisionTarget*> targets_;
  std::uint64_t version_ = 0;
  std::unique_ptr<LineOfSight> lineOfSight_;
};

}  // namespace eng
