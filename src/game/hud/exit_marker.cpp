#include "game/hud/exit_marker.h"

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
  eng::Object& badge =
      ui_shapes::Panel(w, holder, "Badge", {0, 0}, {170, 86}, {0.15f, 0.7f, 0.35f, 0.92f}, 43);
  badge.get<eng::Image>()->raycastTarget = false;
  eng::Text& text = ui_shapes::Label(w, badge, "Text", GameText::Get(kText), {85, 43}, {170, 86},
                                     54, {1, 1, 1, 1});
  text.key = kText;
  text.bold = true;
  // A point under the badge, towards the lift.
  eng::Object& tip =
      ui_shapes::Panel(w, badge, "Tip", {85, -10}, {30, 30}, {0.15f, 0.7f, 0.35f, 0.92f});
  tip.get<eng::Image>()->raycastTarget = false;
  tip.transform().setLocalRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
  badge.setActive(false);
  control.marker = &badge;
  return control;
}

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
  if (show && camera_) {
    eng::RectTransform& rt = *badge->get<eng::RectTransform>();
    rt.setAnchors({0, 0}, {0, 0});
    const glm::vec2 onColumn(camera_->worldToScreen(at, {1080.0f, 1920.0f}));
    const eng::WideCanvas* layer = layer_.get();
    rt.anchoredPosition = layer ? layer->fromColumn(onColumn) : onColumn;
  }
  if (badge->activeSelf() != show) badge->setActive(show);
}
