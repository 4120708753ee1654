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

glm::vec2 UiSystem::reference() const {
  if (!landscape() || screenPixels_.y <= 0.0f) return portraitReference();
  const glm::vec2 box = landscapeReference();
  const float aspect = screenPixels_.x / screenPixels_.y;
  if (aspect >= box.x / box.y) return {box.y * aspect, box.y};
  return {box.x, box.x / aspect};
}

}  // namespace eng
