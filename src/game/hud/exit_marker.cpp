#include "game/hud/exit_marker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/presentation.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/wide_canvas.h"
#include "game/hud/game_ui_control.h"
#include "game/levels/stage_objects.h"
#include "game/services/game_text.h"
#include "game/services/play_pause.h"
#include "game/services/ui_manager.h"
#include "game/services/ui_shapes.h"

ExitMarker& ExitMarker::Build(eng::World& w, eng::Object& parent) {
  eng::Object& holder = eng::createUiObject(w, "ExitMarker", &parent);
  holder.get<eng::RectTransform>()->stretch();
  ExitMarker& control = holder.add<ExitMarker>();
  // The arrow beside the badge while the lift is out of view: like the tip, a turned
  // square whose corner stands out of the badge's rim towards the lift. Drawn under
  // the badge; shown, never simulated.
  eng::Object& arrow = eng::createUiObject(w, "Arrow", &holder);
  arrow.add<eng::PresentationOnly>();
  arrow.get<eng::RectTransform>()->sizeDelta = {64, 64};
  ui_shapes::Panel(w, arrow, "Point", {32, 32}, {52, 52}, {0.15f, 0.7f, 0.35f, 0.92f});
  eng::Object& badge =
      ui_shapes::Panel(w, holder, "Badge", {0, 0}, {170, 86}, {0.15f, 0.7f, 0.35f, 0.92f}, 43);
  eng::Text& text = ui_shapes::Label(w, badge, "Text", GameText::Get(kText), {85, 43}, {170, 86},
                                     54, {1, 1, 1, 1});
  text.key = kText;
  text.bold = true;
  // A point under the badge, towards the lift.
  eng::Object& tip =
      ui_shapes::Panel(w, badge, "Tip", {85, -10}, {30, 30}, {0.15f, 0.7f, 0.35f, 0.92f});
  tip.transform().setLocalRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
  arrow.setActive(false);
  badge.setActive(false);
  control.marker = &badge;
  control.tip_ = &tip;
  control.arrow_ = &arrow;
  return control;
}

bool ExitMarker::Pointing() const { return pointing_; }

bool ExitMarker::Showing() const {
  const eng::Object* m = marker.get();
  return m && m->activeInHierarchy();
}

void ExitMarker::onUpdate() {
  eng::Object* badge = marker.get();
  if (!badge) return;
  bool show = false;
  glm::vec3 at{0.0f};
  if (UImanager::GStat() == UImanager::GameStat::OnGame && !PlayPause::Paused() &&
      GameUiControl::HasInstant() && GameUiControl::Instant().E_coun == 0) {
    // The stage's lift: the door whose trigger has not yet taken the player.
    if (const DoorControl* lift = world().findComponent<DoorControl>(); lift && !lift->fired()) {
      show = true;
      at = lift->transform().position() + glm::vec3(0.0f, kHeight, 0.0f);
    }
  }
  if (!camera_) camera_ = eng::Camera::main(world());
  if (!layer_) {
    for (eng::Object* o = &object(); o && !layer_; o = o->parent())
      layer_ = o->get<eng::WideCanvas>();
  }
  bool pointing = false;
  if (show && camera_) {
    constexpr glm::vec2 kCanvas{1080.0f, 1920.0f};
    const eng::WideCanvas* layer = layer_.get();
    const eng::Rect view = layer ? layer->sceneArea() : eng::Rect{{0.0f, 0.0f}, kCanvas};
    const glm::vec3 screen = camera_->worldToScreen(at, layer ? layer->base() : kCanvas);
    const bool ahead = screen.z > 0.0f;
    const glm::vec2 point(screen);
    // The badge, centred on its point, with its tip below: room it needs from each edge.
    const glm::vec2 half(85.0f + kEdgeInset, 53.0f + kEdgeInset);
    const glm::vec2 lo = view.min + half, hi = view.max - half;
    const bool inView = ahead && point.x >= view.min.x && point.x <= view.max.x &&
                        point.y >= view.min.y && point.y <= view.max.y;
    glm::vec2 placeAt = glm::clamp(point, lo, hi);
    glm::vec2 dir{0.0f, -1.0f};
    if (!inView) {
      // From the view's centre towards the lift (behind the camera: mirrored), stopped
      // where the badge and its arrow still fit.
      const glm::vec2 centre = view.center();
      dir = (ahead ? point : 2.0f * centre - point) - centre;
      if (glm::length(dir) < 1e-3f) dir = {0.0f, -1.0f};
      dir = glm::normalize(dir);
      const glm::vec2 room = 0.5f * view.size() - half - glm::vec2(40.0f);
      const float t = std::min(room.x / std::max(std::abs(dir.x), 1e-3f),
                               room.y / std::max(std::abs(dir.y), 1e-3f));
      placeAt = centre + dir * t;
      pointing = true;
    }
    eng::RectTransform& rt = *badge->get<eng::RectTransform>();
    rt.setAnchors({0, 0}, {0, 0});
    rt.anchoredPosition = placeAt - view.min;
    if (eng::Object* arrow = arrow_.get(); arrow && pointing) {
      eng::RectTransform& art = *arrow->get<eng::RectTransform>();
      art.setAnchors({0, 0}, {0, 0});
      // Just beyond the badge's rim on the lift's side.
      const float rim = std::min(85.0f / std::max(std::abs(dir.x), 1e-3f),
                                 43.0f / std::max(std::abs(dir.y), 1e-3f));
      art.anchoredPosition = placeAt - view.min + dir * (rim - 4.0f);
      arrow->transform().setLocalRotation(
          glm::angleAxis(std::atan2(dir.y, dir.x) + glm::radians(45.0f), glm::vec3(0, 0, 1)));
    }
  }
  // The tip under the badge points down at a lift in view; its image only hides, as the
  // badge's own objects are part of the run's state.
  if (eng::Object* tip = tip_.get()) {
    if (eng::Image* image = tip->get<eng::Image>()) image->setEnabled(!pointing);
  }
  if (eng::Object* arrow = arrow_.get(); arrow && arrow->activeSelf() != (show && pointing))
    arrow->setActive(show && pointing);
  pointing_ = show && pointing;
  if (badge->activeSelf() != show) badge->setActive(show);
}
