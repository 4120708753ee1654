#include "bench_game.h"

#include <unistd.h>

#include "engine/audio/audio_backend.h"
#include "engine/ui/clickable.h"
#include "game/services/object_names.h"
#include "game/services/ui_manager.h"

#ifndef QUIETUS_DEFAULT_CONTENT
#define QUIETUS_DEFAULT_CONTENT "content"
#endif

namespace bench {

namespace fs = std::filesystem;

fs::path contentCopy(const std::string& tag) {
  const fs::path dir =
      fs::temp_directory_path() / ("quietus-bench-" + std::to_string(::getpid()) + "-" + tag);
  fs::remove_all(dir);
  fs::copy(QUIETUS_DEFAULT_CONTENT, dir, fs::copy_options::recursive);
  return dir;
}

bool startGame(benchmark::State& state, GameApp& app, const fs::path& content, bool framesDrawn) {
  AppOptions o;
  o.headless = true;
  o.skipBoot = true;
  o.contentDir = content.string();
  o.dataDir = (content / "data-dir").string();
  std::string error;
  if (!app.open(o, nullptr, error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  if (framesDrawn) app.world().setFramesDrawn(true);
  app.start();
  return true;
}

void enterPlay(GameApp& app) {
  for (int i = 0; i < 120; ++i) app.frame(GameApp::kHeadlessFrame);
  UImanager::Instant().onGame();
  for (int i = 0; i < 20; ++i) app.frame(GameApp::kHeadlessFrame);
  if (eng::Object* skip = app.world().findObject(object_names::kBtnLotterySkip))
    (void)eng::clickIfClickable(*skip);  // the frames go on either way
}

}  // namespace bench
