#pragma once
// HostApplication: the application the game runs inside, as the game's bridge sees it
// (on a phone, the activity that owns the advertising and channel services; on a
// desktop, the simulated host). Every request comes from the main thread and returns
// at once; readiness and channel queries answer within the call. Anything the host
// has to say later (a video's result, login outcomes, a toast handed back from its
// interface thread) goes into the reply queue it was attached to, never into a
// listener from inside the request.
#include <string>

#include "engine/core/text_table.h"

namespace eng {

class HostReplyQueue;
class World;

class HostApplication {
 public:
  // Message type of the banner request (its text: "0" or "1").
  static constexpr int kBannerMessage = 4;

  virtual ~HostApplication() = default;

  // Called once when installed into a world: where to draw and where replies go.
  // Both outlive the host application.
  virtual void attach(World& world, HostReplyQueue& replies) = 0;
  // Called every frame on the main thread just before replies are delivered.
  virtual void update(World& /*world*/) {}

  // The channel value the build was published through, as decimal text of an
  // integer on a sound host; the caller must not trust it to be one.
  virtual std::string channelCode() const = 0;
  // The bridge got its listeners: the host starts its services (replies Init*).
  virtual void initialise() = 0;
  // Starts a login; the outcome comes back as a LoginSucceeded/LoginFailed reply.
  virtual void login() = 0;

  virtual bool rewardedVideoReady() = 0;
  // Shows one rewarded video; exactly one RewardedVideoResult reply follows later.
  virtual void showRewardedVideo() = 0;
  virtual bool interstitialReady() = 0;
  virtual void showInterstitial() = 0;
  // A typed message to the host (kBannerMessage shows the banner).
  virtual void sendMessage(int type, const std::string& text) = 0;
  virtual void hideBanner() = 0;
  virtual bool nativeAdReady() = 0;
  virtual void showNativeAd() = 0;
  virtual void hideNativeAd() = 0;
  virtual void checkNativeAd() = 0;
  virtual void openMoreGames() = 0;
  virtual void openPrivacyPage() = 0;
  // Whether the host supports leaving from the game; asked before each exit request.
  virtual bool canExit() = 0;
  // Leaving the application is the host's business.
  virtual void requestExit() = 0;
  // Posts a long toast to the host's own interface thread.
  virtual void showToast(const std::string& text) = 0;
  // The game's texts in the player's language, for what the host shows on its behalf
  // (a host that draws its own dialogues in the system's language ignores them).
  virtual void useTexts(const TextTable& /*texts*/) {}
  // A short vibration of the device (a host without a vibrator ignores it).
  virtual void vibrate() = 0;
};

}  // namespace eng
