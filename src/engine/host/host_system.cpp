/*
 * Owns the host and drives it once per step: the host's update may post replies, and deliver()
 * then hands them out in the same step. Toasts go to the Toast overlay, while the other kinds go
 * to a listener obtained through the live HostBridge.
 */
#include "engine/host/host_system.h"

#include "engine/core/log.h"
#include "engine/host/host_bridge.h"
#include "engine/host/host_listeners.h"
#include "engine/ui/toast.h"

namespace eng {

HostSystem::~HostSystem() {
  // The host first: its threads stop before the queue they post into goes.
  host_.reset();
}

void HostSystem::install(World& world, std::unique_ptr<HostApplication> host) {
  // The previous host is destroyed here, before the new one is attached. Replies it had already
  // posted stay in the queue and are still delivered.
  host_ = std::move(host);
  if (host_) host_->attach(world, replies_);
}

void HostSystem::step(World& world, float /*dt*/) {
  if (host_) host_->update(world);
  deliver(world);
}

void HostSystem::deliver(World& world) {
  if (replies_.size() == 0) return;
  // The loop walks a detached batch, so a reply posted by a listener meanwhile waits for the next
  // delivery instead of extending this one.
  for (const HostReply& r : replies_.takeAll()) {
    if (r.kind == HostReply::Kind::Toast) {
      if (Toast* toast = world.findComponent<Toast>())
        toast->show(r.text, kToastSeconds);
      else
        Log::warning("host toast \"" + r.text + "\" dropped: no toast overlay in the world");
      continue;
    }
    // Looked up again for each reply, because the listener called for the previous one may have
    // destroyed the bridge or changed its listeners.
    HostBridge* bridge = HostBridge::find(world);
    if (r.kind == HostReply::Kind::RewardedVideoResult) {
      HostAdListener* ad = bridge ? bridge->adListener() : nullptr;
      if (ad)
        ad->onRewardedVideoResult(r.text);
      else
        Log::warning("host video result \"" + r.text +
                     "\" dropped: no ad listener on a live bridge");
      continue;
    }
    HostLoginListener* login = bridge ? bridge->loginListener() : nullptr;
    if (!login) {
      Log::warning(std::string("host ") + hostReplyKindName(r.kind) +
                   " dropped: no login listener on a live bridge");
      continue;
    }
    switch (r.kind) {
      case HostReply::Kind::InitSucceeded:
        login->onHostInitSucceeded();
        break;
      case HostReply::Kind::InitFailed:
        login->onHostInitFailed();
        break;
      case HostReply::Kind::LoginSucceeded:
        login->onLoginSucceeded();
        break;
      case HostReply::Kind::LoginFailed:
        login->onLoginFailed();
        break;
      case HostReply::Kind::LoggedOut:
        login->onLoggedOut();
        break;
      case HostReply::Kind::AccountSwitched:
        login->onAccountSwitched();
        break;
      // Toast and video results have already left through continue above.
      default:
        break;
    }
  }
}

}  // namespace eng
