#include "game/scenes/loader_control.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/tween/value_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/scenes/main_scene.h"
#include "game/services/game_text.h"
#include "game/services/tool.h"

std::string loaderControl::FormatPercent(float value) {
  const long long hundredths = std::llround(static_cast<double>(value) * 100.0);
  const long long magnitude = std::llabs(hundredths);
  const long long whole = magnitude / 100;
  const long long fraction = magnitude % 100;
  std::string out = hundredths < 0 ? "-" : "";
  if (whole > 0) out += std::to_string(whole);
  if (fraction > 0) {
    out += '.';
    out += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) out += static_cast<char>('0' + fraction % 10);
  }
  return out;
}

void loaderControl::onEnable() {
  eng::Image* bar = load.get();
  if (bar) bar->fillAmount = 0.0f;
  fillDuration_ = world().random().range(kMinFill, kMaxFill);
  startSequence(TipSequence());
  if (!bar) {
    Tool::Log(&object(), "loaderControl has no progress bar; the main scene loads at once",
              Tool::LogType::Warning);
    return;
  }
  // The tween belongs to this component, so its callbacks never outlive it; the bar is
  // reached through its handle in case it goes first.
  eng::tweenValue(
      *this, [this] { return load ? load->fillAmount : 1.0f; },
      [this](float v) {
        if (eng::Image* b = load.get()) b->fillAmount = v;
      },
      1.0f, fillDuration_)
      .onUpdate([this] {
        eng::Image* b = load.get();
        eng::Text* label = loadShow.get();
        if (b && label) label->text = FormatPercent(b->fillAmount * 100.0f) + "%";
      });
}

eng::Sequence loaderControl::TipSequence() {
  for (;;) {
    eng::Image* bar = load.get();
    if (bar && bar->fillAmount <= 0.99f) {
      // An empty list keeps the tip line as it is rather than reading past the end.
      eng::Text* tip = loadT.get();
      if (tip && !loadText.empty()) {
        const int pick = world().random().range(0, static_cast<int>(loadText.size()));
        tip->key = loadText[static_cast<std::size_t>(pick)];
        tip->text = GameText::Get(tip->key);
      }
      co_await eng::wait(world().random().range(0.2f, 0.5f));
      continue;
    }
    const std::string self = object().scene() ? object().scene()->name() : std::string();
    world().loadScene(main_scene::kBuildIndex, eng::LoadMode::Single);
    co_await eng::wait(0.5f);
    // Normally the main scene has replaced this one by now and this line is never reached.
    if (!self.empty() && world().findScene(self)) world().unloadSceneAsync(self);
    co_return;
  }
}

void loaderControl::onUpdate() {
  if (eng::Image* back = Back.get()) back->uvOffset.x += -kScrollSpeed * world().time().deltaTime;
}
