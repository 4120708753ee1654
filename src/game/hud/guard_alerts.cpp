/*
 * Marks alerted guards over the game view. Every update in play projects each alerted guard
 * through the main camera, asks ShownFor what it shows, and lends it the next entry of a pool that
 * marksAt grows on demand; hideFrom then switches off the entries left over. An entry belongs to
 * no particular guard and may serve another one next frame, so whatever it shows is set again at
 * each use.
 */
#include "game/hud/guard_alerts.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/wide_canvas.h"
#include "game/opponents/enemy_control.h"
#include "game/services/edge_pointer.h"
#include "game/services/play_pause.h"
#include "game/services/ui_manager.h"
#include "game/services/ui_shapes.h"

namespace {

constexpr glm::vec2 kCanvas{1080.0f, 1920.0f};
constexpr glm::vec4 kBadge{0.05f, 0.05f, 0.07f, 0.7f};

void place(eng::Object& o, glm::vec2 at) {
  eng::RectTransform& rt = *o.get<eng::RectTransform>();
  rt.setAnchors({0, 0}, {0, 0});
  rt.anchoredPosition = at;
}

}  // namespace

GuardAlerts::Shown GuardAlerts::ShownFor(const EnemyControl& guard, bool onScreen) {
  Shown s;
  switch (guard.AlertLevel()) {
    case EnemyControl::Alertness::Suspect:
      s.mark = kSuspectText;
      break;
    case EnemyControl::Alertness::Spotted:
      // The limit is inclusive: at 1.5 seconds the "!" still shows, at 1.6 it is gone. The arrow
      // has no such limit and lasts as long as the guard is spotted and off the screen.
      if (guard.SpottedSeconds() <= kExclaimSeconds) s.mark = kSpottedText;
      s.arrow = !onScreen;
      break;
    case EnemyControl::Alertness::None:
      break;
  }
  return s;
}

// Builds entries, all hidden, until index i exists. Growing the vector may move its entries, so
// the returned reference holds only until the next call.
GuardAlerts::Marks& GuardAlerts::marksAt(std::size_t i) {
  while (pool_.size() <= i) {
    eng::World& w = world();
    Marks m;
    eng::Object& mark = ui_shapes::Panel(w, object(), "AlertMark", {0, 0}, {92, 92}, kBadge, 46);
    eng::Text& label =
        ui_shapes::Label(w, mark, "Text", kSuspectText, {46, 46}, {92, 92}, 80, kSuspectColor);
    label.bold = true;
    mark.setActive(false);
    // The arrow: a badge with "!" and a wedge on its outer side, turned towards the guard.
    eng::Object& arrow = eng::createUiObject(w, "AlertArrow", &object());
    arrow.get<eng::RectTransform>()->sizeDelta = {120, 120};
    eng::Object& badge = ui_shapes::Panel(w, arrow, "Badge", {60, 60}, {84, 84}, kSpottedColor, 42);
    eng::Text& bang =
        ui_shapes::Label(w, badge, "Text", kSpottedText, {42, 42}, {84, 84}, 66, {1, 1, 1, 1});
    bang.bold = true;
    // The two bars sit at y 74 and 46 and lean by -35 and +35 degrees, so they close towards +x.
    // Unturned, the arrow therefore points right, which matches an angle of 0 from atan2 in
    // onUpdate.
    for (float side : {1.0f, -1.0f}) {
      eng::Object& bar =
          ui_shapes::Panel(w, arrow, "Wedge", {112, 60 + 14 * side}, {44, 14}, kSpottedColor);
      bar.transform().setLocalRotation(
          glm::angleAxis(glm::radians(-35.0f * side), glm::vec3(0, 0, 1)));
    }
    arrow.setActive(false);
    m.mark = &mark;
    m.arrow = &arrow;
    m.badge = &badge;
    m.label = &label;
    pool_.push_back(std::move(m));
  }
  return pool_[i];
}

void GuardAlerts::hideFrom(std::size_t first) {
  for (std::size_t i = first; i < pool_.size(); ++i) {
    if (eng::Object* o = pool_[i].mark.get()) o->setActive(false);
    if (eng::Object* o = pool_[i].arrow.get()) o->setActive(false);
  }
}

