#include "game/scenes/boot_scene.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/wide_backdrop.h"
#include "game/scenes/boot_game_manager.h"
#include "game/scenes/boot_loading_tips.h"
#include "game/scenes/loader_control.h"
#include "game/services/audio_manager.h"
#include "game/services/object_names.h"
#include "game/services/ui_factory.h"

namespace boot_scene {

bool Build(eng::World& w, eng::Scene& /*scene*/) {
  // The sound manager is made here and survives into the main scene.
  if (!Audio_Manager::instance()) w.createObject("AudioManager").add<Audio_Manager>();
  w.createObject("GameManager").add<GameManager>();

  eng::Object* canvas = ui_factory::Build(w, object_names::kLoadingCanvas);
  if (!canvas) return false;

  // Fields are set before the component activates: activation starts the show.
  eng::Object& holder = w.createObject("LoaderControl", canvas);
  holder.setActive(false);
  loaderControl& loader = holder.add<loaderControl>();
  loader.load = ui_factory::Part<eng::Image>(*canvas, "Load");
  loader.loadShow = ui_factory::Part<eng::Text>(*canvas, "LoadShow");
  loader.loadT = ui_factory::Part<eng::Text>(*canvas, "LoadT");
  loader.Back = ui_factory::Part<eng::Image>(*canvas, "Back");
  // The screen's stripes reach the window's sides in a wide window (they scroll along).
  if (eng::Image* back = loader.Back.get()) eng::WideBackdrop::Attach(back->object());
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
