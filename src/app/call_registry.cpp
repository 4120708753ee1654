/*
 * Maps operation names such as "UImanager.onMenu" to small functions that call into the game, so
 * text from a script can trigger them. Running, testing and listing names all read one constant
 * table, so a name reported as known can also be run. The entries reach the game's objects only
 * when called, so asking about names has no effect on the game.
 */
#include "app/call_registry.h"

#include <map>

#include "game/levels/map_creat_manager.h"
#include "game/services/cutscene_control.h"
#include "game/services/game_text.h"
#include "game/services/sdk.h"
#include "game/services/ui_manager.h"

namespace {

// The table is built on the first call and lives until the program ends, so iterators and
// references into it stay valid between calls. A name listed twice would keep a single entry, with
// no error.
const std::map<std::string, std::function<void()>>& registry() {
  static const std::map<std::string, std::function<void()>> ops = {
      {"UImanager.onMenu", [] { UImanager::Instant().onMenu(); }},
      {"UImanager.onGame", [] { UImanager::Instant().onGame(); }},
      {"UImanager.onWeapon", [] { UImanager::Instant().onWeapon(); }},
      {"UImanager.onTask", [] { UImanager::Instant().onTask(); }},
      {"UImanager.onCompate", [] { UImanager::Instant().onCompate(); }},
      {"UImanager.onFail", [] { UImanager::Instant().onFail(); }},
      {"UImanager.onPost", [] { UImanager::Instant().onPost(); }},
      {"UImanager.Btn_Select", [] { UImanager::Instant().Btn_Select(); }},
      // Wallet changes of the sizes purchases make, for tests of the wallet's rules.
      {"Wallet.Spend100Coins", [] { UImanager::AddCoinOrGem(-100, 0); }},
      {"Wallet.Spend101Coins", [] { UImanager::AddCoinOrGem(-101, 0); }},
      {"Wallet.Spend50Coins20Gems", [] { UImanager::AddCoinOrGem(-50, -20); }},
      {"Wallet.Earn10Coins", [] { UImanager::AddCoinOrGem(10, 0); }},
      {"MapCreatManager.GameSceneLoad", [] { MapCreatManager::Instant().GameSceneLoad(); }},
      {"MapCreatManager.SecenManager", [] { MapCreatManager::Instant().SecenManager(); }},
      {"MapCreatManager.MapFinish", [] { MapCreatManager::Instant().MapFinish(); }},
      // The wipe alone, with no work behind it.
      {"CutsceneControl.Close", [] { CutsceneControl::Instant().moveBand(true, {}); }},
      {"CutsceneControl.Open", [] { CutsceneControl::Instant().moveBand(false, {}); }},
      // Ad facade requests for scripts; PlayRewardTest's actions only log their outcome.
      {"SDK.PlayRewardTest", [] { SDK::Instance().PlayRewardTest(); }},
      {"SDK.Inters", [] { SDK::Instance().Inters(); }},
      {"SDK.ShowBanner", [] { SDK::Instance().Banner("0"); }},
      {"SDK.HideBanner", [] { SDK::Instance().Banner("2"); }},
      {"SDK.ShowNativeAd", [] { SDK::Instance().NativeAd("show"); }},
      {"SDK.HideNativeAd", [] { SDK::Instance().NativeAd("hide"); }},
      {"SDK.OpenMoreGame", [] { SDK::Instance().OpenMoreGame(); }},
      {"SDK.OpenProtocol", [] { SDK::Instance().OpenProtocol(); }},
      {"SDK.ToastTest", [] { SDK::Instance().AndroidToast(GameText::Get("Toast.Test")); }},
      {"SDK.close", [] { SDK::Instance().close(); }},
  };
  return ops;
}

}  // namespace

// The name must match exactly, case included. True means the operation was called, not that it had
// an effect: the entries return nothing, so "Wallet.Spend100Coins" gives true whatever the wallet
// did.
bool callGameOperation(const std::string& name) {
  auto it = registry().find(name);
  if (it == registry().end()) return false;
  it->second();
  return true;
}

bool isGameOperation(const std::string& name) { return registry().count(name) > 0; }

// Names come out in the map's byte order, not the order of the table, so capitals precede small
// letters: "SDK.ToastTest" stands before "SDK.close".
std::vector<std::string> gameOperationNames() {
  std::vector<std::string> out;
  for (const auto& [name, fn] : registry()) out.push_back(name);
  return out;
}
