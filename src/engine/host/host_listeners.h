#pragma once
// What the host application tells the game, as the bridge delivers it: always on the
// main thread, at the host system's point of the loop, never inside a request call.
#include <string>

namespace eng {

// Receives the result of each rewarded video the host showed.
class HostAdListener {
 public:
  virtual ~HostAdListener() = default;
  // One call per shown video; "0" means the player did not watch it to the end.
  virtual void onRewardedVideoResult(const std::string& code) = 0;
};

// Receives the host's initialisation and account notifications.
class HostLoginListener {
 public:
  virtual ~HostLoginListener() = default;
  virtual void onHostInitSucceeded() = 0;
  virtual void onHostInitFailed() = 0;
  virtual void onLoginSucceeded() = 0;
  virtual void onLoginFailed() = 0;
  virtual void onLoggedOut() = 0;
  virtual void onAccountSwitched() = 0;
};

}  // namespace eng
