/*
 * Chooses the text measurer, derives the canvas reference size from the screen's pixels and passes
 * screen changes on to the followers. Those are held as raw pointers, so each must unfollow before
 * it is destroyed.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/ui/screen_follower.h"

namespace eng {

UiSystem::UiSystem() = default;

const TextMeasurer& UiSystem::textMeasurer() const {
  if (installed_) return *installed_;
  return approximate_;
}

void UiSystem::setTextMeasurer(std::unique_ptr<TextMeasurer> measurer) {
  installed_ = std::move(measurer);
}

void UiSystem::setScreenPixels(glm::vec2 pixels) {
  if (pixels == screenPixels_) return;
  screenPixels_ = pixels;
  // A copy: a follower's fit may enable or disable others (they fit themselves then).
  const std::vector<ScreenFollower*> told = followers_;
  for (ScreenFollower* f : told) {
    // Looked up in the current list, since an earlier fit may have removed this follower.
    if (std::find(followers_.begin(), followers_.end(), f) != followers_.end()) f->fitScreen();
  }
}

glm::vec2 UiSystem::reference() const {
  if (!landscape() || screenPixels_.y <= 0.0f) return portraitReference();
  const glm::vec2 box = landscapeReference();
  const float aspect = screenPixels_.x / screenPixels_.y;
  // The aspect is compared with 1920 / 1080 = 1.78: a 2400x1080 screen gives {2400, 1080}, while
  // 1024x768 gives {1920, 1440}.
  if (aspect >= box.x / box.y) return {box.y * aspect, box.y};
  return {box.x, box.x / aspect};
}

void UiSystem::follow(ScreenFollower& follower) {
  if (std::find(followers_.begin(), followers_.end(), &follower) == followers_.end())
    followers_.push_back(&follower);
}

void UiSystem::unfollow(ScreenFollower& follower) {
  followers_.erase(std::remove(followers_.begin(), followers_.end(), &follower), followers_.end());
}

}  // namespace eng
