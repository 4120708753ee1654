/*
 * Stages the hero's death on top of the failure state. onUpdate notices a dead hero on the failure
 * screen and calls begin, which restarts the clock and picks the killer once; from then on each
 * update derives the fall, the screen's fade and the killer's arrow from the one clock, shown_.
 * When the hero is gone or alive again, or the state leaves failure, end stands the figure up and
 * hides the arrow.
 */
#include "game/levels/death_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/presentation.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/wide_canvas.h"
#include "game/opponents/boss_control.h"
#include "game/opponents/enemy_control.h"
#include "game/player/player_control.h"
#include "game/services/edge_pointer.h"
#include "game/services/ui_manager.h"
#include "game/services/ui_shapes.h"

namespace {

constexpr glm::vec2 kCanvas{1080.0f, 1920.0f};
constexpr glm::vec4 kRed{0.9f, 0.15f, 0.12f, 0.95f};

// Gives the group of the first OnFail record, or null when there is no UI manager or no such
// record; the fade is then skipped.
eng::CanvasGroup* failScreen() {
  if (!UImanager::HasInstant()) return nullptr;
  for (const auto& record : UImanager::Instant().staicCanvas) {
    if (record.stat == UImanager::GameStat::OnFail) return record.CanvasGroup.get();
  }
  return nullptr;
}

PlayerControl* hero() { return PlayerControl::HasInstant() ? &PlayerControl::Instant() : nullptr; }

// Looked up by name at each use. Callers must allow for null, in which case the hero does not
// topple.
eng::Object* figureOf(PlayerControl& p) { return p.object().find("Figure"); }

}  // namespace

DeathView& DeathView::Build(eng::World& w, eng::Object& canvas) {
  eng::Object& layer = eng::createUiObject(w, "DeathView", &canvas);
  layer.get<eng::RectTransform>()->stretch();
  layer.add<eng::PresentationOnly>();
  layer.add<eng::Canvas>().sortOrder = 1;
  layer.add<eng::WideCanvas>();
  DeathView& view = layer.add<DeathView>();
  // A red badge with a skull-less "!" and a point towards the killer.
  eng::Object& arrow = eng::createUiObject(w, "KillerArrow", &layer);
  arrow.get<eng::RectTransform>()->sizeDelta = {120, 120};
  // Turned by 45 degrees, the 64 unit square reaches about 45 units from its centre, to x 137. The
  // round badge ends at x 108, so a tip of about 29 units stands out on the right, the arrow's
  // unturned direction.
  eng::Object& point = ui_shapes::Panel(w, arrow, "Point", {92, 60}, {64, 64}, kRed);
  point.transform().setLocalRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
  eng::Object& badge = ui_shapes::Panel(w, arrow, "Badge", {60, 60}, {96, 96}, kRed, 48);
  ui_shapes::Label(w, badge, "Text", "!", {48, 48}, {96, 96}, 76, {1, 1, 1, 1});
  arrow.setActive(false);
  view.arrow_ = &arrow;
  return view;
}

// Asks for the whole hierarchy, so this is also false while a parent of the arrow is switched off.
bool DeathView::Pointing() const {
  const eng::Object* a = arrow_.get();
  return a && a->activeInHierarchy();
}

// The killer is chosen here and kept for the whole fade, even if another opponent comes nearer
// later. With no opponent standing it stays null and no arrow shows.
void DeathView::begin() {
  fading_ = true;
  shown_ = 0.0f;
  killer_ = nullptr;
  PlayerControl* p = hero();
  if (!p) return;
  // The nearest opponent still standing: the one whose shot or blow it most likely was.
  const glm::vec3 at = p->transform().position();
  float best = std::numeric_limits<float>::max();
  auto consider = [&](eng::Object& o) {
    const float d = glm::length(o.transform().position() - at);
    // Strictly less, so at equal distances the first one considered wins; guards are considered
    // before bosses.
    if (d < best) {
      best = d;
      killer_ = &o;
    }
  };
  for (EnemyControl* g : world().findComponents<EnemyControl>()) {
    if (!g->isDeath && g->object().activeInHierarchy()) consider(g->object());
  }
  for (BossControl* b : world().findComponents<BossControl>()) {
    if (!b->isDeath && b->object().activeInHierarchy()) consider(b->object());
  }
}

