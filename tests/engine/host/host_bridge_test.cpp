// The bridge and the host system: replies reach listeners only at the loop's delivery
// point, on the main thread, in posting order; what nobody can take is logged.
#include <gtest/gtest.h>

#include "engine/ui/toast.h"
#include "host_fixture.h"

namespace eng::test {
namespace {

// The host's constructor argument comes back through channelCode(), which shows the bridge asks
// the installed host. find() is compared by address, so it must return this very bridge.
TEST_F(HostFixture, BridgeTakesTheHostNameAndSurvivesSceneLoads) {
  HostBridge& b = bridgeWithRecorder();
  EXPECT_EQ(b.object().name(), HostBridge::kObjectName);
  EXPECT_TRUE(b.object().survivesSceneLoads());
  EXPECT_EQ(HostBridge::find(world), &b);
  EXPECT_EQ(b.channelCode(), "1007");
}

TEST_F(HostFixture, RepliesArriveAtTheDeliveryPointNeverInsideTheRequest) {
  HostBridge& b = bridgeWithRecorder();
  b.requestLogin();
  // Scripting the result lets the video end without a button press; otherwise the second step
  // below would bring nothing.
  host->setVideoResult("0");
  b.showRewardedVideo();
  EXPECT_TRUE(recorder->events.empty()) << "a listener ran inside a request";
  frames(1);
  // The hand-over's init, then the login; the video's result waits for a later frame.
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"init", "login"}));
  frames(1);
  EXPECT_EQ(recorder->events.back(), "video:0");
  // The recorder notes a thread id with each event, so this covers init, login and the video
  // result alike.
  for (std::thread::id id : recorder->threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(HostFixture, RepliesFollowPostingOrderAndReachTheirListener) {
  HostBridge& b = bridgeWithRecorder();
  // Delivers the init reply caused by setting the listeners, so that the cleared recorder holds
  // only what is posted below.
  world.step(kFrame);
  recorder->events.clear();
  auto& q = world.system<HostSystem>().replies();
  const std::vector<HostReply> posted = {
      {HostReply::Kind::RewardedVideoResult, "1"},
      {HostReply::Kind::LoginFailed, {}},
      {HostReply::Kind::LoggedOut, {}},
      {HostReply::Kind::AccountSwitched, {}},
      {HostReply::Kind::InitFailed, {}},
      {HostReply::Kind::RewardedVideoResult, ""},
  };
  // Posting straight into the queue bypasses the host, which makes the order and the kinds of
  // reply the test's own choice. One step must then drain all six.
  for (const HostReply& r : posted) q.post(r);
  frames(1);
  // The last entry shows that an empty result code is still delivered, not dropped.
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"video:1", "login-failed", "logout",
                                                        "switch", "init-failed", "video:"}));
  (void)b;
}

TEST_F(HostFixture, AReplyWithoutAListenerIsLoggedAndDropped) {
  struct Case {
    const char* name;
    bool destroyListener;  // else: no bridge at all
  };
  for (const Case c : {Case{"no bridge", false}, Case{"listener destroyed", true}}) {
    // Each case gets its own world, so the fixture's bridge and queue cannot take part.
    World w;
    w.makeCurrent();
    w.system<HostSystem>().install(w, std::make_unique<SimulatedHost>());
    if (c.destroyListener) {
      Object& o = w.createObject("Facade");
      Recorder& r = o.add<Recorder>();
      o.add<HostBridge>().setListeners(&r, &r);
      w.destroy(r);
      // The step comes before Log::clear(), so the removal and the init reply from setListeners
      // are over, and nothing they log is counted below.
      w.step(kFrame);
    }
    Log::clear();
    w.system<HostSystem>().replies().post({HostReply::Kind::RewardedVideoResult, "1"});
    w.step(kFrame);
    // Exactly one warning per reply, and an empty queue: an undeliverable reply is not kept for a
    // later frame.
    EXPECT_EQ(Log::countAt(LogLevel::Warning), 1u) << c.name;
    EXPECT_EQ(w.system<HostSystem>().replies().size(), 0u) << c.name;
  }
  // The local worlds were made current and are gone by now, so the fixture's world has to become
  // current again.
  world.makeCurrent();
}

TEST_F(HostFixture, AComponentWithoutTheInterfaceIsRefusedAsListener) {
  Object& o = world.createObject("Facade");
  Component& plain = o.add<Component>();
  HostBridge& b = o.add<HostBridge>();
  // The same plain component is passed for both roles. Each role is checked separately, hence two
  // null listeners and two warnings.
  b.setListeners(&plain, &plain);
  EXPECT_EQ(b.adListener(), nullptr);
  EXPECT_EQ(b.loginListener(), nullptr);
  EXPECT_EQ(Log::countAt(LogLevel::Warning), 2u);
}

TEST_F(HostFixture, WithoutAHostRequestsDoNothingAndQueriesSayNo) {
  // This replaces the host from SetUp, which the host system owns, so the fixture's `host` pointer
  // must not be used in this test.
  world.system<HostSystem>().install(world, nullptr);
  HostBridge& b = bridgeWithRecorder();
  EXPECT_EQ(b.channelCode(), "");
  EXPECT_FALSE(b.rewardedVideoReady());
  EXPECT_FALSE(b.interstitialReady());
  EXPECT_FALSE(b.nativeAdReady());
  EXPECT_FALSE(b.canExit());
  b.showRewardedVideo();
  b.requestLogin();
  b.showToast("x");
  frames(2);
  // Not even an init reply arrives: without a host, setting the listeners posts nothing.
  EXPECT_TRUE(recorder->events.empty());
}

TEST_F(HostFixture, AToastHandedBackShowsOnTheToastOverlay) {
  Toast& toast = world.createObject("Overlay").add<Toast>();
  HostBridge& b = bridgeWithRecorder();
  b.showToast("你好");
  EXPECT_TRUE(toast.visibleTexts().empty()) << "shown inside the request";
  frames(1);
  EXPECT_EQ(toast.visibleTexts(), (std::vector<std::string>{"你好"}));
  // The host's long toast: still there after 3.4 s, gone after 3.6 s of loop time.
  for (int i = 0; i < 203; ++i) world.step(kFrame);
  // Counting the delivery frame, 204 frames have passed: 204 / 60 = 3.4 s. The 12 frames below
  // make 216, which is 3.6 s.
  EXPECT_EQ(toast.visibleTexts().size(), 1u);
  for (int i = 0; i < 12; ++i) world.step(kFrame);
  EXPECT_TRUE(toast.visibleTexts().empty());
}

}  // namespace
}  // namespace eng::test
