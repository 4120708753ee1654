/*
 * Plays the phone's part for the game: it records requests, keeps flags and counters for what is
 * open, and answers through the reply queue. Requests and overlay buttons change that state and
 * then call refresh(), which builds the canvas layer on first need and switches its parts to
 * match. update() moves on what depends on time: toasts in flight, the interstitial's countdown
 * and the video at the head of the line. attach() has to come first, since without a queue no
 * result is posted.
 */
#include "engine/host/simulated_host.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/presentation.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/host/host_reply.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/landscape_placement.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/wide_backdrop.h"

namespace eng {
namespace {

constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kShade{0.04f, 0.05f, 0.07f, 0.94f};
constexpr glm::vec4 kPlaceholder{0.30f, 0.33f, 0.38f, 0.92f};
constexpr glm::vec4 kAccept{0.20f, 0.66f, 0.32f, 1.0f};
constexpr glm::vec4 kDecline{0.50f, 0.50f, 0.55f, 1.0f};
constexpr glm::vec4 kCard{0.12f, 0.14f, 0.22f, 1.0f};
constexpr glm::vec4 kPicture{0.22f, 0.42f, 0.62f, 1.0f};
constexpr glm::vec4 kPictureLight{0.95f, 0.72f, 0.25f, 1.0f};
constexpr int kInterstitialCountdown = 5;  // seconds shown on the stand-in; closing is free

// Anchors both corners to the parent's lower left and pivots on the middle, so `center` is
// measured in the parent's own units from that corner. The native ad's caption at {450, 320} thus
// sits in the middle of its 900 x 640 panel.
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

// The labels and captions carry their text's key, so a change of language re-reads them.
Text& label(World& w, Object& parent, const std::string& name, const SimulatedHost& host,
            const std::string& key, glm::vec2 center, glm::vec2 size, float fontSize) {
  Object& o = place(w, parent, name, center, size);
  Text& t = o.add<Text>(key.empty() ? std::string() : host.text(key), fontSize);
  t.key = key;
  t.color = kWhite;
  return t;
}

void button(World& w, Object& parent, const std::string& name, const SimulatedHost& host,
            const std::string& key, glm::vec2 center, glm::vec2 size, glm::vec4 color,
            std::function<void()> onClick) {
  Object& o = panel(w, parent, name, center, size, color, true);
  o.add<Button>().addListener(std::move(onClick));
  Object& l = createUiObject(w, "Text", &o);
  l.get<RectTransform>()->stretch();
  // The letters take 0.4 of the button's height: a button 140 high gets a font size of 56.
  Text& t = l.add<Text>(host.text(key), size.y * 0.4f);
  t.key = key;
  t.color = kWhite;
  t.bold = true;
}

// In a landscape window a part laid out on the column stands `scale` times as large
// about the wide canvas's point `anchor`, where the column's point `from` goes, so a
// host screen taller than the wide canvas fits it with its texts still large.
void landscape(Object& o, glm::vec2 from, float scale, glm::vec2 anchor = {0.5f, 0.5f}) {
  // Reads the column layout back from the object, so position, size and pivot must already be set.
  // The page's close button at {540, 300} with `from` {540, 700} and scale 0.7 lands at (0, -400)
  // * 0.7 = (0, -280) from the anchor; the size is passed unscaled beside the scale.
  const RectTransform& rt = *o.get<RectTransform>();
  o.add<LandscapePlacement>(Placement{Placement::kAll, anchor, anchor, rt.pivot,
                                      (rt.anchoredPosition - from) * scale, rt.sizeDelta,
                                      glm::vec2(scale)});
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

// A piece of a stand-in panel: drawn, never part of the run's state.
Object& decor(Object& o) {
  o.add<PresentationOnly>();
  return o;
}

}  // namespace

const TextTable& SimulatedHost::defaultTexts() {
  static const TextTable kTexts("zh", {{"Host.Banner", "横幅广告"},
                                       {"Host.Cancel", "取消"},
                                       {"Host.Close", "关闭"},
                                       {"Host.Confirm", "确定"},
                                       {"Host.ExitQuestion", "退出游戏?"},
                                       {"Host.Interstitial", "插屏广告"},
                                       {"Host.MoreGames", "更多游戏"},
                                       {"Host.Native", "原生广告"},
                                       {"Host.Privacy", "隐私协议"},
                                       {"Host.Recommended", "精彩推荐"},
                                       {"Host.Seconds", "{n} 秒"},
                                       {"Host.VideoPlaying", "广告播放中… {n} 秒"},
                                       {"Host.VideoReward", "看完广告即可获得奖励"},
                                       {"Host.VideoTitle", "视频广告"},
                                       {"Host.Watch", "看完广告"}});
  return kTexts;
}

std::string SimulatedHost::text(std::string_view key) const {
  return texts_.has(key) ? texts_.get(key) : defaultTexts().get(key);
}

// Takes the pattern from the one table that has the key, then replaces {n}: with the default
// words, "Host.Seconds" and 4 give "4 秒".
std::string SimulatedHost::count(std::string_view key, int n) const {
  const TextTable& table = texts_.has(key) ? texts_ : defaultTexts();
  return table.format(key, {{"n", std::to_string(n)}});
}

void SimulatedHost::useTexts(const TextTable& texts) {
  texts_ = texts;
  Object* root = overlay_.get();
  if (!root) return;
  // Every label of the overlay is under its root; the dynamic ones follow in refresh().
  std::vector<Text*> labels;
  root->collectInChildren<Text>(labels, true);
  for (Text* t : labels) {
    // Labels without a key are skipped: the countdown and the video's line are written by update()
    // and refresh(), and blanked captions must stay blank.
    if (!t->key.empty()) t->text = text(t->key);
  }
  refresh();
}

SimulatedHost::SimulatedHost(std::string channel)
    : channel_(std::move(channel)), self_(std::make_shared<SimulatedHost*>(this)) {}

// Empties the shared link before anything else, so a button callback that outlives the host finds
// nothing to call. The overlay root survives scene loads, so it is destroyed here.
SimulatedHost::~SimulatedHost() {
  *self_ = nullptr;
  if (Object* o = overlay_.get(); o && world_) world_->destroy(*o);
}

// Keeps plain pointers, not ownership. The queue must outlive the host's interface thread, whose
// toast tasks post straight into it.
void SimulatedHost::attach(World& world, HostReplyQueue& replies) {
  world_ = &world;
  replies_ = &replies;
}

double SimulatedHost::now() const { return world_ ? world_->time().unscaledTime : 0.0; }
std::uint64_t SimulatedHost::frame() const { return world_ ? world_->time().frameCount : 0; }

void SimulatedHost::note(std::string request) {
  // Counts first, because the next line moves the string away. The counts are never trimmed,
  // whereas the journal drops its oldest entry once it holds more than 256.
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
  // A timeout loses no toast: the task stays queued and posts its text when it runs.
  if (uiThread_.pending() > 0 && !uiThread_.waitIdle(kHandOverWait)) {
    Log::warning(
        "simulated host: the interface thread is still busy; its toasts show in a later frame");
  }
  if (Text* t = interCount_.get(); t && interstitialOpen_) {
    // Whole seconds elapsed are taken off 5: after 1.2 s it shows 4, and from 5 s on the label is
    // empty.
    const int left =
        kInterstitialCountdown - static_cast<int>(std::floor(now() - interstitialOpenedAt_));
    t->text = left > 0 ? count("Host.Seconds", left) : "";
  }
  if (videosWaiting_ == 0) return;
  if (watching_) {
    if (now() >= watchEndsAt_) {
      finishVideo(watchResult_);
    } else if (Text* t = videoText_.get()) {
      // Rounds up, so 2.1 s left reads 3; the branch above has taken the zero case, so the number
      // here is at least 1.
      const int left = static_cast<int>(std::ceil(watchEndsAt_ - now()));
      t->text = count("Host.VideoPlaying", left);
    }
    return;
  }
  // A video shown in frame 10 is decided from frame 11 on. The script's result stays set and
  // serves the following videos too; without one, only the buttons decide.
  if (videoResult_ && frame() > decideAfterFrame_) {
    if (*videoResult_ == "0")
      finishVideo("0");
    else
      startWatching(*videoResult_);
  }
}

void SimulatedHost::initialise() {
  note("init");
  // The answer goes into the queue instead of being returned, so the caller must wait for its
  // delivery; with no queue the request is only recorded.
  if (replies_) {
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
  // Only the first video sets the frame; one that joins the line must not put off the decision on
  // the video already open.
  if (videosWaiting_ == 0) decideAfterFrame_ = frame();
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
  // A second press while watching would otherwise restart the three seconds.
  if (videosWaiting_ == 0 || watching_) return;
  startWatching("1");
}

void SimulatedHost::closeVideo() {
  if (videosWaiting_ == 0) return;
  finishVideo("0");
}

// The one place where a waiting video leaves the line, which is what ties each shown video to one
// result. The overlay stays up while others wait.
void SimulatedHost::finishVideo(const std::string& code) {
  if (videosWaiting_ == 0) return;
  --videosWaiting_;
  watching_ = false;
  // The next waiting video is decided no earlier than the next frame.
  decideAfterFrame_ = frame();
  // `code` may refer to watchResult_ itself, as it does when update() calls, so that member must
  // not change before this post.
  if (replies_) replies_->post({HostReply::Kind::RewardedVideoResult, code});
  refresh();
}

bool SimulatedHost::interstitialReady() {
  note("interstitial.ready");
  return interstitialReady_;
}

void SimulatedHost::showInterstitial() {
  note("interstitial.show");
  // Asking again while the panel is open keeps the first start time, so the countdown does not
  // jump back; one close ends it however often it was shown.
  if (!interstitialOpen_) interstitialOpenedAt_ = now();
  interstitialOpen_ = true;
  refresh();
}

void SimulatedHost::closeInterstitial() {
  interstitialOpen_ = false;
  refresh();
}

void SimulatedHost::sendMessage(int type, const std::string& text) {
  note("message " + std::to_string(type) + ":" + text);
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

// Both pages share one panel: opening the second while the first is up only swaps the title.
void SimulatedHost::openPage(const char* titleKey) {
  pageOpen_ = true;
  pageTitleKey_ = titleKey;
  refresh();
}

void SimulatedHost::openMoreGames() {
  note("page.moregames");
  openPage("Host.MoreGames");
}

void SimulatedHost::openPrivacyPage() {
  note("page.privacy");
  openPage("Host.Privacy");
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
  if (!exitQuestionOpen_) return;
  // The question is closed before the handler runs, so a handler that ends the run or calls back
  // here finds the state settled, and a second press does nothing.
  exitQuestionOpen_ = false;
  refresh();
  if (exitHandler_) exitHandler_();
}

void SimulatedHost::cancelExit() {
  if (!exitQuestionOpen_) return;
  exitQuestionOpen_ = false;
  refresh();
}

void SimulatedHost::showToast(const std::string& text) {
  note("toast");
  // The pointer is copied here so that the task captures it instead of `this` and never reads a
  // member from the other thread. With no queue the toast is only counted.
  HostReplyQueue* replies = replies_;
  if (!replies) return;
  // The task holds only the text and the queue, never the World.
  uiThread_.post([replies, text] { replies->post({HostReply::Kind::Toast, text}); });
}

void SimulatedHost::vibrate() { note("vibrate"); }

// Lays out every layer at once, in a portrait column 1080 units wide. It leaves the layers as
// created; refresh(), its only caller, switches them on or off right after.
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
  root.add<ScreenCanvas>();
  root.markSurviveSceneLoads();
  // The callbacks hold a weak link, not `this`: the buttons are the World's and may outlive the
  // host. A click runs the method only if the link still exists and still points to a host.
  std::weak_ptr<SimulatedHost*> self = self_;
  auto call = [self](void (SimulatedHost::*op)()) {
    return [self, op] {
      if (auto link = self.lock(); link && *link) ((*link)->*op)();
    };
  };

  // Placeholders stay out of the pointer's way: the screens under them remain usable.
  Object& banner = panel(w, root, "AdBanner", {540, 90}, {1080, 180}, kPlaceholder, false);
  label(w, banner, "Text", *this, "Host.Banner", {540, 90}, {1000, 160}, 56);
  // Measured from the bottom centre: {540, 90} less {540, 0} puts the strip's middle 90 above the
  // edge, half its height, so it rests on the bottom.
  landscape(banner, {540, 0}, 1.0f, {0.5f, 0.0f});
  Object& native = panel(w, root, "AdNative", {540, 1150}, {900, 640}, kPlaceholder, false);
  label(w, native, "Text", *this, "Host.Native", {450, 320}, {860, 200}, 72);
  landscape(native, {540, 1050}, 1.0f);

  if (!labelled_) {
    // A player's build: the banner keeps its strip and the native ad its place, unseen.
    for (Object* box : {&banner, &native}) {
      box->get<Image>()->setEnabled(false);
      if (Object* t = box->find("Text")) {
        // No key either: a change of language must not bring the label back.
        t->get<Text>()->key.clear();
        t->get<Text>()->text.clear();
      }
    }
  }

  Object& inter = blocker(w, root, "AdInterstitial", {0, 0, 0, 0.6f});
  Object& interPanel =
      panel(w, inter, "Panel", {540, 1000}, {900, 1300}, labelled_ ? kPlaceholder : kCard, true);
  if (!labelled_) {
    // A finished stand-in: a picture, a title, a countdown and the close button.
    decor(panel(w, interPanel, "Picture", {450, 760}, {780, 620}, kPicture, false));
    decor(panel(w, interPanel, "Sun", {620, 920}, {180, 180}, kPictureLight, false))
        .get<Image>()
        ->cornerRadius = 90.0f;
    decor(panel(w, interPanel, "Hill", {360, 560}, {560, 200}, {0.2f, 0.55f, 0.32f, 1.0f}, false));
    // In this block `count` names the label and hides the method. The empty key keeps useTexts()
    // away; update() fills the text.
    Text& count = label(w, interPanel, "Countdown", *this, "", {790, 1220}, {160, 90}, 50);
    decor(count.object());
    interCount_ = &count;
  }
  Text& interTitle =
      label(w, interPanel, "Text", *this, labelled_ ? "Host.Interstitial" : "Host.Recommended",
            labelled_ ? glm::vec2{450, 800} : glm::vec2{450, 1220},
            labelled_ ? glm::vec2{860, 200} : glm::vec2{600, 110}, labelled_ ? 80.0f : 64.0f);
  interTitle.bold = !labelled_;
  button(w, interPanel, "AdInterClose", *this, "Host.Close", {450, 160}, {360, 140}, kDecline,
         call(&SimulatedHost::closeInterstitial));
  landscape(interPanel, {540, 1000}, 0.75f);

  Object& page = blocker(w, root, "HostPage", kShade);
  Text& pageText = label(w, page, "HostPageTitle", *this, "", {540, 1500}, {1000, 200}, 90);
  button(w, page, "HostPageClose", *this, "Host.Close", {540, 300}, {420, 150}, kDecline,
         call(&SimulatedHost::closePage));
  // Each about a point of its own: the close button keeps out of the banner's strip.
  landscape(*page.find("HostPageTitle"), {540, 1170}, 0.7f);
  landscape(*page.find("HostPageClose"), {540, 700}, 0.7f);

  Object& video = blocker(w, root, "AdVideo", kShade);
  if (!labelled_) {
    decor(panel(w, video, "Screen", {540, 1225}, {960, 750}, kCard, false));
    decor(panel(w, video, "Play", {540, 1490}, {150, 150}, kPicture, false))
        .get<Image>()
        ->cornerRadius = 75.0f;
  }
  label(w, video, "AdVideoTitle", *this, "Host.VideoTitle", {540, 1300}, {1000, 200}, 100);
  Text& videoText = label(w, video, "AdVideoText", *this, "", {540, 1050}, {1000, 140}, 52);
  button(w, video, "AdWatch", *this, "Host.Watch", {540, 700}, {600, 180}, kAccept,
         call(&SimulatedHost::watchVideo));
  button(w, video, "AdClose", *this, "Host.Close", {900, 1800}, {240, 120}, kDecline,
         call(&SimulatedHost::closeVideo));
  // Must follow the last part added to the layer, as a later one would miss its landscape
  // placement. The close button goes to (360, 695) * 0.7 = (252, 486.5) from the centre.
  for (Transform* part : video.transform().children()) {
    // The sides a wide window gave the shade are its own layer, not a part to move.
    if (!WideBackdrop::isSide(part->object())) landscape(part->object(), {540, 1105}, 0.7f);
  }

  Object& exitQuestion = blocker(w, root, "HostExitQuestion", {0, 0, 0, 0.6f});
  Object& exitPanel = panel(w, exitQuestion, "Panel", {540, 960}, {860, 560}, kPlaceholder, true);
  label(w, exitPanel, "HostExitText", *this, "Host.ExitQuestion", {430, 400}, {800, 160}, 80);
  button(w, exitPanel, "HostExitConfirm", *this, "Host.Confirm", {230, 140}, {320, 140}, kAccept,
         call(&SimulatedHost::confirmExit));
  button(w, exitPanel, "HostExitCancel", *this, "Host.Cancel", {630, 140}, {320, 140}, kDecline,
         call(&SimulatedHost::cancelExit));
  landscape(exitPanel, {540, 960}, 1.0f);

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

// Derives everything shown from the flags and counters, so it may be called after any change and
// repeating it does no harm. Before a world is known build() makes nothing and the handles are
// empty; the flags wait for the next refresh().
void SimulatedHost::refresh() {
  const bool anything = videosWaiting_ > 0 || bannerShown_ || nativeShown_ || interstitialOpen_ ||
                        pageOpen_ || exitQuestionOpen_;
  if (!anything && !overlay_) return;
  build();
  if (Object* o = banner_.get()) o->setActive(bannerShown_);
  if (Object* o = native_.get()) o->setActive(nativeShown_);
  if (Object* o = interstitial_.get()) o->setActive(interstitialOpen_);
  if (Object* o = page_.get()) o->setActive(pageOpen_);
  if (Object* o = exitQuestion_.get()) o->setActive(exitQuestionOpen_);
  if (Text* t = pageText_.get()) {
    t->key = pageTitleKey_;
    t->text = pageTitleKey_.empty() ? std::string() : text(pageTitleKey_);
  }
  if (Object* o = video_.get()) o->setActive(videosWaiting_ > 0);
  if (Object* o = video_.get()) {
    if (Object* watch = o->find("AdWatch")) watch->setActive(!watching_);
  }
  if (Text* t = videoText_.get()) {
    t->text = watching_
                  ? count("Host.VideoPlaying", static_cast<int>(std::ceil(watchEndsAt_ - now())))
                  : text("Host.VideoReward");
  }
  if (Object* o = overlay_.get()) o->setActive(anything);
}

}  // namespace eng
