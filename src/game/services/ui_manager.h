#pragma once
// The screen manager of the main scene: keeps the screen state GStat, shows exactly
// the canvas groups of that state and announces every screen switch.
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/services/coin_flight.h"
#include "game/services/game_instant.h"
#include "game/services/game_stat.h"
#include "game/services/notification.h"
#include "game/services/wallet.h"

class UImanager : public GameInstant<UImanager> {
 public:
  using GameStat = ::GameStat;  // the screen states (game_stat.h)

  // Class-wide: they keep their values when the main scene is loaded again (they live
  // in the run state, one set per game). GStat is CurrentGameStat().
  static GameStat& GStat();
  static Notification& DelMenu();
  static Notification& DelGame();
  static Notification& DelWeapon();
  static Notification& DelTask();
  static Notification& DelCompate();
  static Notification& DelFail();
  static Notification& DelPost();
  static Notification& Maprect();
  static Notification& UPCoin();
  static Notification& UPGem();
  // How many screen switches there have been: a switch away and back within one frame
  // still counts as a new showing.
  static unsigned Switches();

  // One record of the screen table.
  struct StaicCanvas {
    GameStat stat;
    eng::Ref<eng::CanvasGroup> CanvasGroup;
  };
  std::vector<StaicCanvas> staicCanvas;

  void onMenu();
  void onGame();
  void onWeapon();
  void onTask();
  void onCompate();
  void onFail();
  void onPost();
  // The screen switch: UPCoin, then GStat, then every record's group shown or hidden.
  void CanvasControl(GameStat Gtat);
  // The shared button-click sound.
  void Btn_Select();

  // The wallet's change (Wallet::Change) as the player sees it: a refusal says what was
  // asked in the pop-up (a gem shortage offers gems for a video); a change that went
  // through, stored or not, tells the balance labels (UPCoin). The result is the
  // wallet's: grant what was paid for only on WalletResult::Stored.
  static WalletResult AddCoinOrGem(int coin, int gem);
  // Tells the player that a change they made or earned was not kept (the store refused
  // the write): one toast per change, and the run goes on.
  static void TellNotStored();
  // Text keys of the toast and the shortage pop-ups (the amount needed follows those).
  static constexpr const char* kNotStoredText = "Toast.NotStored";
  static constexpr const char* kNoCoinText = "Popup.NoCoin";
  static constexpr const char* kNoGemText = "Popup.NoGem";

  // The wallet panel: the gem offer and its two buttons (wired by economy/GemOffer).
  eng::Ref<eng::Object> NoCoin;
  eng::Ref<eng::Button> addCoin;
  eng::Ref<eng::Button> Nothanke;
  // The coin flight the gem offer pays through (set by the composition root) and the
  // gem display it flies to. Without a template the gems are credited at once.
  CoinFlightTemplate Controlled;
  eng::Ref<eng::RectTransform> gema;
  static constexpr int kVideoGems = 50;

  static const char* StatName(GameStat s);
  // Parses a state name ("OnGame"); false when unknown.
  static bool ParseStat(const std::string& name, GameStat& out);
  // The class-wide members: the run state's part of this class.
  struct Shared {
    Notification DelMenu, DelGame, DelWeapon, DelTask, DelCompate, DelFail, DelPost, Maprect,
        UPCoin, UPGem;
    unsigned switches = 0;
  };

 protected:
  void onStart() override;
};
