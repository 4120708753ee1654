#pragma once
// AdManager: the persistent receiver of the host's initialisation and login news.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/host/host_listeners.h"

class AdManager : public eng::Component, public eng::HostLoginListener {
 public:
  // The registered instance, or null (a scene singleton, see game_instant.h).
  static AdManager* Instance();

  void InitSDKSuccessful();
  void InitSDKFail();
  // Sets the logged-in flag of the bridge, looked up globally.
  void LoginSuccess();
  void LoginFail();
  void LoginOut();
  void onSwitchAccount();

  void onHostInitSucceeded() override { InitSDKSuccessful(); }
  void onHostInitFailed() override { InitSDKFail(); }
  void onLoginSucceeded() override { LoginSuccess(); }
  void onLoginFailed() override { LoginFail(); }
  void onLoggedOut() override { LoginOut(); }
  void onAccountSwitched() override { onSwitchAccount(); }

 protected:
  // Registers and survives scene loads when none is registered; a later one (its
  // scene loaded again) removes itself, so the bridge keeps exactly one live listener.
  void onCreate() override;
};
