/*
 * Passes the game's ad and host-page requests to the HostBridge on the same object, or in debug
 * mode mostly just logs them. The first frame wires the bridge, reads the channel code, sets the
 * flags from it and then sends a banner request that came too early. Rewarded videos wait in
 * RewardCallback until RewardVideo takes them out, called by the host's result or, in debug mode,
 * by Video itself. The bridge is looked up again through relay() for each request, so one that has
 * been destroyed counts as absent.
 */
#include "game/services/sdk.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/host/host_application.h"
#include "engine/host/host_bridge.h"
#include "engine/input/input.h"
#include "engine/ui/popup.h"
#include "engine/ui/text.h"
#include "game/services/ad_manager.h"
#include "game/services/android_honor.h"
#include "game/services/game_instant.h"
#include "game/services/game_stat.h"
#include "game/services/game_text.h"
#include "game/services/object_names.h"
#include "game/services/run_state.h"
#include "game/services/tool.h"

namespace {

constexpr const char* kCaller = "SDK";

// The debug lines: a run of 73 hyphens, then ">" and the label.
std::string debugLine(const std::string& label) { return std::string(73, '-') + ">" + label; }

// The host's channel value as decimal text; anything else is kept as it came and,
// matching no row of the channel table, counts as "any other channel".
std::string channelText(const std::string& reported) {
  if (AndroidHonor::IsDecimalCode(reported)) {
    std::int32_t value = 0;
    std::from_chars(reported.data(), reported.data() + reported.size(), value);
    // Parsing and printing again leaves one spelling per number, without leading zeros, because
    // the channel is later compared as text.
    return std::to_string(value);
  }
  Tool::Log(kCaller, "宿主渠道号 \"" + reported + "\" 不是整数，按其他渠道处理",
            Tool::LogType::Warning);
  return reported;
}

}  // namespace

namespace {
struct ChannelFlags {
  bool contact = false;
  bool openGame = false;
};
// Looked up on each call, so the flags follow whichever world is current; both are false until a
// facade's onStart sets them.
ChannelFlags& channelFlags() { return RunState::Current().part<ChannelFlags>(); }
}  // namespace

bool& SDK::S_contact() { return channelFlags().contact; }
bool& SDK::S_openGame() { return channelFlags().openGame; }

// Needs a current world, since a missing facade is created in it.
SDK& SDK::Instance() {
  if (SDK* found = SceneSingleton<SDK>::Find()) return *found;
  Tool::Log(kCaller, "场景中没有广告门面，新建一个", Tool::LogType::Warning);
  // Its onCreate remembers it.
  return eng::World::current()->createObject("SDK").add<SDK>();
}

bool SDK::HasInstance() { return SceneSingleton<SDK>::Live() != nullptr; }

void SDK::onCreate() {
  // The newest facade wins: the old one's whole object goes, pending requests with it.
  if (SDK* old = SceneSingleton<SDK>::Live(); old && old != this) world().destroy(old->object());
  // Remembered only after the check above, which must still see the previous facade.
  SceneSingleton<SDK>::Remember(this);
}

void SDK::onStart() {
  // Both flags are set before marInit, which copies them to the bridge.
  isdebug = false;
  isLogin = true;
  // marInit looks for a bridge on this object and does not make one.
  if (!object().get<eng::HostBridge>()) object().add<eng::HostBridge>();
  marInit(this);
  close();
  if (!hostRelay) marInit(this);

  eng::HostBridge* bridge = relay();
  if (!bridge) Tool::Log(kCaller, "没有宿主桥，无法读取渠道号", Tool::LogType::Warning);
  AndroidHonor::Honornumber() = channelText(bridge ? bridge->channelCode() : std::string());
  const std::string& code = AndroidHonor::Honornumber();
  const AndroidHonor::Flags flags = AndroidHonor::FlagsOf(code);
  if (flags.debug) {
    isdebug = true;
    // marInit has already copied isdebug while it was false, so the bridge must be told
    // separately.
    if (bridge) bridge->debugMode = true;
    eng::Log::info("tolvar-----DeBug Mode：" + code);
    eng::Log::info("SDK Start-----tolvar");
  } else if (bridge) {
    bridge->requestLogin();
  }
  S_contact() = flags.contact;
  S_openGame() = flags.openGame;
  // Must be set before the held banner is sent, or Banner would just store it again.
  started_ = true;
  // The menu of a fresh start asks for its banner before this first frame: the request
  // is kept and sent now, once the channel and the bridge are known.
  if (!pendingBanner_.empty()) {
    const std::string code = std::move(pendingBanner_);
    // A moved-from string has no guaranteed content, so it is cleared explicitly to make the empty
    // check reliable.
    pendingBanner_.clear();
    Banner(code);
  }
}

