#pragma once
// Toast: short messages that appear near the bottom of the screen and fade away on
// their own. They never take the pointer. Timing follows the world's unscaled loop
// time (the simulated clock in headless runs), so pausing play with a zero time
// scale does not freeze them.
//
// Added to any object, it builds "ToastOverlay" below it (its own Canvas layer,
// sortOrder 1100). Several messages stack, newest at the bottom; at most
// kMaxVisible stay, the oldest leaving first.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {

class Object;

class Toast : public Component {
 public:
  static constexpr int kDefaultSortOrder = 1100;
  static constexpr std::size_t kMaxVisible = 4;
  static constexpr float kDefaultSeconds = 2.0f;
  static constexpr float kFadeSeconds = 0.5f;  // the last part of a message's time
  int sortOrder = kDefaultSortOrder;

  // Shows `text` for `seconds` of loop time (fading over the last kFadeSeconds, or
  // the last half when shorter). A non-finite or non-positive time uses the default.
  void show(std::string text, float seconds = kDefaultSeconds);
  // Texts still showing, oldest first.
  std::vector<std::string> visibleTexts() const;
  // Display alpha of the message at `index` of visibleTexts() (1 until it fades).
  float alphaOf(std::size_t index) const;
  Object* overlay();

 protected:
  void onCreate() override { build(); }
  void onLateUpdate() override;
  void onDestroy() override;

 private:
  struct Entry {
    std::string text;
    double shownAt;
    double expiresAt;
    Ref<Object> object;
  };
  void build();
  double now() const;
  float alphaAt(const Entry& e, double t) const;
  void layout();
  std::vector<Entry> entries_;
  Ref<Object> overlay_;
};

}  // namespace eng
