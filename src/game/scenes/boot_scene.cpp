#include "game/scenes/boot_scene.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/scenes/boot_game_manager.h"
#include "game/scenes/boot_loading_tips.h"
#include "game/scenes/loader_control.h"
#include "game/services/audio_manager.h"
#include "game/services/ui_factory.h"

namespace boot_scene {

namespace {

constexpr glm::vec4 kBackground{0.10f, 0.12f, 0.18f, 1.0f};
constexpr glm::vec4 kBarBack{0.05f, 0.05f, 0.07f, 0.85f};
constexpr glm::vec4 kBarFill{0.95f, 0.55f, 0.12f, 1.0f};
constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kTipColor{0.85f, 0.87f, 0.92f, 1.0f};

}  // namespace

bool Build(eng::World& w, eng::Scene& /*scene*/) {
  // The sound manager is made here and survives into the main scene.
  if (!Audio_Manager::instance()) w.createObject("AudioManager").add<Audio_Manager>();
  w.createObject("GameManager").add<GameManager>();

  eng::Object& canvas = ui_factory::makeCanvas(w, "LoadingCanvas", 0);
  eng::Object& back =
      ui_factory::makePanel(w, canvas, "Back", {540, 960}, {1080, 1920}, kBackground);
  back.get<eng::RectTransform>()->stretch();
  eng::Image& backImage = *back.get<eng::Image>();
  backImage.sprite = "stripes";
  backImage.uvScale = {4.0f, 7.1f};
  backImage.raycastTarget = false;

  ui_factory::makeLabel(w, canvas, "Title", "无声刺客", {540, 1180}, {1000, 220}, 140, kWhite);
  ui_factory::makePanel(w, canvas, "LoadBack", {540, 520}, {860, 56}, kBarBack, 28);
  eng::Object& bar = ui_factory::makePanel(w, canvas, "Load", {540, 520}, {840, 40}, kBarFill, 20);
  eng::Image& barImage = *bar.get<eng::Image>();
  barImage.fillMethod = eng::FillMethod::Horizontal;
  barImage.fillAmount = 0.0f;
  eng::Text& percent =
      ui_factory::makeLabel(w, canvas, "LoadShow", "", {540, 610}, {600, 90}, 56, kWhite);
  eng::Text& tip =
      ui_factory::makeLabel(w, canvas, "LoadT", "", {540, 420}, {1000, 90}, 48, kTipColor);

  // Fields are set before the component activates: activation starts the show.
  eng::Object& holder = w.createObject("LoaderControl", &canvas);
  holder.setActive(false);
  loaderControl& loader = holder.add<loaderControl>();
  loader.load = &barImage;
  loader.loadShow = &percent;
  loader.loadT = &tip;
  loader.Back = &backImage;
  if (auto tips = LoadingTipsAsset::Load()) {
    loader.loadText = tips->tips;
  } else {
    eng::Log::warning("the loading tips were refused; the screen keeps its own:\n" +
                      tips.errorText());
  }
  holder.setActive(true);
  return true;
}

}  // namespace boot_scene
