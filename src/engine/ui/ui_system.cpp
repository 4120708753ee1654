/*
 * Text measuring falls back to the approximate measurer whenever no other is installed, so callers
 * always get one.
 */
#include "engine/ui/ui_system.h"

namespace eng {

UiSystem::UiSystem() = default;

const TextMeasurer& UiSystem::textMeasurer() const {
  if (installed_) return *installed_;
  return approximate_;
}

void UiSystem::setTextMeasurer(std::unique_ptr<TextMeasurer> measurer) {
  installed_ = std::move(measurer);
}

}  // namespace eng
