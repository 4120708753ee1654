#pragma once
// What a player sees of the hero's death. The state switches to the failure screen at
// the fatal hit, as before; only the showing follows it: over kFadeSeconds the hero
// falls, the failure screen fades in over the view (its dim), and its buttons take no
// clicks until the fade is over. Meanwhile a killer out of view (the nearest opponent
// still standing) is pointed at by an arrow at the view's edge. A revive stands the hero
// up again. Presentation only: nothing of play reads it.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace eng {
class Camera;
class CanvasGroup;
class WideCanvas;
}  // namespace eng

class DeathView : public eng::Component {
 public:
  static constexpr float kFadeSeconds = 1.0f;
  static constexpr float kFallSeconds = 0.5f;
  static constexpr float kEdgeInset = 90.0f;  // canvas units between the arrow and the edge

  // How far the failure screen has faded in after a death: 0..1; null-like -1 when no
  // death is being shown (the screen shows as it always did).
  float Fade() const { return fading_ ? std::min(shown_ / kFadeSeconds, 1.0f) : -1.0f; }
  // True while the arrow points at a killer out of view.
  bool Pointing() const;

  // Builds the view's arrow layer (over the whole view, above the screens) under `canvas`.
  static DeathView& Build(eng::World& world, eng::Object& canvas);

 protected:
  void onUpdate() override;

 private:
  void begin();
  void end();
  void pointAtKiller();

  eng::Ref<eng::Object> arrow_, killer_;
  eng::Ref<eng::Camera> camera_;
  eng::Ref<eng::WideCanvas> layer_;
  bool fading_ = false;  // a death is being shown, fade or not yet revived
  float shown_ = 0.0f;   // seconds since the fatal hit
};
