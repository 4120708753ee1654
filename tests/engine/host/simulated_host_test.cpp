// The simulated host: scripted and player-decided video results, one result per shown
// video, placeholders, exit, and the toast's trip through its interface thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/host/host_ui_thread.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/clickable.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toast.h"
#include "engine/ui/ui_events.h"
#include "host_fixture.h"
#include "support/quiet_log.h"

namespace eng::test {
namespace {

using namespace std::chrono_literals;

// The watch time in steps of 1/60 s, with any fraction cut off by the cast. Checks that wait for a
// video's end allow at least one frame beyond it.
constexpr int kWatchFrames = static_cast<int>(SimulatedHost::kWatchSeconds * 60);

// False for a missing object as well as for one that is inactive itself or through a parent, so a
// false result does not tell whether the object was ever built.
bool visible(World& w, const char* name) {
  Object* o = w.findObject(name);
  return o && o->activeInHierarchy();
}

// Fails the test when the named object is missing or cannot be clicked. An ASSERT here returns
// from this helper only, so the calling test carries on after the failure.
void click(World& w, const char* name) {
  const Result<Object*> o = findClickable(w, name);
  ASSERT_TRUE(o.ok()) << o.error();
  const Status clicked = clickIfClickable(*o.value());
  ASSERT_TRUE(clicked) << clicked.error();
}

TEST_F(HostFixture, ScriptedResultsComeInALaterFrame) {
  struct Case {
    std::string scripted;
    int framesBeforeResult;  // frames stepped after the show before the result is in
  };
  // "0" closes in the frame after the video appears; anything else plays it to the end.
  const Case cases[] = {
      {"0", 1}, {"1", 1 + kWatchFrames}, {"2", 1 + kWatchFrames}, {"", 1 + kWatchFrames}};
  for (const Case& c : cases) {
    HostBridge& b = bridgeWithRecorder();
    // Whatever the listeners hear in the first frame is dropped, so that the later checks see
    // video results only.
    frames(1);
    recorder->events.clear();
    host->setVideoResult(c.scripted);
    b.showRewardedVideo();
    EXPECT_TRUE(host->videoShowing());
    int stepped = 0;
    // Steps one frame at a time to count them. The limit of 1000 turns a result that never comes
    // into a failed check instead of an endless loop.
    while (recorder->events.empty() && stepped < 1000) {
      world.step(kFrame);
      ++stepped;
    }
    EXPECT_GE(stepped, c.framesBeforeResult) << '"' << c.scripted << '"';
    EXPECT_LE(stepped, c.framesBeforeResult + 1) << '"' << c.scripted << '"';
    // The scripted code has to arrive unchanged, even the empty one, which is recorded as
    // "video:".
    EXPECT_EQ(recorder->events, std::vector<std::string>{"video:" + c.scripted});
    EXPECT_FALSE(host->videoShowing());
    // Waits out another whole video, so a late second result would be caught.
    frames(kWatchFrames + 2);
    EXPECT_EQ(recorder->events.size(), 1u) << "exactly one result per shown video";
    // `recorder` points into this object and is stale from here until bridgeWithRecorder() sets it
    // again.
    world.destroy(b.object());  // the next case brings its own bridge
    frames(1);
  }
}

TEST_F(HostFixture, ThePlayerDecidesWithTheOverlaysButtons) {
  HostBridge& b = bridgeWithRecorder();
  frames(1);
  recorder->events.clear();
  b.showRewardedVideo();
  // The second request must neither replace the first video nor get lost: closing the first gives
  // "video:0", and the overlay then stays up for the second.
  b.showRewardedVideo();  // a second tap before the first video ended
  frames(30);
  EXPECT_TRUE(recorder->events.empty())
      << "without a scripted result the host waits for the player";
  EXPECT_TRUE(visible(world, "AdVideo"));
  click(world, "AdClose");
  frames(1);
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"video:0"}));
  EXPECT_TRUE(visible(world, "AdVideo")) << "the second video takes its turn";
  click(world, "AdWatch");
  EXPECT_FALSE(visible(world, "AdWatch")) << "watching hides the watch button";
  // Two frames short of the end there must be no payment yet; the three frames after it reach one
  // past the end.
  frames(kWatchFrames - 2);
  EXPECT_EQ(recorder->events.size(), 1u) << "paid before the video ended";
  frames(3);
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"video:0", "video:1"}));
  EXPECT_FALSE(visible(world, "AdVideo"));
  EXPECT_EQ(host->requestCount("video.show"), 2);
}

