/*
 * Stands in for a phone's services: it records each request, answers from preset flags and draws
 * ads, pages and the exit question as an overlay in the world. Requests change a few state flags
 * and call refresh(), which builds the overlay when first needed and matches it to the flags.
 * Rewarded videos are counted as waiting and end one at a time, by a button or by update()
 * following a preset result, each posting its reply to the queue. Toasts alone take the detour
 * through the interface thread.
 */
#include "engine/host/simulated_host.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/host/host_reply.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/wide_backdrop.h"

namespace eng {
namespace {

constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kShade{0.04f, 0.05f, 0.07f, 0.94f};
constexpr glm::vec4 kPlaceholder{0.30f, 0.33f, 0.38f, 0.92f};
constexpr glm::vec4 kAccept{0.20f, 0.66f, 0.32f, 1.0f};
constexpr glm::vec4 kDecline{0.50f, 0.50f, 0.55f, 1.0f};

// Puts the object's centre at a position measured from the parent's {0, 0} corner, so nested
// layouts use the parent's own units. The banner at {540, 90} with size {1080, 180} covers 0 to
// 1080 across and 0 to 180 upright.
Object& place(World& w, Object& parent, const std::string& name, glm::vec2 center, glm::vec2 size) {
  Object& o = createUiObject(w, name, &parent);
  RectTransform& rt = *o.get<RectTransform>();
  rt.setAnchors({0, 0}, {0, 0});
  rt.pivot = {0.5f, 0.5f};
  rt.anchoredPosition = center;
  rt.sizeDelta = size;
  return o;
}

Object& panel(World& w, Object& parent, const std::string& name, glm::vec2 center, glm::vec2 size,
              glm::vec4 color, bool blocksPointer) {
  Object& o = place(w, parent, name, center, size);
  Image& img = o.add<Image>();
  img.color = color;
  img.cornerRadius = 24.0f;
  img.raycastTarget = blocksPointer;
  return o;
}

Text& label(World& w, Object& parent, const std::string& name, const std::string& text,
            glm::vec2 center, glm::vec2 size, float fontSize) {
  Object& o = place(w, parent, name, center, size);
  Text& t = o.add<Text>(text, fontSize);
  t.color = kWhite;
  return t;
}

void button(World& w, Object& parent, const std::string& name, const std::string& text,
            glm::vec2 center, glm::vec2 size, glm::vec4 color, std::function<void()> onClick) {
  Object& o = panel(w, parent, name, center, size, color, true);
  o.add<Button>().addListener(std::move(onClick));
  Object& l = createUiObject(w, "Text", &o);
  l.get<RectTransform>()->stretch();
  // The caption scales with the button: a height of 140 gives a font size of 56.
  Text& t = l.add<Text>(text, size.y * 0.4f);
  t.color = kWhite;
  t.bold = true;
}

// A full-screen layer that swallows the pointer, as a phone's ad activity would.
Object& blocker(World& w, Object& parent, const std::string& name, glm::vec4 color) {
  Object& o = createUiObject(w, name, &parent);
  o.get<RectTransform>()->stretch();
  o.add<Image>().color = color;
  // Its shade reaches the window's sides when the window is wider than the column.
  WideBackdrop::Attach(o);
  return o;
}

}  // namespace

SimulatedHost::SimulatedHost(std::string channel)
    : channel_(std::move(channel)), self_(std::make_shared<SimulatedHost*>(this)) {}

// Clearing the link first turns the overlay's button callbacks into no-ops, should one still run
// while or after the overlay is destroyed.
SimulatedHost::~SimulatedHost() {
  *self_ = nullptr;
  if (Object* o = overlay_.get(); o && world_) world_->destroy(*o);
}

void SimulatedHost::attach(World& world, HostReplyQueue& replies) {
  world_ = &world;
  replies_ = &replies;
}

// Zero until a world is attached. The video countdown is measured on this clock.
double SimulatedHost::now() const { return world_ ? world_->time().unscaledTime : 0.0; }
std::uint64_t SimulatedHost::frame() const { return world_ ? world_->time().frameCount : 0; }

void SimulatedHost::note(std::string request) {
  // Counted before the push, which moves the string away. The journal keeps just the latest
  // kJournalSize entries, while the counts are not trimmed.
  ++counts_[request];
  journal_.push_back(std::move(request));
  while (journal_.size() > kJournalSize) journal_.pop_front();
}

int SimulatedHost::requestCount(std::string_view name) const {
  auto it = counts_.find(name);
  return it == counts_.end() ? 0 : it->second;
}

void SimulatedHost::update(World& world) {
  world_ = &world;
  // Gives queued toast tasks a bounded time to post their replies, so that they are in the queue
  // for the delivery that follows this update in the same step.
  if (uiThread_.pending() > 0 && !uiThread_.waitIdle(kHandOverWait)) {
    Log::warning(
        "simulated host: the interface thread is still busy; its toasts show in a later frame");
  }
  if (videosWaiting_ == 0) return;
  if (watching_) {
    if (now() >= watchEndsAt_) {
      finishVideo(watchResult_);
    } else if (Text* t = videoText_.get()) {
      // Rounded up, so 2.3 seconds left reads 3. The branch above ends the video once the time is
      // reached, so the text does not get to 0.
      const int left = static_cast<int>(std::ceil(watchEndsAt_ - now()));
      t->text = "广告播放中… " + std::to_string(left) + " 秒";
    }
    return;
  }
  // Only a preset result is decided here; without one the video waits for its buttons. A video
  // requested in frame 100 is decided in frame 101 at the earliest. A preset "0" ends it at once,
  // while another code runs the countdown first and is then posted unchanged.
  if (videoResult_ && frame() > decideAfterFrame_) {
    if (*videoResult_ == "0")
      finishVideo("0");
    else
      startWatching(*videoResult_);
  }
}

void SimulatedHost::initialise() {
  note("init");
  if (replies_) {
    // Only queued here, so the listener hears of it at a later delivery and not inside this call.
    replies_->post(
        {initSucceeds_ ? HostReply::Kind::InitSucceeded : HostReply::Kind::InitFailed, {}});
  }
}

void SimulatedHost::login() {
  note("login");
  if (replies_) {
    replies_->post(
        {loginSucceeds_ ? HostReply::Kind::LoginSucceeded : HostReply::Kind::LoginFailed, {}});
  }
}

bool SimulatedHost::rewardedVideoReady() {
  note("video.ready");
  return videoReady_;
}

void SimulatedHost::showRewardedVideo() {
  note("video.show");
  // Only the first waiting video sets the frame; further requests would otherwise keep postponing
  // its decision.
  if (videosWaiting_ == 0) decideAfterFrame_ = frame();
  // Requests add up instead of merging: three calls leave three videos waiting, and each one ends
  // with its own result.
  ++videosWaiting_;
  refresh();
}

void SimulatedHost::startWatching(const std::string& code) {
  watching_ = true;
  watchEndsAt_ = now() + kWatchSeconds;
  watchResult_ = code;
  refresh();
}

void SimulatedHost::watchVideo() {
  // A second press during the countdown is ignored, so it cannot restart the clock.
  if (videosWaiting_ == 0 || watching_) return;
  startWatching("1");
}

// Works during the countdown too: the video then ends with "0" and the stored watch result is not
// sent.
void SimulatedHost::closeVideo() {
  if (videosWaiting_ == 0) return;
  finishVideo("0");
}

// The single place where a waiting video is used up, which keeps results and requests one to one.
// update() passes watchResult_ itself by reference, so that member must not change before the
// reply has copied it.
void SimulatedHost::finishVideo(const std::string& code) {
  if (videosWaiting_ == 0) return;
  --videosWaiting_;
  watching_ = false;
  // The next waiting video is decided no earlier than the next frame.
  decideAfterFrame_ = frame();
  if (replies_) replies_->post({HostReply::Kind::RewardedVideoResult, code});
  refresh();
}

bool SimulatedHost::interstitialReady() {
  note("interstitial.ready");
  return interstitialReady_;
}

void SimulatedHost::showInterstitial() {
  note("interstitial.show");
  interstitialOpen_ = true;
  refresh();
}

void SimulatedHost::closeInterstitial() {
  interstitialOpen_ = false;
  refresh();
}

void SimulatedHost::sendMessage(int type, const std::string& text) {
  // Type and text are both part of the name, so type 4 with text "1" is counted as "message 4:1",
  // apart from "message 4:0".
  note("message " + std::to_string(type) + ":" + text);
  // The banner is shown whatever the text says; other types are only recorded.
  if (type == kBannerMessage) {
    bannerShown_ = true;
    refresh();
  }
}

void SimulatedHost::hideBanner() {
  note("banner.hide");
  bannerShown_ = false;
  refresh();
}

bool SimulatedHost::nativeAdReady() {
  note("native.ready");
  return nativeAdReady_;
}

void SimulatedHost::showNativeAd() {
  note("native.show");
  nativeShown_ = true;
  refresh();
}

void SimulatedHost::hideNativeAd() {
  note("native.hide");
  nativeShown_ = false;
  refresh();
}

void SimulatedHost::checkNativeAd() { note("native.check"); }

// More games and privacy share one page, so opening the second while the first is up just replaces
// the title, and one close dismisses it.
void SimulatedHost::openPage(const char* title) {
  pageOpen_ = true;
  pageTitle_ = title;
  refresh();
}

void SimulatedHost::openMoreGames() {
  note("page.moregames");
  openPage("更多游戏");
}

void SimulatedHost::openPrivacyPage() {
  note("page.privacy");
  openPage("隐私协议");
}

void SimulatedHost::closePage() {
  pageOpen_ = false;
  refresh();
}

bool SimulatedHost::canExit() {
  note("exit.query");
  return true;
}

void SimulatedHost::requestExit() {
  note("exit");
  // A phone asks before it lets the game go; asking twice shows one question.
  exitQuestionOpen_ = true;
  refresh();
}

void SimulatedHost::confirmExit() {
  // Makes a repeated confirm, or one after a cancel, do nothing.
  if (!exitQuestionOpen_) return;
  exitQuestionOpen_ = false;
  refresh();
  // Called last, when the question is already closed and the overlay updated, so no step here
  // depends on what the handler leaves behind.
  if (exitHandler_) exitHandler_();
}

void SimulatedHost::cancelExit() {
  if (!exitQuestionOpen_) return;
  exitQuestionOpen_ = false;
  refresh();
}

void SimulatedHost::showToast(const std::string& text) {
  note("toast");
  // A local copy lets the task capture the queue pointer instead of this.
  HostReplyQueue* replies = replies_;
  if (!replies) return;
  // The task holds only the text and the queue, never the World.
  uiThread_.post([replies, text] { replies->post({HostReply::Kind::Toast, text}); });
}

void SimulatedHost::vibrate() { note("vibrate"); }

// Creates the whole overlay in one go, with its parts at fixed places; refresh() then decides
// which of them are active.
void SimulatedHost::build() {
  if (overlay_ || !world_) return;
  World& w = *world_;
  Object& root = createUiObject(w, kOverlayName, nullptr);
  Canvas& canvas = root.add<Canvas>();
  canvas.sortOrder = kOverlaySortOrder;
  RectTransform& rt = *root.get<RectTransform>();
  rt.setAnchors({0, 0}, {0, 0});
  rt.pivot = {0, 0};
  rt.sizeDelta = canvas.referenceResolution;
  // Keeps the overlay, and with it an open video or question, across scene loads.
  root.markSurviveSceneLoads();
  std::weak_ptr<SimulatedHost*> self = self_;
  // Wraps a member function as a click callback holding only a weak link. Once the host is gone,
  // the lock fails or the pointer reads null, and the click does nothing.
  auto call = [self](void (SimulatedHost::*op)()) {
    return [self, op] {
      if (auto link = self.lock(); link && *link) ((*link)->*op)();
    };
  };

  // Placeholders stay out of the pointer's way: the screens under them remain usable.
  Object& banner = panel(w, root, "AdBanner", {540, 90}, {1080, 180}, kPlaceholder, false);
  label(w, banner, "Text", "横幅广告", {540, 90}, {1000, 160}, 56);
  Object& native = panel(w, root, "AdNative", {540, 1150}, {900, 640}, kPlaceholder, false);
  label(w, native, "Text", "原生广告", {450, 320}, {860, 200}, 72);

  Object& inter = blocker(w, root, "AdInterstitial", {0, 0, 0, 0.6f});
  Object& interPanel = panel(w, inter, "Panel", {540, 1000}, {900, 1300}, kPlaceholder, true);
  label(w, interPanel, "Text", "插屏广告", {450, 800}, {860, 200}, 80);
  button(w, interPanel, "AdInterClose", "关闭", {450, 160}, {360, 140}, kDecline,
         call(&SimulatedHost::closeInterstitial));

  Object& page = blocker(w, root, "HostPage", kShade);
  Text& pageText = label(w, page, "HostPageTitle", "", {540, 1500}, {1000, 200}, 90);
  button(w, page, "HostPageClose", "关闭", {540, 300}, {420, 150}, kDecline,
         call(&SimulatedHost::closePage));

  Object& video = blocker(w, root, "AdVideo", kShade);
  label(w, video, "AdVideoTitle", "视频广告", {540, 1300}, {1000, 200}, 100);
  Text& videoText = label(w, video, "AdVideoText", "", {540, 1050}, {1000, 140}, 52);
  button(w, video, "AdWatch", "看完广告", {540, 700}, {600, 180}, kAccept,
         call(&SimulatedHost::watchVideo));
  button(w, video, "AdClose", "关闭", {900, 1800}, {240, 120}, kDecline,
         call(&SimulatedHost::closeVideo));

  Object& exitQuestion = blocker(w, root, "HostExitQuestion", {0, 0, 0, 0.6f});
  Object& exitPanel = panel(w, exitQuestion, "Panel", {540, 960}, {860, 560}, kPlaceholder, true);
  label(w, exitPanel, "HostExitText", kExitQuestionText, {430, 400}, {800, 160}, 80);
  // Centres 230 and 630 with width 320 span 70 to 390 and 470 to 790, leaving 70 free on both
  // sides of the 860 wide panel.
  button(w, exitPanel, "HostExitConfirm", "确定", {230, 140}, {320, 140}, kAccept,
         call(&SimulatedHost::confirmExit));
  button(w, exitPanel, "HostExitCancel", "取消", {630, 140}, {320, 140}, kDecline,
         call(&SimulatedHost::cancelExit));

  // References are kept only to the parts that refresh() and update() change later.
  overlay_ = &root;
  exitQuestion_ = &exitQuestion;
  video_ = &video;
  banner_ = &banner;
  native_ = &native;
  interstitial_ = &inter;
  page_ = &page;
  videoText_ = &videoText;
  pageText_ = &pageText;
}

// Derives the overlay entirely from the state flags, so it can be called after each change, in
// whatever order changes come. Each part is fetched through its reference and skipped if it no
// longer exists.
void SimulatedHost::refresh() {
  const bool anything = videosWaiting_ > 0 || bannerShown_ || nativeShown_ || interstitialOpen_ ||
                        pageOpen_ || exitQuestionOpen_;
  // Hiding something before anything was shown, such as an early hideBanner(), creates no overlay
  // objects.
  if (!anything && !overlay_) return;
  build();
  if (Object* o = banner_.get()) o->setActive(bannerShown_);
  if (Object* o = native_.get()) o->setActive(nativeShown_);
  if (Object* o = interstitial_.get()) o->setActive(interstitialOpen_);
  if (Object* o = page_.get()) o->setActive(pageOpen_);
  if (Object* o = exitQuestion_.get()) o->setActive(exitQuestionOpen_);
  if (Text* t = pageText_.get()) t->text = pageTitle_;
  if (Object* o = video_.get()) o->setActive(videosWaiting_ > 0);
  if (Object* o = video_.get()) {
    // The watch button goes away during the countdown, while the close button stays usable.
    if (Object* watch = o->find("AdWatch")) watch->setActive(!watching_);
  }
  if (Text* t = videoText_.get()) {
    // Uses the same rounding as update(), so the seconds appear as soon as watching starts and not
    // one frame later.
    t->text = watching_
                  ? "广告播放中… " +
                        std::to_string(static_cast<int>(std::ceil(watchEndsAt_ - now()))) + " 秒"
                  : "看完广告即可获得奖励";
  }
  // With nothing left to show the overlay is switched off, not destroyed, and serves the next
  // request again.
  if (Object* o = overlay_.get()) o->setActive(anything);
}

}  // namespace eng
