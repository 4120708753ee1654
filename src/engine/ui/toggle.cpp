/*
 * Holds an on/off state, mirrors it in the checkmark's active flag and tells listeners about
 * changes.
 */
#include "engine/ui/toggle.h"

#include "engine/core/object.h"

namespace eng {

void Toggle::setIsOn(bool on, bool notify) {
  const bool changed = on != isOn_;
  isOn_ = on;
  // Runs even when the state is unchanged, and before the listeners, so they find the mark up to
  // date.
  syncCheckmark();
  if (!changed || !notify) return;
  const auto listeners = listeners_;  // a listener may change the list
  for (const auto& l : listeners) l(on);
}

void Toggle::addListener(std::function<void(bool)> listener) {
  if (listener) listeners_.push_back(std::move(listener));
}

void Toggle::removeAllListeners() { listeners_.clear(); }

void Toggle::onEnable() { syncCheckmark(); }

void Toggle::syncCheckmark() {
  if (Object* mark = checkmark.get()) mark->setActive(isOn_);
}

}  // namespace eng
