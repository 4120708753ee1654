#pragma once
// SimulatedHost: the desktop stand-in for the phone application that hosts the game.
//
// It reports a channel code, answers readiness queries as scripts or tests set them,
// and draws what a phone would show on its own canvas layer "HostOverlay" (above the
// game's screens and pop-up, below the toasts): a rewarded video as a short overlay
// with "看完广告" (watch to the end: the result "1" after kWatchSeconds of loop time)
// and "关闭" (close: the result "0" at once), the banner, the native ad and the
// interstitial as labelled placeholder panels, the two host pages, and the question a
// phone asks before the game is left ("退出游戏?" with "HostExitConfirm", which runs the
// exit handler, and "HostExitCancel", which only closes the question). Videos shown
// while one is open wait their turn, so each shown video gets exactly one result.
//
// With a scripted video result the host decides in the frame after a video appears,
// as if the player pressed a button: "0" closes it, any other text watches it to the
// end and reports that text.
//
// Toasts run on the host's own interface thread (HostUiThread), which hands the text
// back through the reply queue; each frame, before replies are delivered, the host
// waits (bounded by kHandOverWait) for that thread to finish what was posted, so a
// toast requested in a frame shows at that frame's delivery point.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/text_table.h"
#include "engine/host/host_application.h"
#include "engine/host/host_ui_thread.h"

namespace eng {

class Object;
class Text;

class SimulatedHost : public HostApplication {
 public:
  static constexpr const char* kDefaultChannel = "1007";  // a release channel
  static constexpr float kWatchSeconds = 3.0f;            // unscaled loop seconds
  static constexpr const char* kOverlayName = "HostOverlay";
  static constexpr int kOverlaySortOrder = 1050;  // pop-up 1000, toast 1100
  static constexpr std::chrono::milliseconds kHandOverWait{2000};
  static constexpr std::size_t kJournalSize = 256;

  // The keys of the texts the host shows, with the words it shows without a table.
  static const TextTable& defaultTexts();

  explicit SimulatedHost(std::string channel = kDefaultChannel);
  ~SimulatedHost() override;

  // ---- what scripts and tests decide
  void setChannel(std::string code) { channel_ = std::move(code); }
  void setVideoReady(bool ready) { videoReady_ = ready; }
  // nullopt: the player decides with the overlay's buttons.
  void setVideoResult(std::optional<std::string> result) { videoResult_ = std::move(result); }
  void setInterstitialReady(bool ready) { interstitialReady_ = ready; }
  void setNativeAdReady(bool ready) { nativeAdReady_ = ready; }
  void setLoginSucceeds(bool ok) { loginSucceeds_ = ok; }
  void setInitSucceeds(bool ok) { initSucceeds_ = ok; }
  // Debug look (--ads debug): the banner, the native ad and the interstitial are drawn as
  // labelled grey boxes, for layout work. Otherwise (a player's build) the banner and the
  // native ad draw nothing (their objects, timing and strip stay), and the interstitial
  // and the rewarded video are finished stand-in panels. Set before anything is shown.
  void setLabelledBoxes(bool on) { labelled_ = on; }
  // What leaving the application means here (the app ends its run).
  void setExitHandler(std::function<void()> handler) { exitHandler_ = std::move(handler); }
  // The texts of the game's language; a key it lacks keeps the default words.
  void useTexts(const TextTable& texts) override;
  // The words of `key` shown now.
  std::string text(std::string_view key) const;
  // The words of `key` with its "{n}" filled.
  std::string count(std::string_view key, int n) const;

  bool videoReady() const { return videoReady_; }
  const std::optional<std::string>& videoResult() const { return videoResult_; }

  // ---- what it shows and what it was asked
  bool videoShowing() const { return videosWaiting_ > 0; }
  // Shown videos whose result has not been posted yet.
  int videosWaiting() const { return videosWaiting_; }
  bool watching() const { return watching_; }
  bool bannerShown() const { return bannerShown_; }
  bool nativeAdShown() const { return nativeShown_; }
  bool interstitialOpen() const { return interstitialOpen_; }
  bool exitQuestionShown() const { return exitQuestionOpen_; }
  int interstitialsShown() const { return requestCount("interstitial.show"); }
  // How often a request was made: "init", "login", "video.ready", "video.show",
  // "interstitial.ready", "interstitial.show", "message 4:0" (type and text),
  // "banner.hide", "native.ready", "native.show", "native.hide", "native.check",
  // "page.moregames", "page.privacy", "exit.query", "exit", "toast", "vibrate".
  int requestCount(std::string_view name) const;
  // Every request name made so far with its count.
  const std::map<std::string, int, std::less<>>& requestCounts() const { return counts_; }
  // The last kJournalSize requests, oldest first.
  std::vector<std::string> requests() const { return {journal_.begin(), journal_.end()}; }
  HostUiThread& uiThread() { return uiThread_; }

  // ---- the overlay's buttons (tests may press them directly)
  void watchVideo();
  void closeVideo();
  void closeInterstitial();
  void closePage();
  void confirmExit();
  void cancelExit();

  // ---- HostApplication
  void attach(World& world, HostReplyQueue& replies) override;
  void update(World& world) override;
  std::string channelCode() const override { return channel_; }
  void initialise() override;
  void login() override;
  bool rewardedVideoReady() override;
  void showRewardedVideo() override;
  bool interstitialReady() override;
  void showInterstitial() override;
  void sendMessage(int type, const std::string& text) override;
  void hideBanner() override;
  bool nativeAdReady() override;
  void showNativeAd() override;
  void hideNativeAd() override;
  void checkNativeAd() override;
  void openMoreGames() override;
  void openPrivacyPage() override;
  bool canExit() override;
  void requestExit() override;
  void showToast(const std::string& text) override;
  void vibrate() override;

 private:
  void note(std::string request);
  void finishVideo(const std::string& code);
  void startWatching(const std::string& code);
  void build();
  void refresh();
  double now() const;
  std::uint64_t frame() const;
  void openPage(const char* titleKey);

  World* world_ = nullptr;
  HostReplyQueue* replies_ = nullptr;
  std::string channel_;
  bool videoReady_ = true;
  std::optional<std::string> videoResult_;
  bool interstitialReady_ = true;
  bool nativeAdReady_ = true;
  bool loginSucceeds_ = true;
  bool initSucceeds_ = true;
  std::function<void()> exitHandler_;

  int videosWaiting_ = 0;
  bool watching_ = false;
  double watchEndsAt_ = 0.0;
  std::string watchResult_;
  std::uint64_t decideAfterFrame_ = 0;  // a scripted result is applied after this frame
  bool bannerShown_ = false;
  bool nativeShown_ = false;
  bool interstitialOpen_ = false;
  bool labelled_ = false;
  double interstitialOpenedAt_ = 0.0;
  bool pageOpen_ = false;
  bool exitQuestionOpen_ = false;
  std::string pageTitleKey_;
  TextTable texts_;

  std::map<std::string, int, std::less<>> counts_;
  std::deque<std::string> journal_;

  Ref<Object> overlay_, video_, banner_, native_, interstitial_, page_, exitQuestion_;
  Ref<Text> videoText_, pageText_, interCount_;
  // Overlay buttons reach the host through this; cleared when the host goes.
  std::shared_ptr<SimulatedHost*> self_;
  HostUiThread uiThread_;  // last: joined first, while everything it posts into lives
};

}  // namespace eng
