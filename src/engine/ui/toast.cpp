/*
 * Keeps a list of timed messages, each with its own box object under one shared overlay layer.
 * show() drops expired entries, makes room, builds the new box and lays out the stack; each late
 * update prunes again, then refreshes positions and fades, or hides the overlay once the list is
 * empty. New entries are only appended, so the list runs oldest to newest, and both eviction and
 * stacking rely on that order.
 */
#include "engine/ui/toast.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace eng {
namespace {

constexpr float kFontSize = 40.0f;
constexpr glm::vec2 kPadding{64.0f, 36.0f};
constexpr float kBottom = 260.0f;
constexpr float kWideBottom = 400.0f;  // a landscape screen's buttons stand lower and wider
constexpr float kGap = 16.0f;

}  // namespace

// Reached from onCreate(), show() and overlay(); the early return keeps them all on one layer.
// sortOrder is read only here, so changing it once the overlay exists has no effect on the canvas.
void Toast::build() {
  if (overlay_) return;
  Object& overlay = createUiObject(world(), "ToastOverlay", &object());
  overlay.get<RectTransform>()->stretch();
  overlay.add<Canvas>().sortOrder = sortOrder;
  overlay.add<ScreenCanvas>();
  CanvasGroup& group = overlay.add<CanvasGroup>();
  group.interactable = false;
  group.blocksRaycasts = false;
  overlay.setActive(false);
  overlay_ = &overlay;
}

double Toast::now() const { return world().time().unscaledTime; }

float Toast::alphaAt(const Entry& e, double t) const {
  // Half the lifetime caps the fade: a 0.6 s message fades over its last 0.3 s. A 2 s message
  // stays at 1 until 1.5 s and is at 0.5 at 1.75 s.
  const double fade = std::min<double>(kFadeSeconds, (e.expiresAt - e.shownAt) * 0.5);
  if (fade <= 0.0) return t < e.expiresAt ? 1.0f : 0.0f;
  return static_cast<float>(std::clamp((e.expiresAt - t) / fade, 0.0, 1.0));
}

void Toast::show(std::string text, float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0.0f) {
    Log::warning("toast \"" + text + "\" asked for " + std::to_string(seconds) +
                 " s; showing it for the default time");
    seconds = kDefaultSeconds;
  }
  build();
  const double t = now();
  // Expired entries go before counting, so a late frame never pushes out a live one.
  std::erase_if(entries_, [&](const Entry& e) {
    if (t < e.expiresAt) return false;
    if (Object* o = e.object.get()) world().destroy(*o);
    return true;
  });
  // Stops one below the limit to leave room for the new entry: with four live messages the oldest
  // goes.
  while (entries_.size() >= kMaxVisible) {
    if (Object* o = entries_.front().object.get()) world().destroy(*o);
    entries_.erase(entries_.begin());
  }
  Object* overlay = overlay_.get();
  if (!overlay) return;
  Object& box = createUiObject(world(), "Toast", overlay);
  RectTransform& rt = *box.get<RectTransform>();
  rt.setAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
  rt.pivot = {0.5f, 0.0f};
  Image& bg = box.add<Image>();
  bg.color = {0.12f, 0.12f, 0.12f, 0.85f};
  bg.cornerRadius = 28.0f;
  bg.raycastTarget = false;
  box.add<CanvasGroup>();
  Object& label = createUiObject(world(), "Text", &box);
  label.get<RectTransform>()->stretch();
  Text& txt = label.add<Text>(text, kFontSize);
  txt.color = glm::vec4(1.0f);
  // The move must come after the label has been given its text, since it empties the parameter.
  entries_.push_back(Entry{std::move(text), t, t + seconds, &box});
  overlay->setActive(true);
  // Sizes the new box and lifts the older ones at once, without waiting for the next late update.
  layout();
}

std::vector<std::string> Toast::visibleTexts() const {
  std::vector<std::string> out;
  const double t = now();
  for (const Entry& e : entries_) {
    if (t < e.expiresAt) out.push_back(e.text);
  }
  return out;
}

// Expired entries still in the list are skipped without using up the index, which keeps it in step
// with visibleTexts(). An index past the last live message gives 0.
float Toast::alphaOf(std::size_t index) const {
  const double t = now();
  for (const Entry& e : entries_) {
    if (t >= e.expiresAt) continue;
    if (index-- == 0) return alphaAt(e, t);
  }
  return 0.0f;
}

void Toast::onLateUpdate() {
  const double t = now();
  std::erase_if(entries_, [&](const Entry& e) {
    if (t < e.expiresAt) return false;
    if (Object* o = e.object.get()) world().destroy(*o);
    return true;
  });
  if (entries_.empty()) {
    if (Object* o = overlay_.get()) o->setActive(false);
    return;
  }
  layout();
}

void Toast::layout() {
  const double t = now();
  const TextMeasurer& measure = world().system<UiSystem>().textMeasurer();
  // Anchor and pivot are both at the bottom centre, so y is a box's lower edge. With the
  // approximate measurer a one-line box is 40 * 1.2 + 36 = 84 high, so above 260 the next one
  // starts at 360.
  float y = world().system<UiSystem>().landscape() ? kWideBottom : kBottom;
  // Newest at the bottom, older ones stacked above.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    Object* box = it->object.get();
    if (!box) continue;
    RectTransform& rt = *box->get<RectTransform>();
    rt.sizeDelta = measure.measure(it->text, kFontSize) + kPadding;
    rt.anchoredPosition = {0.0f, y};
    y += rt.sizeDelta.y + kGap;
    if (CanvasGroup* g = box->get<CanvasGroup>()) g->alpha = alphaAt(*it, t);
  }
}

Object* Toast::overlay() {
  build();
  return overlay_.get();
}

void Toast::onDestroy() {
  if (Object* o = overlay_.get()) world().destroy(*o);
}

}  // namespace eng
