#include "game/services/cutscene_control.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <utility>

#include "engine/core/world.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/wide_canvas.h"
#include "game/services/audio_manager.h"
#include "game/services/object_names.h"
#include "game/services/tool.h"
#include "game/services/ui_factory.h"

const char* CutsceneControl::Phase() const {
  if (slide_.isActive()) return closing_ ? "closing" : "opening";
  return closing_ ? "closed" : "open";
}

void CutsceneControl::moveBand(bool Clockwise, std::function<void()> action) {
  // A slide still under way is finished first, so its action runs once and now rather
  // than after the new slide has begun.
  if (slide_.isActive()) slide_.kill(true);
  object().setActive(true);
  auto* rect = object().get<eng::RectTransform>();
  if (!rect) {
    Tool::Log(&object(), "过场条没有 RectTransform：不移动", Tool::LogType::Error);
    if (action) action();
    return;
  }
  const std::size_t pick = Clockwise ? 0 : 1;
  if (!Clockwise && action) action();
  if (auto* image = object().get<eng::Image>(); image && pick < back.size()) {
    image->sprite = back[pick];
  }
  if (eng::Object* f = fei.get(); f && pick < vect.size()) {
    if (auto* fr = f->get<eng::RectTransform>()) fr->anchoredPosition = vect[pick];
  }
  // In a wide window the band is wider by both sides, rests that much further left and
  // keeps its decorations where they are on the column: the leading one at its right
  // edge, the spinning ones in the middle of the view.
  const float side = sideWidth();
  rect->sizeDelta.x = bandWidth_ + 2.0f * side;
  if (auto* image = object().get<eng::Image>())  // the stripes keep their width
    image->uvScale.x = bandUvWidth_ * rect->sizeDelta.x / bandWidth_;
  if (eng::Object* f = fei.get(); f && pick == 0) {
    if (auto* fr = f->get<eng::RectTransform>()) fr->anchoredPosition.x += 2.0f * side;
  }
  for (auto [decoration, at] : {std::pair{feibiao.get(), feibiaoAt_}, {yinzi.get(), yinziAt_}}) {
    if (auto* dr = decoration ? decoration->get<eng::RectTransform>() : nullptr)
      dr->anchoredPosition = at + glm::vec2(side, 0.0f);
  }
  const glm::vec2 rest = kRest - glm::vec2(2.0f * side, 0.0f);
  closing_ = Clockwise;
  rect->anchoredPosition = Clockwise ? rest : kCover;
  if (Clockwise) {
    slide_ = eng::tweenAnchorPos(*rect, kCover, kSlideSeconds);
    if (action) slide_.onComplete(std::move(action));
  } else {
    // Slowing to a stop at its rest, the band's trailing edge would crawl over the left
    // of the screen just shown for the slide's last half second; aimed past its rest, it
    // leaves the view half-way through and is put back at its rest when the slide ends.
    const glm::vec2 past = rest - (kCover - rest) * kOpenPast;
    slide_ = eng::tweenAnchorPos(*rect, past, kSlideSeconds);
    eng::Ref<eng::RectTransform> band(rect);
    slide_.onComplete([band, rest] {
      if (eng::RectTransform* r = band.get()) r->anchoredPosition = rest;
    });
  }
  Audio_Manager::Play(Clockwise ? "level_fade_in" : "level_fade_out");
}

float CutsceneControl::sideWidth() const {
  const eng::Object* canvas = object().parent();
  const eng::WideCanvas* wide = canvas ? canvas->get<eng::WideCanvas>() : nullptr;
  if (!wide) return 0.0f;
  // Beside the column in a wide portrait window; in a landscape one, what the wide
  // canvas has beyond a centred column's width on each side.
  if (wide->sceneArea().min.x < 0.0f) return -wide->sceneArea().min.x;
  return std::max(0.5f * (wide->sceneArea().size().x - eng::UiSystem::portraitReference().x), 0.0f);
}

void CutsceneControl::spin(eng::Object* decoration, float degrees) {
  if (!decoration) return;
  eng::Transform& t = decoration->transform();
  t.setLocalRotation(t.localRotation() *
                     glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f)));
}

void CutsceneControl::onUpdate() {
  // One full turn a second; clockwise on screen is a negative turn about z.
  const float degrees = (isClockwise ? -1.0f : 1.0f) * 360.0f * world().time().deltaTime;
  spin(feibiao.get(), degrees);
  spin(yinzi.get(), degrees);
}

CutsceneControl* CutsceneControl::Build(eng::World& world) {
  eng::Object* canvas = ui_factory::Build(world, object_names::kCutsceneCanvas);
  if (!canvas) return nullptr;
  // Left-anchored and 1300 wide: at x -1300 it ends at the screen's left edge, at -150
  // it spans the whole 1080 width.
  eng::Object* band = ui_factory::Part(*canvas, "CutsceneControl");
  if (!band) return nullptr;
  CutsceneControl& wipe = band->add<CutsceneControl>();
  wipe.back = {"stripes", "grid"};
  // Near the leading edge while closing, near the trailing edge while opening.
  wipe.vect = {{1180.0f, 960.0f}, {260.0f, 960.0f}};
  wipe.fei = ui_factory::Part(*band, "fei");
  wipe.feibiao = ui_factory::Part(*band, "feibiao");
  wipe.yinzi = ui_factory::Part(*band, "yinzi");
  // A layer over the whole view: in a wide window the band covers the stage beside the
  // column too (moveBand widens it).
  canvas->add<eng::WideCanvas>();
  if (auto* r = band->get<eng::RectTransform>(); r && r->sizeDelta.x > 0.0f)
    wipe.bandWidth_ = r->sizeDelta.x;
  if (auto* image = band->get<eng::Image>()) wipe.bandUvWidth_ = image->uvScale.x;
  for (auto [decoration, at] :
       {std::pair{wipe.feibiao.get(), &wipe.feibiaoAt_}, {wipe.yinzi.get(), &wipe.yinziAt_}}) {
    if (auto* r = decoration ? decoration->get<eng::RectTransform>() : nullptr)
      *at = r->anchoredPosition;
  }
  wipe.isClockwise = true;
  return &wipe;
}