// Clearing fading_ lets the next death begin anew, and makes Fade() answer -1 again.
void DeathView::end() {
  fading_ = false;
  killer_ = nullptr;
  if (PlayerControl* p = hero()) {
    if (eng::Object* figure = figureOf(*p))
      figure->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
  }
  if (eng::Object* a = arrow_.get()) a->setActive(false);
}

// Shows the arrow only during the fade and only for a killer out of view. A killer destroyed
// meanwhile leaves a null ref, which hides the arrow.
void DeathView::pointAtKiller() {
  eng::Object* arrow = arrow_.get();
  if (!arrow) return;
  if (!camera_) camera_ = eng::Camera::main(world());
  if (!layer_) layer_ = object().get<eng::WideCanvas>();
  const eng::Object* killer = killer_.get();
  eng::Camera* camera = camera_.get();
  bool show = false;
  if (killer && camera && shown_ < kFadeSeconds) {
    const eng::WideCanvas* layer = layer_.get();
    const eng::Rect view = layer ? layer->sceneArea() : eng::Rect{{0.0f, 0.0f}, kCanvas};
    // Aims 1.5 above the killer's position rather than at its feet. The result is in the column's
    // units, the same as `view`, so the two can be compared.
    const glm::vec3 screen = camera->worldToScreen(
        killer->transform().position() + glm::vec3(0, 1.5f, 0), layer ? layer->base() : kCanvas);
    const bool ahead = screen.z > 0.0f;
    const glm::vec2 at(screen);
    const bool inView = ahead && at.x >= view.min.x && at.y >= view.min.y && at.x <= view.max.x &&
                        at.y <= view.max.y;
    if (!inView) {
      show = true;
      const EdgePointer edge = PointAtEdge(view, at, ahead, kEdgeInset);
      eng::RectTransform& rt = *arrow->get<eng::RectTransform>();
      rt.setAnchors({0, 0}, {0, 0});
      rt.anchoredPosition = edge.at - view.min;
      const glm::quat turn = glm::angleAxis(std::atan2(edge.dir.y, edge.dir.x), glm::vec3(0, 0, 1));
      arrow->transform().setLocalRotation(turn);
      // The badge is a child of the arrow and would turn with it; the inverse turn keeps its "!"
      // upright.
      if (eng::Object* badge = arrow->find("Badge"))
        badge->transform().setLocalRotation(glm::inverse(turn));
    }
  }
  if (arrow->activeSelf() != show) arrow->setActive(show);
}

void DeathView::onUpdate() {
  PlayerControl* p = hero();
  const bool failing = UImanager::GStat() == UImanager::GameStat::OnFail;
  // There is no return after begin, so the first frame of a death already moves the clock and
  // draws the fall and fade.
  if (!fading_ && p && p->dead && failing) begin();
  if (!fading_) return;
  // This check must stay ahead of the code below, which uses p without testing it again.
  if (!p || !p->dead || !failing) {
    end();
    return;
  }
  shown_ += world().time().deltaTime;
  // The hero topples forward about his feet.
  const float fall = std::clamp(shown_ / kFallSeconds, 0.0f, 1.0f);
  // Fast at first, then slowing: at 0.25 seconds fall is 0.5 and eased is 0.75, so the figure
  // leans 67.5 degrees. From kFallSeconds on it stays at 90.
  const float eased = 1.0f - (1.0f - fall) * (1.0f - fall);
  if (eng::Object* figure = figureOf(*p)) {
    figure->transform().setLocalRotation(
        glm::angleAxis(glm::radians(90.0f * eased), glm::vec3(1, 0, 0)));
  }
  // The failure screen comes in over the view; its buttons wait for the fade's end. The
  // screen stays listed as shown from the fatal hit on (a faint start, never nothing).
  if (eng::CanvasGroup* screen = failScreen()) {
    const float f = std::min(shown_ / kFadeSeconds, 1.0f);
    screen->alpha = std::max(f, 0.01f);
    screen->interactable = f >= 1.0f;
  }
  pointAtKiller();
}
