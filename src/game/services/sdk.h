#pragma once
// SDK: the ad service facade every screen calls to request an advertisement or a
// host page. It reads the channel code on its first frame, keeps the rewarded-video
// requests in first-in-first-out order until the host's results arrive, and in debug
// mode (channel "1000") lets no request reach the host.
//
// Everything runs on the main thread: host results arrive through the bridge at its
// fixed point of the loop, in a later frame than the request (in debug mode at once,
// inside Video).
#include <deque>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/host/host_listeners.h"
#include "game/services/areward.h"

namespace eng {
class HostBridge;
class Object;
}  // namespace eng

class SDK : public eng::Component, public eng::HostAdListener {
 public:
  enum class Video_ : int { fail = 0, Finish = 1 };

  static constexpr const char* kNoVideoText = "Popup.NoVideo";  // a text key
  static constexpr float kIntersDelay = 0.8f;                   // scaled game seconds
  static constexpr float kTipsSeconds = 1.5f;                   // scaled game seconds

  SDK() = default;

  bool isdebug = false;
  bool isLogin = true;
  bool isAd = false;              // debug mode shows banner_ and inter_
  Video_ video = Video_::Finish;  // what debug mode reports for every video
  eng::Ref<eng::Object> tips;     // tip panel with a child "Text"
  eng::Ref<eng::Object> banner_;
  eng::Ref<eng::Object> inter_;
  eng::Ref<eng::HostBridge> hostRelay;
  std::deque<AReward::ADData> RewardCallback;

  // Class-wide (the run state's, one pair per game): set from the channel code on the
  // facade's first frame.
  static bool& S_contact();
  static bool& S_openGame();

  // The live facade (a scene singleton, see game_instant.h); when the world has none,
  // one is made on an object "SDK".
  static SDK& Instance();
  // True while a live facade is registered.
  static bool HasInstance();
  eng::Object* Tips() const { return tips.get(); }
  void Tips(eng::Object* o) { tips = o; }
  bool Contact() const { return S_contact(); }
  void Contact(bool on) { S_contact() = on; }
  bool OpenGame() const { return S_openGame(); }
  void OpenGame(bool on) { S_openGame() = on; }

  // Requests a rewarded video. Normal mode: false (and the "no video" pop-up, R
  // dropped) when the host has none ready; true once R waits for the host's result.
  // Debug mode: R's action runs before the return; true when `video` is Finish.
  bool Video(AReward::ADData R);
  // The host's result for the oldest waiting request: "0" runs its FailedCallback,
  // any other text its SuccesscCallback. Ignored (and logged) when none waits.
  void RewardVideo(const std::string& code);
  // An interstitial 0.8 s of game time later, if the host has one ready then.
  void Inters();
  void intes();
  // "0"/"1" show the banner, "2" hides it: 100; any other code does nothing: 200.
  // A request made before the first frame is held and sent once the channel is known
  // (the latest one wins).
  int Banner(const std::string& code);
  // Whether the last banner request asked to show it: the one record of the banner's
  // state, which the screens' banner widgets consult.
  bool BannerRequested() const { return bannerRequested_; }
  // "show", "hide", "click" on channels "1005" and "1007"; false otherwise.
  bool NativeAd(const std::string& funname);
  // A short vibration of the device; debug mode only logs it.
  void Vibrate();
  void OpenMoreGame();
  void OpenProtocol();
  // Shows `info` on the tip panel for 1.5 s and, in normal mode, as the host's toast.
  void AndroidToast(const std::string& info);
  // Hides the tip panel.
  void close();
  // Wires the bridge on this object with `listener` as its ad listener.
  void marInit(eng::Component* listener);

  // A rewarded-video request for tests and scripts: its actions log
  // "PlayRewardTest N: 成功" or "PlayRewardTest N: 失败" (N counts from 1 per facade).
  bool PlayRewardTest();

  void onRewardedVideoResult(const std::string& code) override { RewardVideo(code); }

 protected:
  void onCreate() override;
  void onStart() override;
  void onUpdate() override;

 private:
  eng::HostBridge* relay() const;
  void showNoVideoPopup();
  int rewardTests_ = 0;
  bool started_ = false;
  bool bannerRequested_ = false;
  std::string pendingBanner_;
};
