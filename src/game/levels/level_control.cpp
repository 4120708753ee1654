/*
 * Builds and colours the strip of stage signs. Entering the menu runs CreatSign, which copies the
 * stage list and makes one sign per stage; failing runs High, which starts failLoop to animate
 * those signs. Both rely on sign i standing for levels[i], an order that signAt keeps by counting
 * live children. The callbacks are registered only while the component is enabled, so the strip is
 * hidden through alpha and through its sign container, never by disabling itself.
 */
#include "game/levels/level_control.h"

#include "engine/assets/content_refusals.h"
#include "engine/core/log.h"
#include "engine/core/presentation.h"
#include "engine/core/world.h"
#include "engine/tween/easing.h"
#include "engine/tween/ui_tweens.h"
#include "engine/tween/wait_tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/levels/map_creat_manager.h"
#include "game/services/game_save_data.h"
#include "game/services/game_text.h"
#include "game/services/object_names.h"
#include "game/services/ui_factory.h"
#include "game/services/ui_manager.h"

namespace {
// Canvas units between neighbouring signs.
constexpr float kSignGap = 24.0f;
}  // namespace

void LevelControl::onEnable() {
  UImanager::DelMenu().add(this, "CreatSign", [this] { CreatSign(); });
  UImanager::DelFail().add(this, "High", [this] { High(); });
}

// The owner and name pairs must match those in onEnable. The callbacks capture this, so one left
// behind would outlive the component.
void LevelControl::onDisable() {
  UImanager::DelMenu().remove(this, "CreatSign");
  UImanager::DelFail().remove(this, "High");
}

// Past stages are green, the present one yellow and future ones white. A value outside the enum
// also gives white.
glm::vec4 LevelControl::ColorOf(LevelStat stat) const {
  switch (stat) {
    case LevelStat::Past:
      return Green;
    case LevelStat::present:
      return Yellow;
    case LevelStat::future:
      return White;
  }
  return White;
}

// Signs already destroyed by CreatSign can still be among the children, ahead of the new ones.
// Skipping them keeps the index in step: after three old signs, the fourth child is sign 0.
eng::Object* LevelControl::signAt(std::size_t i) const {
  eng::Object* c = contect.get();
  if (!c) return nullptr;
  std::size_t live = 0;
  for (eng::Transform* t : c->transform().children()) {
    if (t->object().isDestroyed()) continue;
    if (live++ == i) return &t->object();
  }
  return nullptr;
}

// Gives all zeros, alpha included, when there is no such sign or it has no image.
glm::vec4 LevelControl::SignColor(std::size_t i) const {
  eng::Object* s = signAt(i);
  const eng::Image* image = s ? s->get<eng::Image>() : nullptr;
  return image ? image->color : glm::vec4(0.0f);
}

void LevelControl::CreatSign() {
  // The strip is for chapters after the first. It hides its signs rather than switching
  // itself off: switched off it would miss the menu entry of the next chapter and never
  // show again.
  const bool shown = GameSaveData::Secen() != 0;
  if (eng::Object* c = contect.get()) c->setActive(shown);
  // A copy, so the signs and failLoop keep to the list as it was when the signs were built.
  // Without a map manager the strip is empty.
  levels =
      MapCreatManager::HasInstant() ? MapCreatManager::Instant().levels : std::vector<levelStat>{};
  eng::Object* c = contect.get();
  if (!c || !signLayout) return;
  for (eng::Transform* t : c->transform().children()) world().destroy(t->object());
  // The signs stand side by side, centred on the strip, at the size of their layout.
  const glm::vec2 size = signLayout->size;
  // The last sign has no gap after it, hence the subtraction. Three signs of width 100 take 3 *
  // 124 - 24 = 348 units, and their centres fall at 416, 540 and 664, even about the middle at
  // 540.
  const float width = static_cast<float>(levels.size()) * (size.x + kSignGap) - kSignGap;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const level* type = nullptr;
    // The first entry of signType with the stage's type wins. With no match `type` stays null and
    // the sign reads "?" with no text key.
    for (const level& l : signType) type = !type && l.Type == levels[i].type ? &l : type;
    const glm::vec2 center{
        540.0f - width * 0.5f + size.x * 0.5f + static_cast<float>(i) * (size.x + kSignGap),
        size.y * 0.5f};
    eng::Object& sign = ui_factory::Build(world(), *signLayout, c);
    sign.get<eng::RectTransform>()->anchoredPosition = center;
    if (eng::Image* image = sign.get<eng::Image>()) image->color = ColorOf(levels[i].Stat);
    // Keyed, so that a change of language rewrites them where they stand.
    const auto label = [&](const char* part, const std::string& key) {
      eng::Text* text = ui_factory::Part<eng::Text>(sign, part);
      if (!text) return;
      text->key = type ? key : "";
      text->text = type ? GameText::Get(key) : "?";
    };
    label("Letter", type ? type->sign : "");
    label("Caption/Text", type ? type->name : "");
    // The words only explain the letters: no part of play reads them.
    if (eng::Object* caption = ui_factory::Part(sign, "Caption")) {
      caption->add<eng::PresentationOnly>();
    }
  }
}

