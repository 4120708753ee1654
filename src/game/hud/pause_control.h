#pragma once
// The pause panel of play: the back key during play opens it and holds play still
// (PlayPause); "继续" or the back key again goes on where play stopped, "返回菜单" leaves
// the stage for the menu as a revive does (the stage is cleared and built again).
// The panel also closes by itself when the screen state leaves play under it. While it
// shows, nothing of play shows over or around it: the game screen hides its hint,
// joystick and health bar, the guards' marks and the exit marker hide.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace eng {
class World;
}

class PauseControl : public eng::Component {
 public:
  // Hidden while play runs. It is a layer over the whole view (a WideCanvas), so its
  // dimming covers a landscape window's stage beside the column too; its sheet of
  // buttons stays centred.
  eng::Ref<eng::Object> panel;

  // Builds the panel from its layout file (content/ui/PauseCanvas.json: its own canvas
  // above the screens, below the wipe) with this component on the canvas and the
  // buttons "Btn_Continue" and "Btn_PauseMenu" wired; null when the file is refused.
  static PauseControl* Build(eng::World& world);

  bool Showing() const;
  void Pause();
  void Continue();
  void BackToMenu();

 protected:
  void onUpdate() override;
  void onDestroy() override;
};
