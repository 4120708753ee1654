/*
 * Shows the goal text for a limited time once play begins on the very first stage. Build makes the
 * panel hidden, and onUpdate then decides each frame whether it shows. Two values carry over
 * between frames: said_, which stays set once the first stage has been played, and shown_, the
 * display time used so far.
 */
#include "game/hud/goal_hint.h"

#include <algorithm>

#include "engine/core/presentation.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/landscape_placement.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/hud/game_ui_control.h"
#include "game/services/game_save_data.h"
#include "game/services/guide_texts.h"
#include "game/services/play_pause.h"
#include "game/services/ui_manager.h"
#include "game/services/ui_shapes.h"

GoalHint& GoalHint::Build(eng::World& w, eng::Object& parent) {
  eng::Object& holder = eng::createUiObject(w, "GoalHint", &parent);
  holder.get<eng::RectTransform>()->stretch();
  holder.add<eng::PresentationOnly>();
  // The component sits on the holder, not the panel, so hiding the panel does not stop the updates
  // that must show it again.
  GoalHint& hint = holder.add<GoalHint>();
  // Below the guard count and the boss bar, above the hero.
  eng::Object& panel =
      ui_shapes::Panel(w, holder, "Panel", {540, 1420}, {940, 210}, {0.05f, 0.06f, 0.1f, 0.8f}, 40);
  // In a landscape window: under the guard count and the boss bar at the top.
  panel.add<eng::LandscapePlacement>(
      eng::Placement{eng::Placement::kAnchors | eng::Placement::kPosition,
                     {0.5f, 1.0f},
                     {0.5f, 1.0f},
                     {},
                     {0.0f, -330.0f},
                     {},
                     {1.0f, 1.0f}});
  ui_shapes::Label(w, panel, "Text", guide_texts::Say(guide_texts::kGoal), {470, 105}, {900, 190},
                   58, {1.0f, 0.92f, 0.6f, 1.0f})
      .key = guide_texts::kGoal.key;
  hint.group_ = &panel.add<eng::CanvasGroup>();
  // The hint is only read: touches pass through it to the controls.
  hint.group_.get()->blocksRaycasts = false;
  hint.group_.get()->interactable = false;
  panel.setActive(false);
  hint.panel_ = &panel;
  return hint;
}

bool GoalHint::Showing() const {
  const eng::Object* p = panel_.get();
  return p && p->activeInHierarchy();
}

void GoalHint::onUpdate() {
  eng::Object* panel = panel_.get();
  if (!panel) return;
  bool play = UImanager::GStat() == UImanager::GameStat::OnGame && !PlayPause::Paused();
  if (GameUiControl::HasInstant()) {
    const eng::Object* lotter = GameUiControl::Instant().Lotter.get();
    play = play && !(lotter && lotter->activeSelf());
  }
  // The stage matters only for this first step; afterwards any time left may run out on a later
  // stage.
  if (!said_ && play && GameSaveData::Secen() == 0 && GameSaveData::Level() == 0) said_ = true;
  const bool show = said_ && play && shown_ < kShowSeconds;
  if (show) {
    // Only frames on display count, so a pause or the lottery hides the hint without using up its
    // time.
    shown_ += world().time().deltaTime;
    if (eng::CanvasGroup* g = group_.get())
      g->alpha = std::clamp((kShowSeconds - shown_) / kFadeSeconds, 0.0f, 1.0f);
  }
  // Switched only on a change, not every frame.
  if (panel->activeSelf() != show) panel->setActive(show);
}
