#pragma once
// A world with the simulated host installed and a bridge whose listeners record
// what reaches them, with the thread they were called on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/host/host_bridge.h"
#include "engine/host/host_listeners.h"
#include "engine/host/host_system.h"
#include "engine/host/simulated_host.h"
#include "support/quiet_log.h"

namespace eng::test {

struct Recorder : Component, HostAdListener, HostLoginListener {
  std::vector<std::string> events;
  std::vector<std::thread::id> threads;
  void note(std::string e) {
    events.push_back(std::move(e));
    threads.push_back(std::this_thread::get_id());
  }
  void onRewardedVideoResult(const std::string& code) override { note("video:" + code); }
  void onHostInitSucceeded() override { note("init"); }
  void onHostInitFailed() override { note("init-failed"); }
  void onLoginSucceeded() override { note("login"); }
  void onLoginFailed() override { note("login-failed"); }
  void onLoggedOut() override { note("logout"); }
  void onAccountSwitched() override { note("switch"); }
};

class HostFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::clear();
    world.makeCurrent();
    auto owned = std::make_unique<SimulatedHost>("1007");
    host = owned.get();
    world.system<HostSystem>().install(world, std::move(owned));
  }
  // A bridge on its own object, listened to by a recorder.
  HostBridge& bridgeWithRecorder() {
    Object& o = world.createObject("Facade");
    recorder = &o.add<Recorder>();
    HostBridge& b = o.add<HostBridge>();
    b.setListeners(recorder, recorder);
    return b;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kFrame);
  }
  static constexpr float kFrame = 1.0f / 60.0f;
  QuietLog quiet_;
  World world;
  SimulatedHost* host = nullptr;
  Recorder* recorder = nullptr;
};

}  // namespace eng::test
