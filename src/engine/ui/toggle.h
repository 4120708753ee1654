#pragma once
// Toggle: an on/off switch; a click flips it. Listeners hear the new value.
#include <functional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/selectable.h"

namespace eng {

class Object;

class Toggle : public Selectable {
 public:
  explicit Toggle(bool on = false) : isOn_(on) {}

  // Shown while on, hidden while off (optional). Synced by setIsOn and on activation.
  Ref<Object> checkmark;

  bool isOn() const { return isOn_; }
  // Sets the value; listeners run (in order) only when the value changes and notify is set.
  void setIsOn(bool on, bool notify = true);
  void addListener(std::function<void(bool)> listener);
  void removeAllListeners();
  void click() override { setIsOn(!isOn_); }

 protected:
  void onEnable() override;

 private:
  void syncCheckmark();
  bool isOn_;
  std::vector<std::function<void(bool)>> listeners_;
};

}  // namespace eng
