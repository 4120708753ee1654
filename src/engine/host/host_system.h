#pragma once
// HostSystem: the world's link to the host application, reached through
// world.system<HostSystem>(). It owns the installed host and the reply queue and, once
// per frame in the Frame phase (after every onUpdate, sequences and delayed calls),
// lets the host update and then delivers every reply posted so far, in order: video
// results to the live bridge's ad listener, account notifications to its login
// listener, toasts to the world's Toast overlay. A reply nobody can take is logged
// and dropped. Without an installed host every query answers "nothing ready".
#include <memory>

#include "engine/core/world.h"
#include "engine/host/host_application.h"
#include "engine/host/host_reply.h"

namespace eng {

class HostSystem : public WorldSystem {
 public:
  // How long a toast stays on screen: the host's "long" toast, in loop seconds.
  static constexpr float kToastSeconds = 3.5f;

  HostSystem() = default;
  ~HostSystem() override;
  Phase phase() const override { return Phase::Frame; }
  void step(World& world, float dt) override;

  // Replaces the host (null removes it); the new one is attached to `world` at once.
  void install(World& world, std::unique_ptr<HostApplication> host);
  // The installed host, or null.
  HostApplication* host() const { return host_.get(); }
  HostReplyQueue& replies() { return replies_; }
  // Delivers the queued replies now (the step does this every frame).
  void deliver(World& world);

 private:
  // Declared first so it outlives the host, whose threads may still post while it stops.
  HostReplyQueue replies_;
  std::unique_ptr<HostApplication> host_;
};

}  // namespace eng
