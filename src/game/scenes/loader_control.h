#pragma once
// The loading screen of scene 0: a progress bar that fills over a random 2 to 5 seconds,
// its percentage label, a tip line that changes every 0.2 to 0.5 seconds and a
// scrolling background. When the bar is full it loads the main scene, which replaces
// the loading scene. The bar is a timed show, not a measure of loading work.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/sequence.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class loaderControl : public eng::Component {
 public:
  eng::Ref<eng::Image> load;     // the progress bar; its fill amount runs from 0 to 1
  eng::Ref<eng::Text> loadShow;  // percentage label
  eng::Ref<eng::Text> loadT;     // tip line
  std::vector<std::string> loadText = {"Tip.1", "Tip.2", "Tip.3", "Tip.4"};  // text keys
  // The scrolling background; its texture offset plays the material's "_MainTex" offset.
  eng::Ref<eng::Image> Back;

  // Shortest and longest fill of the bar [Units: s].
  static constexpr float kMinFill = 2.0f;
  static constexpr float kMaxFill = 5.0f;
  // Speed of the background towards negative x [Units: texture widths per second].
  static constexpr float kScrollSpeed = 0.2f;

  // `value` with the numeric pattern ".##": no leading zero, up to two decimals rounded
  // half away from zero, trailing zeros dropped (45.678 -> "45.68", 0.5 -> ".5",
  // 100 -> "100", 0 -> "").
  static std::string FormatPercent(float value);

  // The fill duration drawn on activation [Units: s].
  float fillDuration() const { return fillDuration_; }

  std::string typeName() const override { return "loaderControl"; }

 protected:
  void onEnable() override;
  void onUpdate() override;

 private:
  eng::Sequence TipSequence();
  float fillDuration_ = 0.0f;
};
