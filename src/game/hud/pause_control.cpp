#include "game/hud/pause_control.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/levels/map_creat_manager.h"
#include "game/services/play_pause.h"
#include "game/services/ui_factory.h"
#include "game/services/ui_manager.h"

namespace {

constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.55f};
constexpr glm::vec4 kSheet{0.08f, 0.09f, 0.12f, 0.94f};
constexpr glm::vec4 kContinueColor{0.95f, 0.55f, 0.12f, 1.0f};
constexpr glm::vec4 kMenuColor{0.45f, 0.45f, 0.5f, 1.0f};
constexpr glm::vec4 kWhite{1.0f};

bool inPlay() { return UImanager::GStat() == UImanager::GameStat::OnGame; }

}  // namespace

PauseControl& PauseControl::Build(eng::World& w, int sortOrder) {
  eng::Object& canvas = ui_factory::makeCanvas(w, kCanvasName, sortOrder);
  PauseControl& control = canvas.add<PauseControl>();
  // The shade takes every press, so the joystick under it stays still too.
  eng::Object& shade = eng::createUiObject(w, kPanelName, &canvas);
  shade.get<eng::RectTransform>()->stretch();
  shade.add<eng::Image>().color = kShade;
  eng::Object& sheet = ui_factory::makePanel(w, shade, "Sheet", {540, 960}, {760, 640}, kSheet, 40);
  ui_factory::makeLabel(w, sheet, "Title", kTitleText, {380, 520}, {700, 140}, 90, kWhite);
  eng::Ref<PauseControl> self(&control);
  ui_factory::makeButton(w, sheet, "Btn_Continue", kContinueText, {380, 320}, {520, 150},
                         kContinueColor, [self] {
                           if (PauseControl* p = self.get()) {
                             UImanager::Instant().Btn_Select();
                             p->Continue();
                           }
                         });
  ui_factory::makeButton(w, sheet, "Btn_PauseMenu", kMenuText, {380, 130}, {520, 130}, kMenuColor,
                         [self] {
                           if (PauseControl* p = self.get()) {
                             UImanager::Instant().Btn_Select();
                             p->BackToMenu();
                           }
                         });
  shade.setActive(false);
  control.panel = &shade;
  return control;
}

bool PauseControl::Showing() const {
  const eng::Object* p = panel.get();
  return p && p->activeSelf();
}

void PauseControl::Pause() {
  if (!inPlay()) return;
  PlayPause::Pause();
  if (eng::Object* p = panel.get()) p->setActive(true);
}

void PauseControl::Continue() {
  if (eng::Object* p = panel.get()) p->setActive(false);
  PlayPause::Resume();
}

void PauseControl::BackToMenu() {
  Continue();
  if (!inPlay()) return;
  // As after a revive: the guards go, the menu entry builds the stage again.
  UImanager::Maprect().raise();
  if (eng::Object* enemys = world().findObject(MapCreatManager::kEnemysName)) {
    for (eng::Transform* child : enemys->transform().children()) world().destroy(child->object());
  }
  UImanager::Instant().onMenu();
}

void PauseControl::onUpdate() {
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
