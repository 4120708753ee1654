#include "game/services/ui_manager.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/popup.h"
#include "game/services/areward.h"
#include "game/services/audio_manager.h"
#include "game/services/game_save_data.h"
#include "game/services/run_state.h"
#include "game/services/sdk.h"

namespace {

struct StatName {
  UImanager::GameStat stat;
  const char* name;
};
constexpr StatName kNames[] = {
    {UImanager::GameStat::OnMenu, "OnMenu"}, {UImanager::GameStat::OnLucky, "OnLucky"},
    {UImanager::GameStat::OnGame, "OnGame"}, {UImanager::GameStat::OnWeapon, "OnWeapon"},
    {UImanager::GameStat::OnTask, "OnTask"}, {UImanager::GameStat::OnCompate, "OnCompate"},
    {UImanager::GameStat::OnFail, "OnFail"}, {UImanager::GameStat::OnPost, "OnPost"},
};

}  // namespace

const char* UImanager::StatName(GameStat s) {
  for (const auto& n : kNames) {
    if (n.stat == s) return n.name;
  }
  return "Unknown";
}

bool UImanager::ParseStat(const std::string& name, GameStat& out) {
  for (const auto& n : kNames) {
    if (name == n.name) {
      out = n.stat;
      return true;
    }
  }
  return false;
}

namespace {
UImanager::Shared& shared() { return RunState::Current().part<UImanager::Shared>(); }
}  // namespace

UImanager::GameStat& UImanager::GStat() { return shared().GStat; }
Notification& UImanager::DelMenu() { return shared().DelMenu; }
Notification& UImanager::DelGame() { return shared().DelGame; }
Notification& UImanager::DelWeapon() { return shared().DelWeapon; }
Notification& UImanager::DelTask() { return shared().DelTask; }
Notification& UImanager::DelCompate() { return shared().DelCompate; }
Notification& UImanager::DelFail() { return shared().DelFail; }
Notification& UImanager::DelPost() { return shared().DelPost; }
Notification& UImanager::Maprect() { return shared().Maprect; }
Notification& UImanager::UPCoin() { return shared().UPCoin; }
Notification& UImanager::UPGem() { return shared().UPGem; }
unsigned UImanager::Switches() { return shared().switches; }

void UImanager::onStart() {
  Audio_Manager::Play("Umbrastep_gameplay_3");
  // A store that could not be opened plays from defaults: the player must know at once.
  if (!GameSaveData::Persisted()) GameSaveData::TellProgressNotKept();
  // The wallet panel's buttons.
  if (eng::Button* b = addCoin.get()) {
    eng::Ref<UImanager> self(this);
    b->addListener([self] {
      SDK::Instance().Video(AReward::ADStructure(
          [self] {
            UImanager* ui = self.get();
            eng::Object* panel = ui ? ui->NoCoin.get() : nullptr;
            eng::Object* canvas = panel ? panel->parent() : nullptr;
            if (!ui || !ui->Controlled || !canvas) {
              AddCoinOrGem(0, kVideoGems);
              UPGem().raise();
              return;
            }
            ui->Controlled(*canvas).PlayControlledParticles(ui->gema.get(), kVideoGems, 1,
                                                            [] { UPGem().raise(); });
          },
          [] {
            if (eng::Popup* popup = eng::World::current()->findComponent<eng::Popup>()) {
              popup->show("观看视频失败，请重试");
            }
          },
          AReward::ADtype::Vides));
    });
  }
  if (eng::Button* b = Nothanke.get()) {
    eng::Ref<UImanager> self(this);
    b->addListener([self] {
      if (UImanager* ui = self.get()) {
        if (eng::Object* panel = ui->NoCoin.get()) panel->setActive(false);
      }
    });
  }
  onMenu();
}

void UImanager::AddCoinOrGem(int coin, int gem) {
  eng::World* world = eng::World::current();
  eng::Popup* popup = world ? world->findComponent<eng::Popup>() : nullptr;
  const long long coins = static_cast<long long>(GameSaveData::GameCoin()) + coin;
  if (coins < 0) {
    if (popup) popup->show(kNoCoinText + std::to_string(std::abs(static_cast<long long>(coin))));
    return;
  }
  const long long gems = static_cast<long long>(GameSaveData::GameGem()) + gem;
  if (gems < 0) {
    if (popup) {
      popup->show(kNoGemText + std::to_string(std::abs(static_cast<long long>(gem))), [] {
        if (SDK::HasInstance()) SDK::Instance().Inters();
        if (UImanager::HasInstant()) {
          if (eng::Object* panel = UImanager::Instant().NoCoin.get()) panel->setActive(true);
        }
      });
    }
    return;
  }
  // Sums beyond the 32-bit range are held at its edge rather than wrapping negative.
  GameSaveData::GameCoin(static_cast<int>(std::min<long long>(coins, INT32_MAX)));
  GameSaveData::GameGem(static_cast<int>(std::min<long long>(gems, INT32_MAX)));
  UPCoin().raise();
}

void UImanager::CanvasControl(GameStat Gtat) {
  UPCoin().raise();
  GStat() = Gtat;
  ++shared().switches;
  for (const StaicCanvas& record : staicCanvas) {
    eng::CanvasGroup* group = record.CanvasGroup.get();
    if (!group) continue;
    const bool current = record.stat == Gtat;
    group->alpha = current ? 1.0f : 0.0f;
    group->interactable = current;
    group->blocksRaycasts = current;
  }
}

void UImanager::onMenu() {
  CanvasControl(GameStat::OnMenu);
  DelMenu().raise();
}
void UImanager::onGame() {
  CanvasControl(GameStat::OnGame);
  DelGame().raise();
}
void UImanager::onWeapon() {
  CanvasControl(GameStat::OnWeapon);
  DelWeapon().raise();
}
void UImanager::onTask() {
  CanvasControl(GameStat::OnTask);
  DelTask().raise();
}
void UImanager::onCompate() {
  CanvasControl(GameStat::OnCompate);
  DelCompate().raise();
}
void UImanager::onFail() {
  CanvasControl(GameStat::OnFail);
  DelFail().raise();
  SDK::Instance().Banner("0");
}
void UImanager::onPost() {
  CanvasControl(GameStat::OnPost);
  DelPost().raise();
}

void UImanager::Btn_Select() { Audio_Manager::Play("button_click"); }
