#pragma once
// UiSystem: the user interface's world-wide services, reached through
// world.system<UiSystem>(). It holds the text measurer that layout uses.
#include <memory>

#include "engine/core/world.h"
#include "engine/ui/text_measurer.h"

namespace eng {

class UiSystem : public WorldSystem {
 public:
  UiSystem();
  Phase phase() const override { return Phase::Late; }
  void step(World& /*world*/, float /*dt*/) override {}

  // The installed measurer, or the approximate one when none was installed.
  const TextMeasurer& textMeasurer() const;
  // Replaces the measurer (null restores the approximate one).
  void setTextMeasurer(std::unique_ptr<TextMeasurer> measurer);

 private:
  ApproximateTextMeasurer approximate_;
  std::unique_ptr<TextMeasurer> installed_;
};

}  // namespace eng
