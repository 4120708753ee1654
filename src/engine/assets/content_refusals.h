#pragma once
// What a world refused of its content while it ran: a stage, a layout, a data asset or a
// skeleton it needed and could not take whole. The window plays on around a refusal with
// what it has; a headless run reads the list after every frame and ends with exit 1 and
// the reason, so a test or a bot never passes on a game that is missing a piece.
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace eng {

class ContentRefusals : public WorldSystem {
 public:
  Phase phase() const override { return Phase::Late; }
  void step(World&, float) override {}

  // Records `reason` ("the layout "Lotter" was refused: ..."), in the order found.
  void add(std::string reason) { reasons_.push_back(std::move(reason)); }
  const std::vector<std::string>& reasons() const { return reasons_; }

 private:
  std::vector<std::string> reasons_;
};

// Logs `reason` as an error and records it on `world`.
void refuseContent(World& world, const std::string& reason);

}  // namespace eng
