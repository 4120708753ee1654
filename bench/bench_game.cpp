/*
 * Sets up the real game for benchmarks that time whole frames. A benchmark copies the content,
 * opens or starts the game on that copy, and may then step it into play before timing begins. The
 * copies are listed in one process-wide object, whose destructor deletes them at normal exit.
 */
#include "bench_game.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/ui/clickable.h"
#include "game/services/object_names.h"
#include "game/services/ui_manager.h"

#ifndef QUIETUS_DEFAULT_CONTENT
#define QUIETUS_DEFAULT_CONTENT "content"
#endif

namespace bench {

namespace fs = std::filesystem;

namespace {
// The copies go with the process: each run of the benchmarks made a megabyte or so of
// them in the temporary folder, and left them there.
struct Copies {
  std::vector<fs::path> dirs;
  ~Copies() {
    for (const fs::path& d : dirs) {
      std::error_code ignored;
      // The error-code overload does not throw on a failed delete; an exception leaving a
      // destructor would end the process.
      fs::remove_all(d, ignored);
    }
  }
};
Copies& copies() {
  static Copies c;
  return c;
}
}  // namespace

fs::path contentCopy(const std::string& tag) {
  const fs::path dir =
      fs::temp_directory_path() / ("quietus-bench-" + std::to_string(::getpid()) + "-" + tag);
  // Clears leftovers under the same process id and tag, since the copy throws on files that
  // already exist. Reusing a tag therefore deletes the earlier copy.
  fs::remove_all(dir);
  fs::copy(QUIETUS_DEFAULT_CONTENT, dir, fs::copy_options::recursive);
  copies().dirs.push_back(dir);
  return dir;
}

bool openGame(benchmark::State& state, GameApp& app, const fs::path& content, bool framesDrawn) {
  AppOptions o;
  o.headless = true;
  o.skipBoot = true;
  o.contentDir = content.string();
  // Inside the copy, so it is deleted along with it.
  o.dataDir = (content / "data-dir").string();
  std::string error;
  if (!app.open(o, nullptr, error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  if (framesDrawn) app.world().setFramesDrawn(true);
  return true;
}

bool startGame(benchmark::State& state, GameApp& app, const fs::path& content, bool framesDrawn) {
  if (!openGame(state, app, content, framesDrawn)) return false;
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

void framesFromEnvironment(benchmark::internal::Benchmark* b) {
  const char* frames = std::getenv("QUIETUS_BENCH_FRAMES");
  if (!frames) return;
  const long n = std::strtol(frames, nullptr, 10);
  // Text without a leading number parses as 0, so "abc" and "-5" leave the time-driven count,
  // while "200x" gives 200.
  if (n > 0) b->Iterations(n);
}

}  // namespace bench
