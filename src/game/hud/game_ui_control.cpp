#include "game/hud/game_ui_control.h"

#include <algorithm>
#include <string>

#include "engine/core/world.h"
#include "engine/input/virtual_joystick.h"
#include "engine/tween/transform_tweens.h"
#include "game/levels/map_creat_manager.h"
#include "game/opponents/boss_control.h"
#include "game/opponents/enemy_control.h"
#include "game/services/camera_control.h"
#include "game/services/cutscene_control.h"
#include "game/services/events.h"
#include "game/services/game_save_data.h"
#include "game/services/game_text.h"
#include "game/services/guide_texts.h"
#include "game/services/play_pause.h"
#include "game/services/run_state.h"
#include "game/services/sdk.h"
#include "game/services/tool.h"
#include "game/services/ui_manager.h"

namespace {

void show(const eng::Ref<eng::Object>& o, bool on) {
  if (eng::Object* obj = o.get()) obj->setActive(on);
}

bool shown(const eng::Ref<eng::Object>& o) {
  const eng::Object* obj = o.get();
  return obj && obj->activeSelf();
}

bool stageIs(LevelType type) {
  if (!MapCreatManager::HasInstant()) return false;
  const MapCreatManager& maps = MapCreatManager::Instant();
  const int level = GameSaveData::Level();
  return level >= 0 && static_cast<std::size_t>(level) < maps.levels.size() &&
         maps.levels[static_cast<std::size_t>(level)].type == type;
}

bool bossStage() { return stageIs(LevelType::Boss); }

}  // namespace

bool GameUiControl::GuardAlive(const eng::Object& guard) {
  const EnemyControl* e = guard.get<EnemyControl>();
  return !e || !e->_showDeathEfect;
}

// Heard from creation, shown or not. A main scene built again makes its HUD before the
// old one's destruction takes effect: the old one, marked for destruction, hears no more.
void GameUiControl::onCreate() {
  Events& events = Events::Current();
  events.on<::GuardDied>(*this, [this](const ::GuardDied&) { GuardDied(); });
  events.on<LotteryClosed>(*this, [this](const LotteryClosed&) { EneveColose(); });
}

void GameUiControl::onEnable() {
  UImanager::Maprect().add(this, "Rect", [this] { Rect(); });
  UImanager::DelGame().add(this, "Game", [this] { Game(); });
  UImanager::DelMenu().add(this, "LotterDue", [this] { LotterDue(); });
}

void GameUiControl::onDisable() {
  UImanager::Maprect().remove(this, "Rect");
  UImanager::DelGame().remove(this, "Game");
  UImanager::DelMenu().remove(this, "LotterDue");
}

void GameUiControl::Rect() {
  E_coun = -1;
  countPending_ = false;
  isLotter = true;
}

void GameUiControl::LotterDue() {
  if (GameSaveData::Level() == 0 || stageIs(LevelType::Store)) isLotter = true;
}

void GameUiControl::GuardDied() {
  // Before the count is taken there is nothing to take a death from.
  if (countPending_ || E_coun <= 0) return;
  --E_coun;
}

bool GameUiControl::StageInPlace() {
  return !MapCreatManager::HasInstant() || !MapCreatManager::Instant().LoadedStage().empty();
}

int GameUiControl::LiveGuards() const {
  // Guards that already died (a stage entered again without a reload) are not counted:
  // their death step has run and will not run again, so counting them would keep the
  // all-clear from ever showing.
  int guards = 0;
  if (eng::Object* cont = enemyCont.get()) {
    for (eng::Transform* child : cont->transform().children()) {
      if (GuardAlive(child->object())) ++guards;
    }
  }
  return guards;
}

void GameUiControl::TakeCount() {
  countPending_ = !StageInPlace();
  E_coun = countPending_ ? -1 : LiveGuards();
  if (eng::Text* label = TaskNum.get(); label && !countPending_)
    label->text = std::to_string(E_coun);
}

void GameUiControl::PlayHidden(bool hidden) {
  if (hidden == playHidden_) return;
  playHidden_ = hidden;
  if (hidden) {
    stickWasShown_ = shown(Joystick);
    barWasShown_ = shown(haemal);
    show(indication, false);
    show(Joystick, false);
    show(haemal, false);
    return;
  }
  // The idle hint comes back by itself, on its timer.
  if (stickWasShown_) show(Joystick, true);
  if (barWasShown_) show(haemal, true);
}

