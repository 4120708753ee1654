#pragma once
// Once the stage is all clear, a marker hangs over the exit lift so the player knows
// where to go; it hides again when the lift has taken him, outside play and while play
// is paused. While the lift is outside the view the badge stands at the view's edge with
// an arrow pointing towards it, as a chasing guard's does; a badge near the edge is held
// wholly inside the view. Its object may be a layer over the whole view (a WideCanvas),
// so a lift beside a landscape window's column is marked too.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace eng {
class Camera;
class WideCanvas;
}  // namespace eng

class ExitMarker : public eng::Component {
 public:
  static constexpr const char* kText = "Hud.Exit";  // the badge's text key
  static constexpr float kHeight = 3.0f;            // metres above the lift's floor
  static constexpr float kEdgeInset = 24.0f;        // canvas units between the badge and the edge

  eng::Ref<eng::Object> marker;  // the badge, a child of this object

  bool Showing() const;
  // True while the badge stands at the edge, its arrow pointing to a lift out of view.
  bool Pointing() const;
  // Builds the badge under `parent` (the game screen) with this component on it.
  static ExitMarker& Build(eng::World& world, eng::Object& parent);

 protected:
  void onUpdate() override;

 private:
  eng::Ref<eng::Camera> camera_;
  eng::Ref<eng::WideCanvas> layer_;
  eng::Ref<eng::Object> tip_, arrow_;
  bool pointing_ = false;
};