// In chapter 0 the signs are hidden, so there is nothing to animate.
void LevelControl::High() {
  if (GameSaveData::Secen() != 0) startSequence(failLoop());
}

// Each round whitens the signs from the last back to the second, turns the first one yellow,
// waits, then restores the true colours. The state is tested only between rounds, so a round under
// way when the failure screen closes still runs to its end.
eng::Sequence LevelControl::failLoop() {
  while (UImanager::GStat() == UImanager::GameStat::OnFail) {
    // The test comes before the decrement: with three stages the body sees i = 2 and 1, and sign 0
    // is left for the step below. An empty list ends at once.
    for (std::size_t i = levels.size(); i-- > 1;) {
      // Future signs are white already; a tween would only add a quarter second with nothing to
      // see.
      if (levels[i].Stat == LevelStat::future) continue;
      eng::Object* s = signAt(i);
      eng::Image* image = s ? s->get<eng::Image>() : nullptr;
      if (!image) continue;
      co_await eng::waitFor(eng::tweenColor(*image, White, 0.25f).ease(eng::Ease::InOutBounce));
    }
    if (eng::Object* s = signAt(0); s && s->get<eng::Image>()) {
      co_await eng::waitFor(
          eng::tweenColor(*s->get<eng::Image>(), Yellow, 0.25f).ease(eng::Ease::OutBounce));
    }
    // This wait is reached in every round, so the loop still yields when there are no signs to
    // tween.
    co_await eng::wait(0.5f);
    for (std::size_t i = 0; i < levels.size(); ++i) {
      if (eng::Object* s = signAt(i)) {
        if (eng::Image* image = s->get<eng::Image>()) image->color = ColorOf(levels[i].Stat);
      }
    }
  }
}

void LevelControl::onUpdate() {
  // Shown over the menu and the failure screen.
  using GS = UImanager::GameStat;
  if (eng::CanvasGroup* group = object().get<eng::CanvasGroup>()) {
    const bool visible = UImanager::GStat() == GS::OnMenu || UImanager::GStat() == GS::OnFail;
    // Alpha leaves the component enabled, so its callbacks stay registered while the strip cannot
    // be seen.
    group->alpha = visible ? 1.0f : 0.0f;
  }
}

// The layout is loaded before the component is added, so a refused file leaves the strip without a
// LevelControl. A missing "Signs" part only leaves contect null, which CreatSign and signAt both
// check.
LevelControl* AddLevelControl(eng::Object& strip) {
  auto layout = ui_factory::Load(object_names::kSign);
  if (!layout) {
    eng::refuseContent(strip.world(), "the level strip has no signs: " + layout.errorText());
    return nullptr;
  }
  LevelControl& control = strip.add<LevelControl>();
  control.contect = ui_factory::Part(strip, "Signs");
  control.signLayout = std::move(layout).value();
  return &control;
}