void GameUiControl::Game() {
  if (SDK::HasInstance()) SDK::Instance().Banner("0");
  // Entered before the stage's guards are in place (the stage loads as the menu shows):
  // the count waits for them (onUpdate).
  TakeCount();
  show(indication, false);
  show(haemal, false);
  show(Joystick, false);
  if (isLotter && Lotter.get()) {
    eng::Object& lotter = *Lotter.get();
    lotter.setActive(true);
    lotter.transform().setLocalScale(glm::vec3(0.0f));
    if (eng::CanvasGroup* w = wallet.get()) w->alpha = 0.0f;
    // Guards and the player's eyes stay still from the first frame of the lottery, not
    // only once the draw has begun.
    UImanager::GStat() = UImanager::GameStat::OnLucky;
    // The guard count and the last stage's all-clear return with play; over the lottery
    // they would read as part of it.
    if (eng::Text* label = TaskNum.get()) label->object().setActive(false);
    show(over, false);
    eng::Ref<GameUiControl> self(this);
    startSequence(Tool::Delay(
        &object(),
        [self] {
          GameUiControl* hud = self.get();
          eng::Object* l = hud ? hud->Lotter.get() : nullptr;
          if (!l || !l->activeSelf()) return;
          eng::tweenScale(*l, 1.0f, kLotterGrowSeconds).ease(eng::Ease::OutBack);
          if (CameraControl::HasInstant()) CameraControl::Instant().LotterPosition();
          Events::Current().emit(LotteryOpened{});
        },
        kLotterDelay));
  } else {
    colose();
    show(indication, false);
  }
  isLotter = false;
  if (bossStage()) {
    show(Health, true);
    if (eng::Image* fill = RedHealth.get()) fill->fillAmount = 1.0f;
    NameBoss();
  } else {
    show(Health, false);
  }
}

void GameUiControl::EneveColose() {
  if (!stageIs(LevelType::Store)) {
    colose();
    return;
  }
  // The store stage has no play of its own: it ends behind the wipe.
  eng::Ref<GameUiControl> self(this);
  CutsceneControl::Instant().moveBand(true, [self] {
    if (GameUiControl* hud = self.get()) show(hud->Lotter, false);
    Events::Current().emit(StageFinished{});
    CutsceneControl::Instant().moveBand(false, nullptr);
  });
}

void GameUiControl::colose() {
  if (CameraControl::HasInstant()) CameraControl::Instant().GamePosition();
  show(Lotter, false);
  // The guard count hid behind the lottery; the every-frame step takes it from here.
  if (eng::Text* label = TaskNum.get()) label->object().setActive(true);
  show(indication, true);
  show(haemal, true);
  show(Joystick, true);
  UImanager::GStat() = UImanager::GameStat::OnGame;
}

void GameUiControl::NameBoss() {
  eng::Text* title = bossTitle.get();
  if (!title) return;
  std::vector<BossControl*> bosses = world().findComponents<BossControl>(true);
  const std::string key = bosses.empty() ? "" : bosses.front()->Name;
  std::string name = key.empty() ? guide_texts::Say(guide_texts::kBoss) : GameText::Get(key);
  if (title->text != name) title->text = std::move(name);
}

void GameUiControl::onUpdate() {
  if (countPending_) TakeCount();
  if (shown(Health)) NameBoss();
  if (eng::CanvasGroup* w = wallet.get()) w->alpha = shown(Lotter) ? 0.0f : 1.0f;
  if (shown(Lotter) || UImanager::GStat() != UImanager::GameStat::OnGame) return;
  if (playHidden_ || PlayPause::Paused()) return;

  eng::Text* label = TaskNum.get();
  if (countPending_) {
    // No count yet: neither a number nor the all-clear.
    if (label) label->object().setActive(false);
    show(over, false);
  } else if (E_coun != 0) {
    if (label) {
      label->object().setActive(true);
      label->text = std::to_string(E_coun);
    }
    show(over, false);
  } else {
    if (label) label->object().setActive(false);
    show(over, true);
  }

  const eng::Object* stick = Joystick.get();
  const eng::VirtualJoystick* pad = stick ? stick->get<eng::VirtualJoystick>() : nullptr;
  const bool held = pad && pad->pressed();
  if (!held && idleTime >= kIdleHintSeconds) {
    show(indication, true);
  } else if (held) {
    show(indication, false);
    idleTime = 0.0f;
  } else {
    idleTime += world().time().deltaTime;
  }

  if (shown(Health)) {
    // Read the boss without making one: a stage without a live boss leaves the bar as is.
    std::vector<BossControl*> bosses = world().findComponents<BossControl>(true);
    if (eng::Image* fill = RedHealth.get(); fill && !bosses.empty()) {
      fill->fillAmount = static_cast<float>(bosses.front()->health) / 100.0f;
    }
  }
}
