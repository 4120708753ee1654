#pragma once
// Button: runs its listeners, in the order they were added, when clicked.
#include <functional>
#include <vector>

#include "engine/ui/selectable.h"

namespace eng {

class Button : public Selectable {
 public:
  void addListener(std::function<void()> listener);
  void removeAllListeners();
  std::size_t listenerCount() const { return listeners_.size(); }
  // Runs every listener once, as a click does, whether or not the button is
  // interactable (callers that act for a player check isClickable first). Listeners
  // added or removed by a listener take effect from the next invoke.
  void invoke();
  void click() override { invoke(); }

 private:
  std::vector<std::function<void()>> listeners_;
};

}  // namespace eng
