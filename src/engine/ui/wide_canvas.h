#pragma once
// WideCanvas: a layer that covers what the 3D view covers. In a window wider than
// base() (the reference the screens are laid out for now, UiSystem::reference), the
// stage is drawn across the whole window while every screen stays a centred column; a
// layer drawn over the stage (marks over actors, a shade over the whole view) must reach
// the window's sides too. This component sets its object's Canvas to the scene's area
// (sceneAreaOnCanvas), and again whenever the screen changes (a ScreenFollower): as tall
// as base() and at its scale, wider by the sides. A landscape window's screens cover it
// whole, so there are no sides then. The layer's x = 0 then lies sceneArea().min.x units
// left of the column's x = 0 (fromColumn maps a point). The pointer's hit tests follow the
// widening (raycast.h), so a widened layer's controls take clicks where they are drawn.
#include <glm/vec2.hpp>

#include "engine/ui/rect.h"
#include "engine/ui/screen_follower.h"

namespace eng {

class WideCanvas : public ScreenFollower {
 public:
  // The reference the screens are laid out for now; the 3D view projects onto it.
  glm::vec2 base() const;
  // The scene's area in the column's units for the screen now (see above).
  Rect sceneArea() const;
  // Column units to this layer's units: x shifted by the sides' width.
  glm::vec2 fromColumn(glm::vec2 columnPos) const { return columnPos - sceneArea().min; }

  std::string typeName() const override { return "WideCanvas"; }

 protected:
  void fitScreen() override;
};

}  // namespace eng
