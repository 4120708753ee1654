#pragma once
// The level-complete chest screen (state OnCompate): a free red chest that pays three
// heaps of coins, then a green chest that a rewarded video opens for a heap of gems,
// or "no thanks"; either way the game moves on to the bounty board (OnTask).
//
// Visit timeline (game seconds from the Open click):
//   0          Open hides; the chest plays "dakai", then loops "idle" from 0.5
//   0.2        V = 50..99; three heaps of V coins come out one after another
//              (0.7 s each, so all three rest in Award by 2.3)
//   3          every heap in Award flies to the coin display and is paid icon by
//              icon; the green chest pops up with VideoOpen and NoThanke
//
// The chest pays once and moves on once:
//   - a video request hides VideoOpen and NoThanke until it fails (they come back)
//     or succeeds (the gem flight then leads to the board);
//   - the gem flight's end leads to the board only while the state is still
//     OnCompate and this visit has not moved on yet, so a late flight never pulls
//     the player off another screen and one chest never reaches the board twice;
//   - the buttons are bound once, whatever the screen's activations;
//   - the pay-out waits for the last heap to rest, so every heap is paid.
#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/sequence.h"
#include "engine/skeleton/skeleton_graphic.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/economy/treasure.h"
#include "game/services/coin_flight.h"

class CompateControl : public eng::Component {
 public:
  enum class SName : int { RedBox = 0, GreenBox = 1, Purple = 2 };
  enum class SAnima : int { tanchu = 0, idle = 1, dakai = 2 };

  static constexpr float kHeapSeconds = 0.7f;  // one heap's move into Award
  static constexpr float kHeapScaleSeconds = 1.0f;
  static constexpr float kHeapScale = 0.5f;
  static constexpr float kFirstHeapDelay = 0.2f;  // after the Open click
  static constexpr float kPayoutDelay = 3.0f;     // after the Open click
  static constexpr float kGemHeapDelay = 0.7f;    // after a watched video
  static constexpr float kIdleAfter = 0.5f;       // the opening plays this long
  static constexpr float kHeapSpacing = 300.0f;   // canvas units between resting heaps
  static constexpr int kMinReward = 50, kMaxReward = 99;
  static constexpr const char* kVideoFailedText = "Popup.VideoFailed";  // a text key

  eng::Ref<eng::RectTransform> Award;  // where the heaps come to rest
  TreasureTemplate item;               // makes one heap
  eng::Ref<eng::Button> Open;
  eng::Ref<eng::Button> VideoOpen;
  eng::Ref<eng::Button> NoThanke;
  eng::Ref<eng::SkeletonGraphic> Box;  // the chest
  eng::Ref<eng::Object> diguang;       // a decoration under the chest
  CoinFlightTemplate Controlled;       // makes one coin flight
  eng::Ref<eng::Object> Flights;       // where the flights are made (covers the screen)
  eng::Ref<eng::RectTransform> coin;   // the coin display, target of coin flights
  eng::Ref<eng::RectTransform> gema;   // the gem display, target of gem flights
  static constexpr std::array<const char*, 3> kSkinNames{"hong", "lvse", "zise"};
  static constexpr std::array<const char*, 3> kAnimaNames{"tanchu", "idle", "dakai"};
  std::array<std::string, 3> SkinName{kSkinNames[0], kSkinNames[1], kSkinNames[2]};
  SName sname = SName::RedBox;
  std::array<std::string, 3> SkinAnima{kAnimaNames[0], kAnimaNames[1], kAnimaNames[2]};

  // Prepares a visit; runs when OnCompate is entered (DelCompate).
  void initData();
  void ShowBox(SName name);
  // Sets the chest's skin and starting animation and starts it over; the loop flag
  // (Box->startingLoop) is left as it is.
  void boxAnima(const std::string& skinName, const std::string& animaName);
  void OpenBox();

  void OnOpen();
  void OnVideoOpen();
  void OnNoThanke();

  // The amounts of the heaps resting in Award or on their way there, in order.
  std::vector<int> Heaps() const;

  std::string typeName() const override { return "CompateControl"; }

 protected:
  void onEnable() override;
  void onStart() override;
  void onDisable() override;

 private:
  // Issues `n` heaps of `val` one after another; each rests at its place in a row.
  eng::Sequence twoTreasureChest(Treasure::CurreType curreType, int val, int n);
  eng::Sequence freeChest(int visit);
  eng::Sequence videoChest(int visit);
  eng::Sequence settleToIdle(int visit);
  void payOut();
  void moveOn();
  void showOffer(bool shown);
  glm::vec2 chestPoint() const;

  bool bound_ = false;
  int visit_ = 0;                          // counts initData calls; stale callbacks compare it
  bool movedOn_ = false;                   // this visit has gone to the board
  int heapsMoving_ = 0;                    // heaps on their way into Award
  std::vector<eng::Ref<Treasure>> heaps_;  // in issue order
};