TEST_F(HostFixture, TheVideoOverlayTakesThePointerFromTheScreenBelow) {
  Object& canvas = createUiObject(world, "Canvas", nullptr);
  canvas.add<Canvas>();
  Object& under = createUiObject(world, "Under", &canvas);
  under.get<RectTransform>()->stretch();
  under.add<Image>();
  int underClicks = 0;
  // The listener holds a reference to a local, so the button must not be clicked once the test
  // body has ended.
  under.add<Button>().addListener([&] { ++underClicks; });
  HostBridge& b = bridgeWithRecorder();
  frames(1);
  recorder->events.clear();
  b.showRewardedVideo();
  frames(1);
  // Pointer events carry only a position, so the topmost target has to be found. click() picks its
  // target by name and could not show which of two overlapping buttons wins.
  UiEvents events(world);
  const glm::vec2 watch = world.findObject("AdWatch")->get<RectTransform>()->rect().center();
  events.pointerDown(watch);
  events.pointerUp(watch);
  frames(kWatchFrames + 1);
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"video:1"}));
  EXPECT_EQ(underClicks, 0);
}

// No frame is stepped anywhere in this test, so each request and each click has to change the
// overlay at once.
TEST_F(HostFixture, PlaceholdersFollowTheirRequests) {
  HostBridge& b = bridgeWithRecorder();
  b.sendMessage(HostApplication::kBannerMessage, "0");
  EXPECT_TRUE(host->bannerShown());
  EXPECT_TRUE(visible(world, "AdBanner"));
  b.hideBanner();
  EXPECT_FALSE(visible(world, "AdBanner"));
  // Sent while the banner is hidden and with the same "0" payload, so only the message type can
  // make the difference.
  b.sendMessage(7, "0");
  EXPECT_FALSE(host->bannerShown()) << "only message type 4 is the banner";
  b.showNativeAd();
  EXPECT_TRUE(visible(world, "AdNative"));
  b.hideNativeAd();
  EXPECT_FALSE(visible(world, "AdNative"));
  b.showInterstitial();
  EXPECT_TRUE(visible(world, "AdInterstitial"));
  click(world, "AdInterClose");
  EXPECT_FALSE(visible(world, "AdInterstitial"));
  EXPECT_EQ(host->interstitialsShown(), 1);
  b.openPrivacyPage();
  EXPECT_TRUE(visible(world, "HostPage"));
  EXPECT_EQ(world.findObject("HostPageTitle")->get<Text>()->text, "隐私协议");
  click(world, "HostPageClose");
  EXPECT_FALSE(visible(world, SimulatedHost::kOverlayName)) << "nothing left to show";
  // Requests are counted under type and payload together, and type 7 is counted even though it
  // shows nothing.
  EXPECT_EQ(host->requestCount("message 4:0"), 1);
  EXPECT_EQ(host->requestCount("message 7:0"), 1);
}

// A player's build draws no banner or native box and a finished interstitial; the debug
// look draws today's labelled boxes. The objects, their names and the clicks are the same.
class HostLookTest : public HostFixture {
 protected:
  // Runs the same requests under either look. `labelled` decides whether the images draw and
  // whether a countdown exists, while object names, activity and the close button must not depend
  // on it.
  void check(bool labelled, const char* bannerText, const char* interTitle) {
    host->setLabelledBoxes(labelled);
    HostBridge& b = bridgeWithRecorder();
    b.sendMessage(HostApplication::kBannerMessage, "0");
    b.showNativeAd();
    Object* banner = world.findObject("AdBanner");
    Object* native = world.findObject("AdNative");
    ASSERT_TRUE(banner && native);
    EXPECT_TRUE(banner->activeInHierarchy()) << "the banner keeps its strip";
    EXPECT_TRUE(native->activeInHierarchy());
    // Only the Image component is switched off; the object stays active, so code that looks for
    // the banner still finds it.
    EXPECT_EQ(banner->get<Image>()->enabled(), labelled);
    EXPECT_EQ(native->get<Image>()->enabled(), labelled);
    ASSERT_NE(banner->find("Text"), nullptr);
    EXPECT_EQ(banner->find("Text")->get<Text>()->text, bannerText);
    b.showInterstitial();
    Object* inter = world.findObject("AdInterstitial");
    ASSERT_NE(inter, nullptr);
    Object* panel = inter->find("Panel");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->find("Text"), nullptr);
    EXPECT_EQ(panel->find("Text")->get<Text>()->text, interTitle);
    Object* countdown = panel->find("Countdown");
    // The countdown belongs to the unlabelled look alone, so it has to exist exactly when
    // `labelled` is false.
    EXPECT_EQ(countdown != nullptr, !labelled);
    if (countdown) {
      // After 2 frames, about 0.03 s, the text still reads 5. The next 300 bring the total to 302
      // frames, about 5.03 s, just past the end of the count.
      frames(2);
      EXPECT_EQ(countdown->get<Text>()->text, "5 秒");
      frames(60 * 5);
      EXPECT_EQ(countdown->get<Text>()->text, "") << "the count ends; closing was free all along";
    }
    click(world, "AdInterClose");
    // Closing deactivates the interstitial and does not destroy it, so `inter` can still be read
    // here.
    EXPECT_FALSE(inter->activeInHierarchy());
  }
};

TEST_F(HostLookTest, APlayersBuildDrawsNoBoxesAndAFinishedInterstitial) {
  check(false, "", "精彩推荐");
}

TEST_F(HostLookTest, TheDebugLookLabelsItsBoxes) { check(true, "横幅广告", "插屏广告"); }