void GuardAlerts::onUpdate() {
  eng::Object* guards = enemyCont.get();
  if (!camera_) camera_ = eng::Camera::main(world());
  if (!layer_) {
    // The search starts at this object and climbs to the nearest WideCanvas. With none found,
    // kCanvas stands in for the view and the search is repeated next update.
    for (eng::Object* o = &object(); o && !layer_; o = o->parent())
      layer_ = o->get<eng::WideCanvas>();
  }
  eng::Camera* camera = camera_.get();
  if (!guards || !camera || UImanager::GStat() != UImanager::GameStat::OnGame ||
      PlayPause::Paused()) {
    hideFrom(0);
    return;
  }
  // The view in the column's units, and where the layer's units start.
  const eng::WideCanvas* layer = layer_.get();
  const eng::Rect view = layer ? layer->sceneArea() : eng::Rect{{0.0f, 0.0f}, kCanvas};
  std::size_t used = 0;
  for (eng::Transform* child : guards->transform().children()) {
    const EnemyControl* guard = child->object().get<EnemyControl>();
    if (!guard || !child->object().activeInHierarchy()) continue;
    // An unalerted guard shows nothing wherever it stands: no need to project it. The
    // screen state is OnGame here (checked above).
    if (guard->alertLevelIn(true) == EnemyControl::Alertness::None) continue;
    // The point tested against the view is the mark's, not the guard's feet: a guard whose mark
    // would lie above the top edge counts as off the screen.
    const glm::vec3 head = child->position() + glm::vec3(0.0f, kMarkHeight, 0.0f);
    const glm::vec3 screen = camera->worldToScreen(head, layer ? layer->base() : kCanvas);
    const bool ahead = screen.z > 0.0f;
    const glm::vec2 at(screen);
    // Depth has to be tested too, since a point behind the camera can still project to x and y
    // inside the view.
    const bool onScreen = ahead && at.x >= view.min.x && at.y >= view.min.y && at.x <= view.max.x &&
                          at.y <= view.max.y;
    const Shown shown = ShownFor(*guard, onScreen);
    // A guard spotted more than kExclaimSeconds ago and standing on the screen has neither mark
    // nor arrow, so it takes no pool entry.
    if (!*shown.mark && !shown.arrow) continue;
    Marks& m = marksAt(used++);
    if (eng::Object* mark = m.mark.get()) {
      mark->setActive(*shown.mark && onScreen);
      // view.min can be negative when the view is wider than the column. With view.min.x at -400,
      // a guard at x 100 is placed at 500 in the layer.
      place(*mark, at - view.min);
    }
    if (eng::Text* label = m.label.get(); label && *shown.mark) {
      // One character each; assign(1, c) dodges a false -Wrestrict of GCC 12 on literals.
      if (label->text.size() != 1 || label->text[0] != shown.mark[0])
        label->text.assign(1, shown.mark[0]);
      // This compares pointers, not characters. It works because ShownFor hands out the
      // kSpottedText constant itself; a mark built elsewhere with the same text would not match.
      label->color = shown.mark == kSpottedText ? kSpottedColor : kSuspectColor;
    }
    if (eng::Object* arrow = m.arrow.get()) {
      arrow->setActive(shown.arrow);
      if (shown.arrow) {
        // From the view's centre towards the guard, stopped at the inset edge.
        const EdgePointer edge = PointAtEdge(view, at, ahead, kEdgeInset);
        place(*arrow, edge.at - view.min);
        const glm::quat turn =
            glm::angleAxis(std::atan2(edge.dir.y, edge.dir.x), glm::vec3(0, 0, 1));
        arrow->transform().setLocalRotation(turn);
        // The wedge turns; the "!" in its badge reads upright.
        if (eng::Object* badge = m.badge.get())
          badge->transform().setLocalRotation(glm::inverse(turn));
      }
    }
  }
  // Entries 0 to used - 1 were set above; the rest may still show from an earlier frame, when more
  // guards were alerted.
  hideFrom(used);
}

void GuardAlerts::onLateUpdate() {
  if (PlayPause::Paused()) hideFrom(0);
}