// Leaves hostRelay empty when the object has no bridge. The bridge receives the values of isdebug
// and isLogin as they are now; a later change to either has to be passed on separately.
void SDK::marInit(eng::Component* listener) {
  eng::HostBridge* bridge = object().get<eng::HostBridge>();
  hostRelay = bridge;
  if (!bridge) {
    eng::Log::error("Error! HostRelay initialization failed");
    return;
  }
  if (!listener) Tool::Log(kCaller, "广告监听为空", Tool::LogType::Warning);
  bridge->setListeners(listener, AdManager::Instance());
  bridge->debugMode = isdebug;
  bridge->loginWanted = isLogin;
}

// The handle can still reach a component already marked destroyed; callers get null for that as
// well.
eng::HostBridge* SDK::relay() const {
  eng::HostBridge* b = hostRelay.get();
  return b && !b->isDestroyed() ? b : nullptr;
}

void SDK::onUpdate() {
  if (!world().system<eng::Input>().released(eng::Key::Back)) return;
  // In play the back key opens the pause panel instead; the host hears it elsewhere.
  if (CurrentGameStat() == GameStat::OnGame) return;
  eng::HostBridge* bridge = relay();
  if (!bridge) return;
  // Asked and not acted on: leaving is the host's business either way.
  (void)bridge->canExit();
  bridge->requestExit();
}

void SDK::showNoVideoPopup() {
  if (eng::Popup* popup = world().findComponent<eng::Popup>()) {
    popup->show(GameText::Get(kNoVideoText));
  } else {
    Tool::Log(kCaller, std::string("没有弹窗可显示：") + GameText::Get(kNoVideoText),
              Tool::LogType::Warning);
  }
}

// When this returns false in normal mode, R was never queued and neither of its callbacks runs.
bool SDK::Video(AReward::ADData R) {
  if (isdebug) {
    eng::Log::info(debugLine("Vides"));
    RewardCallback.push_back(std::move(R));
    // Read before the callback runs, so an action that changes `video` does not alter this call's
    // return value. The result goes through the same queue as the host's, so it reaches this
    // request when no older one is waiting.
    const bool finished = video == Video_::Finish;
    RewardVideo(finished ? "1" : "0");
    return finished;
  }
  eng::HostBridge* bridge = relay();
  if (!bridge) {
    Tool::Log(kCaller, "没有宿主桥，激励视频请求被丢弃", Tool::LogType::Warning);
    return false;
  }
  if (!bridge->rewardedVideoReady()) {
    showNoVideoPopup();
    return false;
  }
  // Queued before the bridge is asked, so that the result finds it waiting.
  RewardCallback.push_back(std::move(R));
  bridge->showRewardedVideo();
  return true;
}

// Results carry no request id and are matched by order alone: with A and B waiting, "1" then "0"
// runs A's success and B's failure.
void SDK::RewardVideo(const std::string& code) {
  if (RewardCallback.empty()) {
    Tool::Log(kCaller, "没有等待中的激励视频请求，忽略结果 \"" + code + "\"",
              Tool::LogType::Warning);
    return;
  }
  // Out of the queue before it runs: the action may ask for the next video.
  AReward::ADData request = std::move(RewardCallback.front());
  RewardCallback.pop_front();
  AReward::Tapper(code == "0" ? request.FailedCallback : request.SuccesscCallback);
}

void SDK::Inters() {
  if (isdebug) {
    if (isAd) {
      if (eng::Object* o = inter_.get()) o->setActive(true);
    }
    eng::Log::info(debugLine("Inters"));
    return;
  }
  invoke("intes", kIntersDelay, [this] { intes(); });
}

