/*
 * Build wires the two buttons, and onUpdate the back key, to Pause, Continue and BackToMenu. These
 * keep three things in step: the PlayPause clock, the panel's active flag and whether the play HUD
 * is hidden. The active flag is the component's own record of being open, read through Showing.
 */
#include "game/hud/pause_control.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/wide_canvas.h"
#include "game/hud/game_ui_control.h"
#include "game/services/object_names.h"
#include "game/services/play_pause.h"
#include "game/services/ui_factory.h"
#include "game/services/ui_manager.h"

namespace {

namespace on = object_names;

bool inPlay() { return UImanager::GStat() == UImanager::GameStat::OnGame; }

}  // namespace

PauseControl* PauseControl::Build(eng::World& w) {
  eng::Object* canvas = ui_factory::Build(w, on::kPauseCanvas);
  if (!canvas) return nullptr;
  PauseControl& control = canvas->add<PauseControl>();
  control.panel = ui_factory::Part(*canvas, on::kPausePanel);
  // The panel gets a canvas of its own to carry the WideCanvas, and takes over the sort order of
  // the outer canvas so that it keeps its place among the layers.
  const eng::Canvas* own = canvas->get<eng::Canvas>();
  const int order = own ? own->sortOrder : 0;
  if (eng::Object* p = control.panel.get()) {
    p->add<eng::Canvas>().sortOrder = order;
    p->add<eng::WideCanvas>();
  }
  // The buttons play the click themselves (the factory's); these add what they do.
  eng::Ref<PauseControl> self(&control);
  // The listeners hold a Ref rather than a raw pointer, so a click that arrives after the
  // component is gone does nothing.
  if (eng::Button* b = ui_factory::Part<eng::Button>(*canvas, on::kBtnContinue)) {
    b->addListener([self] {
      if (PauseControl* p = self.get()) p->Continue();
    });
  }
  if (eng::Button* b = ui_factory::Part<eng::Button>(*canvas, on::kBtnPauseMenu)) {
    b->addListener([self] {
      if (PauseControl* p = self.get()) p->BackToMenu();
    });
  }
  return &control;
}

bool PauseControl::Showing() const {
  const eng::Object* p = panel.get();
  return p && p->activeSelf();
}

void PauseControl::Pause() {
  if (!inPlay()) return;
  PlayPause::Pause();
  if (eng::Object* p = panel.get()) p->setActive(true);
  if (GameUiControl::HasInstant()) GameUiControl::Instant().PlayHidden(true);
}

// There is no inPlay() check here: onUpdate calls this precisely when play has already been left.
void PauseControl::Continue() {
  if (eng::Object* p = panel.get()) p->setActive(false);
  PlayPause::Resume();
  if (GameUiControl::HasInstant()) GameUiControl::Instant().PlayHidden(false);
}

void PauseControl::BackToMenu() {
  // Closing comes first, so the clock runs and the HUD is restored before the menu entry; outside
  // play, closing the panel is all that happens.
  Continue();
  if (!inPlay()) return;
  // As after a revive: the guards go, the menu entry builds the stage again.
  UImanager::Maprect().raise();
  if (eng::Object* enemys = world().findObject(on::kEnemys)) {
    for (eng::Transform* child : enemys->transform().children()) world().destroy(child->object());
  }
  UImanager::Instant().onMenu();
}

void PauseControl::onUpdate() {
  // Returning here keeps a back key released in the same frame from being handled as well.
  if (Showing() && !inPlay()) {
    Continue();
    return;
  }
  if (!world().system<eng::Input>().released(eng::Key::Back)) return;
  if (Showing())
    Continue();
  else
    Pause();
}

void PauseControl::onDestroy() {
  // The clock must not stay stopped when the main scene goes under a pause.
  if (Showing() || PlayPause::Paused()) PlayPause::Resume();
}
