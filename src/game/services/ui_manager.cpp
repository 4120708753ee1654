/*
 * Switches the main scene between its screens and passes wallet changes on to the player. Each
 * on... operation runs CanvasControl, which records the new state and shows or hides the canvas
 * groups, and then raises that screen's own notification. The notifications and the switch counter
 * live in the current run state, not in the manager, so the static methods work without an
 * instance. AddCoinOrGem lets Wallet decide and turns the result into a pop-up, a toast or a
 * UPCoin notification.
 */
#include "game/services/ui_manager.h"

#include <cstdlib>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/popup.h"
#include "engine/ui/toast.h"
#include "game/services/audio_manager.h"
#include "game/services/game_save_data.h"
#include "game/services/game_text.h"
#include "game/services/run_state.h"
#include "game/services/sdk.h"
#include "game/services/wallet.h"

namespace {

// Long enough to read twice: the player has to know the change did not happen.
constexpr float kNotStoredSeconds = 4.0f;

struct StatName {
  UImanager::GameStat stat;
  const char* name;
};
// Read in both directions, by StatName and ParseStat. A state without a row is named "Unknown" and
// cannot be parsed back.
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

// The match is exact, including case; on false `out` keeps the value it had.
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
// Fetched from the current run state on each call instead of being cached, so the accessors follow
// whichever run is current.
UImanager::Shared& shared() { return RunState::Current().part<UImanager::Shared>(); }
}  // namespace

UImanager::GameStat& UImanager::GStat() { return CurrentGameStat(); }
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
  onMenu();
}

// A price is passed as a negative number. With 120 coins stored, AddCoinOrGem(-300, 0) would leave
// -180, so Wallet answers NoCoins, the pop-up ends in "300" and UPCoin is not raised. Without a
// world or a pop-up the refusal is silent, but the caller still gets the result.
WalletResult UImanager::AddCoinOrGem(int coin, int gem) {
  const WalletResult result = Wallet::Change(coin, gem);
  eng::World* world = eng::World::current();
  eng::Popup* popup = world ? world->findComponent<eng::Popup>() : nullptr;
  switch (result) {
    case WalletResult::NoCoins:
      // Widened before abs because the magnitude of the lowest int does not fit in an int.
      if (popup)
        popup->show(GameText::Get(kNoCoinText) +
                    std::to_string(std::abs(static_cast<long long>(coin))));
      break;
    case WalletResult::NoGems:
      if (popup) {
        // The callback captures nothing and looks up the SDK, the manager and the panel when it
        // runs, since any of them may be gone by then.
        popup->show(
            GameText::Get(kNoGemText) + std::to_string(std::abs(static_cast<long long>(gem))), [] {
              if (SDK::HasInstance()) SDK::Instance().Inters();
              if (UImanager::HasInstant()) {
                if (eng::Object* panel = UImanager::Instant().NoCoin.get()) panel->setActive(true);
              }
            });
      }
      break;
    case WalletResult::NotStored:
      TellNotStored();
      UPCoin().raise();
      break;
    case WalletResult::Stored:
      UPCoin().raise();
      break;
  }
  return result;
}

void UImanager::TellNotStored() {
  eng::World* world = eng::World::current();
  eng::Toast* toast = world ? world->findComponent<eng::Toast>() : nullptr;
  if (!toast) return;
  // Several flights of one pay-out fail together: one message says it for all of them.
  const std::string text = GameText::Get(kNotStoredText);
  // Messages are compared by their text among the toasts still visible, so a failure after the
  // toast has gone is told again.
  for (const std::string& shown : toast->visibleTexts()) {
    if (shown == text) return;
  }
  toast->show(text, kNotStoredSeconds);
}

// UPCoin is raised before GStat changes, so a listener run by it still reads the previous state.
// The screen's own notification comes after this method, when GStat and the groups are already
// set.
void UImanager::CanvasControl(GameStat Gtat) {
  UPCoin().raise();
  GStat() = Gtat;
  // Counts calls, not changes of state: switching to the screen already shown adds one too.
  ++shared().switches;
  for (const StaicCanvas& record : staicCanvas) {
    eng::CanvasGroup* group = record.CanvasGroup.get();
    if (!group) continue;
    const bool current = record.stat == Gtat;
    // A hidden group stays active but is transparent and takes no input. Records sharing a state
    // are shown together, and a state without a record hides them all.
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
  // The one screen operation that also asks for a banner, after the switch and its notification.
  SDK::Instance().Banner("0");
}
void UImanager::onPost() {
  CanvasControl(GameStat::OnPost);
  DelPost().raise();
}

void UImanager::Btn_Select() { Audio_Manager::Play("button_click"); }