// Bridge and readiness are checked when the delay ends, not when Inters was called; if either is
// missing, nothing is shown.
void SDK::intes() {
  eng::HostBridge* bridge = relay();
  if (bridge && bridge->interstitialReady()) bridge->showInterstitial();
}

int SDK::Banner(const std::string& code) {
  const bool show = code == "0" || code == "1";
  if (show || code == "2") {
    // Recorded before any early return, so the screens see the wish even when no bridge exists to
    // carry it out. An unknown code leaves it as it was.
    bannerRequested_ = show;
    if (!started_) {
      // Overwrites the earlier request: "1" followed by "2" before the first frame sends just "2".
      pendingBanner_ = code;
      return 100;
    }
  }
  if (isdebug) {
    if (isAd) {
      if (eng::Object* o = banner_.get()) o->setActive(true);
    }
    eng::Log::info(debugLine("Banner:") + code);
    return 100;
  }
  eng::HostBridge* bridge = relay();
  if (code == "0" || code == "1") {
    // The 100 below means the code was recognised; it is returned without a bridge too.
    if (bridge) bridge->sendMessage(eng::HostApplication::kBannerMessage, code);
    return 100;
  }
  if (code == "2") {
    if (bridge) bridge->hideBanner();
    return 100;
  }
  return 200;
}

bool SDK::NativeAd(const std::string& funname) {
  // The channel's row decides before the bridge is asked. Past that, "show" also depends on an ad
  // being ready, while "hide" and "click" return true once passed on.
  if (!AndroidHonor::FlagsOf(AndroidHonor::Honornumber()).nativeAd) return false;
  eng::HostBridge* bridge = relay();
  if (!bridge) return false;
  if (funname == "show") {
    if (!bridge->nativeAdReady()) return false;
    bridge->showNativeAd();
    return true;
  }
  if (funname == "hide") {
    bridge->hideNativeAd();
    return true;
  }
  if (funname == "click") {
    bridge->checkNativeAd();
    return true;
  }
  return false;
}

void SDK::Vibrate() {
  if (isdebug) {
    eng::Log::info(debugLine("Vibrate"));
    return;
  }
  if (eng::HostBridge* bridge = relay()) bridge->vibrate();
}

void SDK::OpenMoreGame() {
  if (isdebug) {
    eng::Log::info(debugLine("OpenMoreGame:更多游戏"));
    return;
  }
  if (eng::HostBridge* bridge = relay()) bridge->openMoreGames();
}

void SDK::OpenProtocol() {
  if (isdebug) {
    eng::Log::info(debugLine("OpenProtocol:隐私协议"));
    return;
  }
  if (eng::HostBridge* bridge = relay()) bridge->openPrivacyPage();
}

void SDK::AndroidToast(const std::string& info) {
  if (eng::Object* panel = tips.get()) {
    panel->setActive(true);
    eng::Object* textObject = panel->find(object_names::kTipsText);
    if (eng::Text* label = textObject ? textObject->get<eng::Text>() : nullptr)
      label->text = info;
    else
      Tool::Log(kCaller, "提示面板没有子物体 \"Text\" 的文字", Tool::LogType::Warning);
  } else {
    Tool::Log(kCaller, "没有提示面板：" + info, Tool::LogType::Warning);
  }
  // Scheduled even without a panel; close() checks the handle itself, as the panel may also vanish
  // during the wait.
  invoke("close", kTipsSeconds, [this] { close(); });
  // Debug mode stops here, after the game's own panel has been shown.
  if (isdebug) return;
  if (eng::HostBridge* bridge = relay()) bridge->showToast(info);
}

void SDK::close() {
  if (eng::Object* panel = tips.get()) panel->setActive(false);
}

// The number is copied into both actions, so a request still waiting logs its own number after
// later tests have started. The count goes up even when Video refuses the request.
bool SDK::PlayRewardTest() {
  const std::string n = std::to_string(++rewardTests_);
  return Video(AReward::ADStructure([n] { eng::Log::info("PlayRewardTest " + n + ": 成功"); },
                                    [n] { eng::Log::info("PlayRewardTest " + n + ": 失败"); },
                                    AReward::ADtype::Vides));
}
