#pragma once
// Once the stage is all clear, a marker hangs over the exit lift so the player knows
// where to go; it hides again when the lift has taken him, outside play and while play
// is paused. Its object may be a layer over the whole view (a WideCanvas), so a lift
// beside a landscape window's column is marked too.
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

  eng::Ref<eng::Object> marker;  // the badge, a child of this object

  bool Showing() const;
  // Builds the badge under `parent` (the game screen) with this component on it.
  static ExitMarker& Build(eng::World& world, eng::Object& parent);

 protected:
  void onUpdate() override;

 private:
  eng::Ref<eng::Camera> camera_;
  eng::Ref<eng::WideCanvas> layer_;
};
