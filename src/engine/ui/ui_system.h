#pragma once
// UiSystem: the user interface's world-wide services, reached through
// world.system<UiSystem>(). It holds the text measurer that layout uses and the size
// of the screen the world is drawn on, and tells the components laid out by that screen
// (ScreenFollower) when it changes.
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/text_measurer.h"

namespace eng {

class ScreenFollower;

class UiSystem : public WorldSystem {
 public:
  UiSystem();
  Phase phase() const override { return Phase::Late; }
  void step(World& /*world*/, float /*dt*/) override {}

  // The installed measurer, or the approximate one when none was installed.
  const TextMeasurer& textMeasurer() const;
  // Replaces the measurer (null restores the approximate one).
  void setTextMeasurer(std::unique_ptr<TextMeasurer> measurer);

  // Pixels of the screen the world is drawn on, as the frontend last reported them
  // (the window's drawable); {0, 0} with no screen (headless): layers then read as
  // their reference size.
  glm::vec2 screenPixels() const { return screenPixels_; }
  // Takes the screen's pixels (the window's drawable; {0, 0} for none). When they differ
  // from the last ones, every enabled ScreenFollower fits itself at once, before this
  // returns: a screen turned or resized is laid out anew in the very frame it is drawn,
  // paused or not, and a frame of the same size re-lays nothing.
  void setScreenPixels(glm::vec2 pixels);

  // True while the screen is wider than tall: the screens then lay out for a wide canvas.
  bool landscape() const { return screenPixels_.x > screenPixels_.y; }
  // The reference size of the screens' canvases now (ScreenCanvas): the 1080x1920 column
  // (headless and in a portrait screen), or in a landscape screen a canvas that covers
  // the whole screen, the 1920x1080 box fitted in and widened along the longer side. Its
  // height of at most 1920 * h / w and at least 1080 units keeps a 28-unit text at 14 px
  // or more in a 540-pixel-high window.
  glm::vec2 reference() const;
  static glm::vec2 portraitReference() { return {1080.0f, 1920.0f}; }
  static glm::vec2 landscapeReference() { return {1920.0f, 1080.0f}; }

  // A follower joins while it is enabled (ScreenFollower does both; nobody else needs to).
  void follow(ScreenFollower& follower);
  void unfollow(ScreenFollower& follower);

 private:
  ApproximateTextMeasurer approximate_;
  std::unique_ptr<TextMeasurer> installed_;
  glm::vec2 screenPixels_{0.0f};
  std::vector<ScreenFollower*> followers_;  // in the order they joined
};

}  // namespace eng
