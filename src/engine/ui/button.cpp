#include "engine/ui/button.h"

namespace eng {

void Button::addListener(std::function<void()> listener) {
  if (listener) listeners_.push_back(std::move(listener));
}

void Button::removeAllListeners() { listeners_.clear(); }

void Button::invoke() {
  // A copy: a listener may add or remove listeners (or rebuild the screen).
  const auto listeners = listeners_;
  for (const auto& l : listeners) l();
}

}  // namespace eng
