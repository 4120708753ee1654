// The ad facade against the simulated host in a small world: the video queue, the
// channel table, debug mode, interstitial timing, banner and native-ad codes, the tip
// panel, the back key and the facade's lifetime.
#include <gtest/gtest.h>

#include <vector>

#include "ads_fixture.h"
#include "engine/input/input.h"

namespace {

using Calls = std::vector<std::string>;

// Builds a request whose two actions write their outcome into the given list. The name is copied
// but the list is captured by reference, so it must outlive any result that can still reach the
// request.
AReward::ADData request(Calls& calls, const std::string& name) {
  return AReward::ADStructure([&calls, name] { calls.push_back(name + ":ok"); },
                              [&calls, name] { calls.push_back(name + ":fail"); },
                              AReward::ADtype::Vides);
}

// The same run of dashes that the facade puts before its debug request lines; the checks below add
// ">" and the label.
const std::string kDash(73, '-');

// The results are passed in by hand and no frame is stepped, so the simulated host's own results
// cannot arrive in between and shift the pairing.
TEST_F(AdsFixture, ResultsGoToRequestsInTheOrderTheyWereMade) {
  Calls calls;
  ASSERT_TRUE(sdk->Video(request(calls, "A")));
  ASSERT_TRUE(sdk->Video(request(calls, "B")));  // a second tap before the first video ended
  ASSERT_TRUE(sdk->Video(request(calls, "C")));
  EXPECT_EQ(sdk->RewardCallback.size(), 3u);
  // The host's results, as its bridge delivers them: "0" fails, anything else pays.
  for (const char* code : {"0", "", "2"}) sdk->RewardVideo(code);
  EXPECT_EQ(calls, (Calls{"A:fail", "B:ok", "C:ok"}));
  EXPECT_TRUE(sdk->RewardCallback.empty());
  EXPECT_EQ(requests("video.show"), 3) << "each request asked for its own video";
}

// A result carries only a code and nothing that names its request, so pairing is purely by
// position. If the result for "old" never came and this one belonged to "new", it would still go
// to "old" and leave "new" waiting.
TEST_F(AdsFixture, ALostResultLeavesItsRequestAtTheHeadForTheNextResult) {
  Calls calls;
  sdk->Video(request(calls, "old"));
  sdk->Video(request(calls, "new"));
  sdk->RewardVideo("1");
  EXPECT_EQ(calls, (Calls{"old:ok"}));
  EXPECT_EQ(sdk->RewardCallback.size(), 1u);
}

// The result is set beforehand, so only delivery takes time: nothing inside Video, nothing after
// the first frame, and the failure action after the second. Callers can therefore finish their own
// work before either action runs.
TEST_F(AdsFixture, ResultsFromTheHostArriveInALaterFrameNeverInsideVideo) {
  Calls calls;
  host->setVideoResult("0");
  ASSERT_TRUE(sdk->Video(request(calls, "A")));
  EXPECT_TRUE(calls.empty());
  step(1);
  EXPECT_TRUE(calls.empty()) << "a result in the frame of the request";
  step(1);
  EXPECT_EQ(calls, (Calls{"A:fail"}));
}

// Both actions of the first request are empty. Its result must run nothing and raise no error, and
// the request still counts as one place in the queue, so two results are sent to get past B.
TEST_F(AdsFixture, EmptyActionsAreSkippedButStillTakeTheirPlace) {
  Calls calls;
  sdk->Video(AReward::ADStructure({}, {}, AReward::ADtype::Vides));
  sdk->Video(request(calls, "B"));
  sdk->RewardVideo("1");
  sdk->RewardVideo("1");
  EXPECT_EQ(calls, (Calls{"B:ok"}));
}

TEST_F(AdsFixture, AResultWithNothingWaitingIsIgnoredAndLogged) {
  sdk->RewardVideo("1");
  EXPECT_EQ(eng::Log::countAt(eng::LogLevel::Warning), 1u);
  // Also when it comes from the host: a stray reply through the bridge.
  world->system<eng::HostSystem>().replies().post({eng::HostReply::Kind::RewardedVideoResult, "1"});
  step(1);
  EXPECT_EQ(eng::Log::countAt(eng::LogLevel::Warning), 2u);
  Calls calls;
  sdk->Video(request(calls, "later"));
  EXPECT_TRUE(calls.empty()) << "a stray result was kept for a later request";
}

// Video returns false and leaves the queue empty, so the caller knows at once that neither action
// will run. B is then the only entry when the result arrives; had A been kept, that result would
// have run A.
TEST_F(AdsFixture, NoVideoReadyShowsThePopupAndDropsTheRequest) {
  Calls calls;
  host->setVideoReady(false);
  EXPECT_FALSE(sdk->Video(request(calls, "A")));
  EXPECT_TRUE(popup->isOpen());
  EXPECT_EQ(popup->text(), "请检查网络，暂未广告资源");
  EXPECT_TRUE(sdk->RewardCallback.empty());
  EXPECT_EQ(requests("video.show"), 0);
  popup->pressOk();
  EXPECT_FALSE(popup->isOpen());
  host->setVideoReady(true);
  sdk->Video(request(calls, "B"));
  sdk->RewardVideo("1");
  EXPECT_EQ(calls, (Calls{"B:ok"})) << "the dropped request never runs";
}

// In debug mode the facade's video setting replaces the host's answer: Finish runs the success
// action and returns true, fail runs the failure action and returns false. Either way the action
// has already run when Video returns, so nothing is queued.
TEST_F(AdsFixture, DebugModeRunsTheActionInsideVideoAndNeverAsksTheHost) {
  struct Case {
    SDK::Video_ video;
    bool returns;
    const char* ran;
  };
  for (const Case c :
       {Case{SDK::Video_::Finish, true, "A:ok"}, Case{SDK::Video_::fail, false, "A:fail"}}) {
    // Each case opens its own facade and host, which is why the request list below can be exactly
    // one "init" both times. The outcome has to be set after this, on the new facade.
    open("1000");
    sdk->video = c.video;
    Calls calls;
    EXPECT_EQ(sdk->Video(request(calls, "A")), c.returns);
    EXPECT_EQ(calls, (Calls{c.ran}));
    EXPECT_TRUE(sdk->RewardCallback.empty());
    EXPECT_TRUE(logged(kDash + ">Vides"));
    // On a release channel "2" hides the banner. Here the code is only logged, and the return
    // value stays 100.
    EXPECT_EQ(sdk->Banner("2"), 100);
    EXPECT_TRUE(banner->activeSelf()) << "the stand-in shows even for the hide code";
    EXPECT_TRUE(logged(kDash + ">Banner:2"));
    sdk->Inters();
    EXPECT_TRUE(inter->activeSelf());
    EXPECT_TRUE(logged(kDash + ">Inters"));
    sdk->OpenMoreGame();
    sdk->OpenProtocol();
    EXPECT_TRUE(logged(kDash + ">OpenMoreGame:更多游戏"));
    EXPECT_TRUE(logged(kDash + ">OpenProtocol:隐私协议"));
    sdk->AndroidToast("调试");
    EXPECT_EQ(tipsText(), "调试");
    // On a release channel the host's toast would have crossed to the main thread by now, so an
    // empty list means it was not asked for.
    step(2);
    EXPECT_TRUE(toast->visibleTexts().empty()) << "debug mode has no host toast";
    // Longer than the 0.8 s an interstitial check waits. A check wrongly scheduled by Inters above
    // would have reached the host before its request list is compared.
    seconds(1.0f);
    EXPECT_FALSE(sdk->NativeAd("show"));
    // The host saw the bridge's hand-over and nothing else.
    EXPECT_EQ(host->requests(), std::vector<std::string>{"init"});
    EXPECT_TRUE(logged("tolvar-----DeBug Mode：1000"));
    EXPECT_TRUE(logged("SDK Start-----tolvar"));
  }
}

TEST_F(AdsFixture, WithoutIsAdDebugModeOnlyLogs) {
  open("1000");
  sdk->isAd = false;
  EXPECT_EQ(sdk->Banner("0"), 100);
  sdk->Inters();
  EXPECT_FALSE(banner->activeSelf());
  EXPECT_FALSE(inter->activeSelf());
}

TEST_F(AdsFixture, TheChannelCodeDecidesModeFlagsAndNativeAds) {
  struct Case {
    std::string reported;
    std::string code;  // Honornumber afterwards
    bool debug, contact, openGame, native;
    int warnings;  // a code that is not a number is logged
  };
  // A numeric code is stored in its plain form, so "01007" becomes 1007 and gets that channel's
  // flags. Text, an empty code and a number too large for a 32-bit integer keep their original
  // text, get the flags of 1008 and log one warning each.
  const Case cases[] = {
      {"1000", "1000", true, true, false, false, 0},
      {"1005", "1005", false, false, false, true, 0},
      {"1007", "1007", false, true, true, true, 0},
      {"1008", "1008", false, true, false, false, 0},
      {"1012", "1012", false, false, false, false, 0},
      {"1238", "1238", false, true, false, false, 0},
      {"01007", "1007", false, true, true, true, 0},  // the host's value is an integer
      {"abc", "abc", false, true, false, false, 1},
      {"", "", false, true, false, false, 1},
      {"10000000000", "10000000000", false, true, false, false, 1},
  };
  for (const Case& c : cases) {
    open(c.reported);
    const std::string what = "reported \"" + c.reported + "\"";
    EXPECT_EQ(AndroidHonor::Honornumber(), c.code) << what;
    EXPECT_EQ(sdk->isdebug, c.debug) << what;
    EXPECT_EQ(sdk->Contact(), c.contact) << what;
    EXPECT_EQ(sdk->OpenGame(), c.openGame) << what;
    EXPECT_EQ(requests("login"), c.debug ? 0 : 1) << what;
    // The count is compared exactly for each case, so it relies on open starting from a log with
    // no warnings left over from the case before.
    EXPECT_EQ(eng::Log::countAt(eng::LogLevel::Warning), static_cast<std::size_t>(c.warnings))
        << what;
    EXPECT_EQ(sdk->NativeAd("show"), c.native) << what;
    // Besides returning false, a channel without native ads must leave the host unasked.
    EXPECT_EQ(requests("native.show"), c.native ? 1 : 0) << what;
  }
}

// Until the first frame the code is empty and Contact is false. That differs from a host that
// reports an empty code, for which the table above expects Contact to be true, so an unread
// channel must not be treated as an empty one.
TEST_F(AdsFixture, BeforeItsFirstFrameAFacadeLeavesTheChannelUnread) {
  eng::World w;
  w.makeCurrent();
  w.system<eng::HostSystem>().install(w, std::make_unique<eng::SimulatedHost>("1005"));
  SDK& s = w.createObject("SDK").add<SDK>();
  EXPECT_EQ(AndroidHonor::Honornumber(), "");
  EXPECT_FALSE(s.Contact());
  EXPECT_FALSE(s.OpenGame());
  EXPECT_FALSE(s.Video(AReward::ADStructure({}, {}, AReward::ADtype::Vides))) << "no bridge yet";
  w.step(kFrame);
  EXPECT_EQ(AndroidHonor::Honornumber(), "1005");
  // The local world is destroyed when this test ends, while the fixture's world lives on until its
  // teardown, so that one has to be current again first. The checks above are all EXPECT, so a
  // failure cannot skip this line.
  world->makeCurrent();
}

// Values outside the enumeration, here 5 and -1, fall back to "1007", the same code as value 1.
TEST_F(AdsFixture, ChannelCodesOfTheEnumeration) {
  const std::pair<int, const char*> cases[] = {{0, "1005"}, {1, "1007"}, {2, "1008"}, {3, "1012"},
                                               {4, "1238"}, {5, "1007"}, {-1, "1007"}};
  for (auto [value, code] : cases) EXPECT_EQ(AndroidHonor::DHonor(value), code) << value;
}

TEST_F(AdsFixture, BannerCodes) {
  struct Case {
    const char* code;
    int returns;
    const char* request;  // what the host receives, or null for nothing
    bool shown;
  };
  // A known code returns 100 and sends one request: "0" and "1" both show the banner but as
  // different messages, and "2" hides it. An unknown or empty code returns 200 and sends nothing.
  const Case cases[] = {{"0", 100, "message 4:0", true},
                        {"1", 100, "message 4:1", true},
                        {"2", 100, "banner.hide", false},
                        {"3", 200, nullptr, false},
                        {"", 200, nullptr, false}};
  for (const Case& c : cases) {
    open("1007");
    EXPECT_EQ(sdk->Banner(c.code), c.returns) << c.code;
    // The full request list is compared in order, so the start-up requests of a release channel
    // have to be included.
    const std::vector<std::string> expected =
        c.request ? std::vector<std::string>{"init", "login", c.request}
                  : std::vector<std::string>{"init", "login"};
    EXPECT_EQ(host->requests(), expected) << c.code;
    EXPECT_EQ(host->bannerShown(), c.shown) << c.code;
  }
}

TEST_F(AdsFixture, NativeAdCommands) {
  struct Case {
    const char* channel;
    bool ready;
    const char* command;
    bool returns;
    const char* request;
  };
  // The channel is decided first: 1008 and 1012 refuse even known commands with an ad ready. On
  // 1005 and 1007, "show" also needs a ready ad, "click" reaches the host as native.check, and an
  // unknown command returns false without a request.
  const Case cases[] = {
      {"1005", true, "show", true, "native.show"}, {"1005", false, "show", false, nullptr},
      {"1007", true, "hide", true, "native.hide"}, {"1007", true, "click", true, "native.check"},
      {"1007", true, "open", false, nullptr},      {"1008", true, "show", false, nullptr},
      {"1008", true, "hide", false, nullptr},      {"1012", true, "click", false, nullptr},
  };
  for (const Case& c : cases) {
    open(c.channel);
    host->setNativeAdReady(c.ready);
    const std::string what = std::string(c.channel) + " " + c.command;
    EXPECT_EQ(sdk->NativeAd(c.command), c.returns) << what;
    for (const char* r : {"native.show", "native.hide", "native.check"}) {
      // The null test has to come first, because building a std::string from a null pointer is
      // undefined. A case without a request then expects 0 for all three names.
      EXPECT_EQ(requests(r), c.request && std::string(c.request) == r ? 1 : 0) << what << " " << r;
    }
  }
}

// Each call has its own timer, and a second call neither restarts nor cancels the first. Calls at
// 0 and 0.3 s are checked at 0.8 and 1.1 s, and the test looks at 0.7, 0.85 and 1.15 s.
TEST_F(AdsFixture, AnInterstitialIsCheckedEightTenthsOfASecondAfterEachCall) {
  sdk->Inters();
  seconds(0.3f);
  sdk->Inters();
  seconds(0.4f);  // 0.7 s after the first call
  EXPECT_EQ(requests("interstitial.ready"), 0);
  seconds(0.15f);  // 0.85 s
  EXPECT_EQ(requests("interstitial.ready"), 1);
  EXPECT_EQ(host->interstitialsShown(), 1);
  seconds(0.3f);  // 0.85 s after the second
  EXPECT_EQ(requests("interstitial.ready"), 2);
  EXPECT_EQ(host->interstitialsShown(), 2);
}

TEST_F(AdsFixture, InterstitialTimingFollowsGameTimeAndTheFacade) {
  host->setInterstitialReady(false);
  world->time().timeScale = 0.5f;
  sdk->Inters();
  seconds(1.5f);  // 0.75 s of game time
  EXPECT_EQ(requests("interstitial.ready"), 0);
  // Adds 0.1 s of game time at half speed, for 0.85 s in all, which is past the 0.8 s mark.
  seconds(0.2f);
  EXPECT_EQ(requests("interstitial.ready"), 1);
  EXPECT_EQ(host->interstitialsShown(), 0) << "none ready: nothing shown";
  world->time().timeScale = 1.0f;
  sdk->Inters();
  // Destroying the facade has to cancel its waiting check. The second that follows runs at full
  // speed, long enough for the check to have fired, yet the count stays at 1.
  world->destroy(sdk->object());
  seconds(1.0f);
  EXPECT_EQ(requests("interstitial.ready"), 1) << "a check ran for a facade that is gone";
}

// The second toast replaces the text but does not extend the time: the panel hides 1.5 s after the
// first one, so a tip sent at 1.0 s is seen for only half a second.
TEST_F(AdsFixture, TheTipPanelHidesWhenTheFirstToastsTimeRunsOut) {
  sdk->AndroidToast("一");
  seconds(1.0f);
  sdk->AndroidToast("二");
  EXPECT_EQ(tipsText(), "二");
  seconds(0.55f);  // 1.55 s after the first
  EXPECT_EQ(tipsText(), "<hidden>");
  EXPECT_EQ(toast->visibleTexts(), (std::vector<std::string>{"一", "二"}))
      << "the host's toasts stay longer";
}

// The key is held for three frames each time, so a request sent per held frame would give more
// than two. Each release also makes one exit query.
TEST_F(AdsFixture, EachReleaseOfTheBackKeySendsOneExitRequest) {
  auto& input = world->system<eng::Input>();
  for (int i = 0; i < 2; ++i) {
    input.setKey(eng::Key::Back, true);
    step(3);
    input.setKey(eng::Key::Back, false);
    step(3);
  }
  EXPECT_EQ(requests("exit"), 2);
  EXPECT_EQ(requests("exit.query"), 2);
}

TEST_F(AdsFixture, TheNewestFacadeReplacesTheOldAndItsPendingRequestsAreLost) {
  Calls calls;
  sdk->Video(request(calls, "old"));
  SDK* old = sdk;
  // Both old and sdk point at a facade that is destroyed during the steps below, so neither may be
  // used after them. This reference turns false once the object is gone and can still be tested.
  eng::Ref<eng::Object> oldObject(&old->object());
  EXPECT_EQ(old->object().name(), eng::HostBridge::kObjectName);
  EXPECT_TRUE(old->object().survivesSceneLoads());
  SDK& fresh = world->createObject("SDK").add<SDK>();
  // The new facade is the instance as soon as it is added, before any frame has run.
  EXPECT_EQ(&SDK::Instance(), &fresh);
  host->setVideoResult("1");
  // Enough frames for the old request's video to finish with "1". That result must not reach an
  // action, since the queue went with the old facade.
  step(300);
  EXPECT_FALSE(oldObject) << "the old facade's object stays";
  EXPECT_TRUE(calls.empty()) << "a lost request ran";
  EXPECT_EQ(requests("login"), 2) << "the new facade logs in again";
  // The bridge is found through the object name that both facades share, so the old object must be
  // gone or renamed for the new relay to be found.
  EXPECT_EQ(eng::HostBridge::find(*world), fresh.hostRelay.get());
}

// The rule here is the reverse of the facade's: the first AdManager stays the instance and a later
// one is removed within a frame.
TEST_F(AdsFixture, OneLoginListenerSurvivesASecondAdManager) {
  AdManager* first = AdManager::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->object().survivesSceneLoads());
  world->createObject("AdManager").add<AdManager>();
  step(1);
  EXPECT_EQ(AdManager::Instance(), first);
  EXPECT_EQ(world->findComponents<AdManager>().size(), 1u);
  // The login that the first frame sent came back and set the bridge's flag.
  EXPECT_TRUE(sdk->hostRelay->loggedIn);
  EXPECT_TRUE(logged("初始化成功"));
  struct Case {
    void (AdManager::*op)();
    const char* line;
  };
  for (const Case c :
       {Case{&AdManager::InitSDKFail, "初始化失败"}, Case{&AdManager::LoginFail, "登录失败"},
        Case{&AdManager::LoginOut, "玩家登出"},
        Case{&AdManager::onSwitchAccount, "玩家切换账号"}}) {
    (first->*c.op)();
    EXPECT_TRUE(logged(c.line)) << c.line;
  }
}

// No host is installed in this world. Starting the facade logs exactly one error, Video refuses
// its request, and Banner still returns 100, so screens that call it carry on.
TEST_F(AdsFixture, WithoutABridgeTheFacadeLogsAndKeepsRunning) {
  eng::World w;
  w.makeCurrent();
  // The error count below is exact, so entries left by the fixture's set-up have to go first.
  eng::Log::clear();
  SDK& s = w.createObject("SDK").add<SDK>();
  s.marInit(&s);
  EXPECT_EQ(eng::Log::countAt(eng::LogLevel::Error), 1u);
  EXPECT_TRUE(logged("Error! HostRelay initialization failed"));
  EXPECT_FALSE(s.Video(AReward::ADStructure({}, {}, AReward::ADtype::Vides)));
  EXPECT_EQ(s.Banner("0"), 100);
  world->makeCurrent();
}

}  // namespace
