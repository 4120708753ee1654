#pragma once
// A short flash: the object hides itself a moment after it is shown.
#include "engine/core/component.h"

class FlashFx : public eng::Component {
 public:
  float seconds = 0.15f;

 protected:
  void onEnable() override;
};
