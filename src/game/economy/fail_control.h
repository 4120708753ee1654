#pragma once
// The failure screen: a rewarded video replays the stage from the menu; declining
// starts the game over at the first stage of the first chapter.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/button.h"

class FailControl : public eng::Component {
 public:
  eng::Ref<eng::Button> Rect;
  eng::Ref<eng::Button> NoThanke;

  static constexpr const char* kVideoFailedText = "Popup.VideoFailed";  // a text key

  void OnRect();
  void OnNoThanke();

 protected:
  void onStart() override;

 private:
  bool bound_ = false;
};
