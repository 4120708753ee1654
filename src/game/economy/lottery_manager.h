#pragma once
// The weapon lottery: three reels drop into place like a slot machine, each lands on a
// prize with its price and unlock button; buying one equips it and closes the lottery
// (on a store stage it finishes the stage). A rewarded video on the screen pays 300
// coins through the coin flight, and the skip button leaves without buying, so a player
// short of coins is never stuck here.
//
// Timeline of one draw (game seconds from StartLotter):
//   0      buttons hidden, reels placed above the screen, prizes drawn and shown
//   1.0    button 0 appears (sound "choose_equip_popup_appear"); 1.75 button 1; 2.25 button 2
//   2.0    reel 0 lands (out-back, overshoot 0.8); 3.5 reel 1 (0.6); 4.5 reel 2 (0.5)
// A button buys its reel's prize from the start of the draw, moving or not.
//
// What buying does to the player and how the screen is left go out on the run's event
// channel (WeaponDrawn, CamouflageDrawn, then LotteryClosed); a draw starts on
// LotteryOpened. This folder reaches neither the player nor the HUD.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/combat/weapon_type.h"
#include "game/economy/propsconfiguration.h"
#include "game/services/coin_flight.h"
#include "game/services/notification.h"

class LotteryManager : public eng::Component {
 public:
  static constexpr int kReels = 3;
  static constexpr int kVideoCoins = 300;
  static constexpr float kLandY = 800.0f;
  static constexpr std::array<float, kReels> kStartY = {4000.0f, 5200.0f, 8000.0f};
  static constexpr std::array<float, kReels> kDropSeconds = {2.0f, 3.5f, 4.5f};
  static constexpr std::array<float, kReels> kOvershoot = {0.8f, 0.6f, 0.5f};
  static constexpr std::array<float, kReels> kButtonSeconds = {1.0f, 1.75f, 2.25f};
  static constexpr const char* kNoCoinText = "Popup.CannotAfford";      // a text key
  static constexpr const char* kVideoFailedText = "Popup.VideoFailed";  // a text key

  // The prize table (entry n is prop n or empty), the numbers a draw picks from and the
  // card colour of each quality; from the data asset "Propsconfiguration".
  std::array<std::optional<Propsconfiguration>, Propsconfiguration::kNameCount> propsconfiguration;
  std::vector<int> code_;
  std::array<glm::vec4, Propsconfiguration::kQualityCount> spriteBG{};
  bool tableLoaded = false;  // false: the table was refused; the lottery lets the player go

  // The reels: each has a child "Card" (the prize card) with children "Image" and "Text".
  std::array<eng::Ref<eng::Object>, kReels> lottery;
  // The unlock button of each reel; each has a child "PropPrice" (a label).
  std::array<eng::Ref<eng::Button>, kReels> btn_Unlock;
  eng::Ref<eng::Button> Video_Addcoin;
  eng::Ref<eng::Button> Btn_LotterySkip;
  CoinFlightTemplate Controlled;      // the coin flight of the video
  eng::Ref<eng::RectTransform> coin;  // the coin display the flight flies to

  std::vector<int> code;  // prize numbers not drawn yet in this showing
  std::map<Propsconfiguration::Name, std::function<void()>> PropAction;
  Notification start;  // raised when a draw begins (the decorative pictures change)

  // Loads the prize table; false (logged) when the data asset is refused.
  bool LoadTable();
  // Runs one draw (on LotteryOpened: the lottery gate has just shown the lottery).
  void StartLotter();
  // Leaves the lottery: play goes on, or a store stage ends (LotteryClosed).
  void EneveColose();
  // The unlock button of reel `reel` was clicked.
  void Purchase(int reel);
  // Leaves without buying: the weapon stays as it is.
  void Skip();
  // The rewarded video for coins.
  void VideoAddcoin();

  // The prize drawn for reel `reel` in this showing (-1 before a draw or when none was left).
  int prizeOf(int reel) const;
  bool landed(int reel) const;

  std::string typeName() const override { return "LotteryManager"; }

 protected:
  void onCreate() override;
  void onEnable() override;

 private:
  void fillCard(int reel, const Propsconfiguration& prop);
  void hideButtons();
  void showNextButton();

  std::array<int, kReels> drawn_{-1, -1, -1};
  std::array<eng::Tween, kReels> drops_{};
  int shownButtons_ = 0;  // buttons shown in this draw, in order
  bool videoBound_ = false;
  bool skipBound_ = false;
  std::uint64_t draw_ = 0;  // numbers the draws, so a late delay of an old one does nothing
};

// A decorative picture of the lottery screen that shows a random prop at every draw.
class LotterRand : public eng::Component {
 public:
  void rand();
  std::string typeName() const override { return "LotterRand"; }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  eng::Ref<LotteryManager> manager_;
};