TEST_F(HostFixture, ReadinessAndExitAreTheHostsToDecide) {
  HostBridge& b = bridgeWithRecorder();
  host->setVideoReady(false);
  host->setInterstitialReady(false);
  host->setNativeAdReady(false);
  EXPECT_FALSE(b.rewardedVideoReady());
  EXPECT_FALSE(b.interstitialReady());
  EXPECT_FALSE(b.nativeAdReady());
  int exits = 0;
  host->setExitHandler([&] { ++exits; });
  EXPECT_TRUE(b.canExit());
  b.requestExit();
  EXPECT_EQ(exits, 0) << "the host asks first";
  EXPECT_TRUE(host->exitQuestionShown());
  host->cancelExit();
  EXPECT_FALSE(host->exitQuestionShown());
  EXPECT_EQ(exits, 0) << "cancel stays";
  // The cancelled question must not be left pending: this confirm does nothing, and a new
  // requestExit() is needed before the handler runs.
  host->confirmExit();
  EXPECT_EQ(exits, 0) << "no question, nothing to confirm";
  b.requestExit();
  host->confirmExit();
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(host->exitQuestionShown());
  host->setLoginSucceeds(false);
  b.requestLogin();
  frames(1);
  // Earlier events were not cleared in this test, so only the last one is checked.
  EXPECT_EQ(recorder->events.back(), "login-failed");
}

TEST_F(HostFixture, AToastIsMadeOnTheInterfaceThreadAndShownOnTheMainThread) {
  Toast& toast = world.createObject("Overlay").add<Toast>();
  bridgeWithRecorder();
  // Atomic because the interface thread writes it and the test thread reads it.
  std::atomic<std::thread::id> ranOn{};
  host->uiThread().post([&] { ranOn = std::this_thread::get_id(); });
  host->showToast("一");
  host->showToast("二");
  // Once the queue is idle, the id has been stored and both toast tasks have run. The overlay must
  // still be empty then, because the texts wait for a step on the main thread.
  ASSERT_TRUE(host->uiThread().waitIdle(5s));
  EXPECT_NE(ranOn.load(), std::this_thread::get_id());
  EXPECT_EQ(ranOn.load(), host->uiThread().threadId());
  EXPECT_TRUE(toast.visibleTexts().empty()) << "the interface thread touched the toast overlay";
  frames(1);
  EXPECT_EQ(toast.visibleTexts(), (std::vector<std::string>{"一", "二"}));
}

TEST(HostUiThreadTest, TasksRunInOrderAndTheThreadStopsAfterTheQueueEmpties) {
  // `ran` and `m` are declared outside the block because tasks still use them while the thread's
  // destructor finishes the queue.
  std::vector<int> ran;
  std::mutex m;
  {
    HostUiThread t;
    EXPECT_TRUE(t.waitIdle(0ms)) << "nothing posted";
    for (int i = 0; i < 50; ++i) {
      // `i` is captured by value, since the loop moves on before the task runs.
      t.post([&, i] {
        std::lock_guard lock(m);
        ran.push_back(i);
      });
    }
    t.post({});  // an empty task is not queued
  }              // joins: the queued tasks still run
  // Read without the lock, because the thread has been joined by now.
  ASSERT_EQ(ran.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ran[i], i);
}

TEST(HostUiThreadTest, WaitIdleGivesUpAfterItsBound) {
  HostUiThread t;
  std::mutex gate;
  std::unique_lock hold(gate);
  t.post([&] { std::lock_guard wait(gate); });
  EXPECT_FALSE(t.waitIdle(0ms)) << "the task cannot finish while the gate is held";
  // The count is 1 whether or not the thread has already picked the task up, so a running task
  // still counts as pending.
  EXPECT_EQ(t.pending(), 1u);
  hold.unlock();
  EXPECT_TRUE(t.waitIdle(5s));
  EXPECT_EQ(t.pending(), 0u);
}

TEST(SimulatedHostLifetime, ReplacingTheHostRemovesItsOverlayAndJoinsItsThread) {
  const QuietLog quiet;
  World w;
  w.makeCurrent();
  auto first = std::make_unique<SimulatedHost>();
  // Taken before the move empties `first`, and valid only until the second install replaces this
  // host.
  SimulatedHost* h = first.get();
  w.system<HostSystem>().install(w, std::move(first));
  h->showRewardedVideo();
  // A run of toasts gives the interface thread work that may still be queued when its host is
  // replaced.
  for (int i = 0; i < 20; ++i) h->showToast("x");
  Object* overlay = w.findObject(SimulatedHost::kOverlayName);
  ASSERT_NE(overlay, nullptr);
  Ref<Object> ref(overlay);
  Object* watch = w.findObject("AdWatch");
  w.system<HostSystem>().install(w, std::make_unique<SimulatedHost>());
  // A click on the old overlay before it goes reaches no host.
  watch->get<Button>()->invoke();
  // The old overlay goes during this step and not inside install(), which is why its button could
  // still be reached just before.
  w.step(1.0f / 60);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace eng::test
