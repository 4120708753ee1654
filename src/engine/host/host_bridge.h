#pragma once
// HostBridge: the component through which game code talks to the host application.
//
// Attached to an object, it renames that object to kObjectName (the name the host
// addresses its messages to) and keeps it alive across scene loads. Requests pass
// straight to the host installed in the world's HostSystem; with none installed they
// do nothing and queries answer false. The host's replies are never delivered inside
// a request: the HostSystem hands them to this bridge's listeners on the main thread
// at its point of the loop.
//
// Listeners are components that also implement HostAdListener or HostLoginListener;
// the bridge holds them weakly, so a destroyed listener simply stops receiving.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {

class HostAdListener;
class TextTable;
class HostApplication;
class HostLoginListener;
class World;

class HostBridge : public Component {
 public:
  static constexpr const char* kObjectName = "HostBridge";

  // Bookkeeping the game hands over; the bridge does not act on it.
  bool debugMode = false;
  bool loginWanted = true;
  bool loggedIn = false;

  // The live bridge of `world` without holding a reference (first active one), or null.
  static HostBridge* find(World& world);

  // Hands over the listeners (either may be null; a component that does not implement
  // the interface is logged and ignored). The first hand-over starts the host.
  void setListeners(Component* adListener, Component* loginListener);
  HostAdListener* adListener() const;
  HostLoginListener* loginListener() const;

  // ---- requests (main thread; each returns at once)
  std::string channelCode() const;  // the host's channel text; empty without a host
  void requestLogin();
  bool rewardedVideoReady() const;
  void showRewardedVideo();
  bool interstitialReady() const;
  void showInterstitial();
  void sendMessage(int type, const std::string& text);
  void hideBanner();
  void vibrate();
  bool nativeAdReady() const;
  void showNativeAd();
  void hideNativeAd();
  void checkNativeAd();
  void openMoreGames();
  void openPrivacyPage();
  bool canExit() const;
  void requestExit();
  void showToast(const std::string& text);
  // The game's texts in the player's language, for what the host shows on its behalf.
  void useTexts(const TextTable& texts);

 protected:
  void onCreate() override;

 private:
  HostApplication* host() const;
  Ref<Component> adListener_;
  Ref<Component> loginListener_;
  bool started_ = false;
};

}  // namespace eng
