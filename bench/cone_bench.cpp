// The drawn cones' clipping on the largest shipped stage, in the real game headless
// with its frames counted as drawn (as the window's are):
// every guard turns a little every frame, so each cone must be clipped again, and the
// frame is measured with the clipping off, with walls only, and with walls and the
// floor's edge; the differences are the clipping's cost. The cones share the vision
// registry's ray budget, so a frame clips as many cones as the budget holds; the
// counters say how many.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "bench_game.h"
#include "engine/audio/audio_backend.h"
#include "engine/core/log.h"
#include "engine/physics/physics_system.h"
#include "engine/vision/line_of_sight.h"
#include "engine/vision/perception.h"
#include "engine/vision/vision_registry.h"
#include "engine/vision/vision_target.h"
#include "game/opponents/enemy_control.h"
#include "game/player/player_control.h"

namespace {

namespace fs = std::filesystem;

// The shipped stage with the most boxes and objects (as the stage benchmarks pick it).
std::string largestStageFile(const fs::path& content) {
  std::string best;
  std::size_t most = 0;
  for (const auto& entry : fs::directory_iterator(content / "scenes")) {
    std::ifstream in(entry.path());
    const nlohmann::json stage = nlohmann::json::parse(in, nullptr, false);
    if (stage.is_discarded() || !stage.contains("geometry") || !stage.contains("objects")) continue;
    const std::size_t size = stage["geometry"].size() + stage["objects"].size();
    if (size > most || (size == most && entry.path().stem().string() < best)) {
      most = size;
      best = entry.path().stem().string();
    }
  }
  return best;
}

// A copy of the content whose first chapter starts on `stage`.
fs::path contentStartingOn(const std::string& stage) {
  const fs::path dir = bench::contentCopy("cones");
  std::ofstream(dir / "data" / "LevelSceneNames.json")
      << nlohmann::json{{"LevelItems", {{{"Level", 0}, {"Scenes", {stage, "Level_03_S"}}}}}}.dump();
  return dir;
}

enum Clip { kOff = 0, kWallsOnly = 1, kWallsAndEdges = 2 };

void BM_ConeClipLargestStage(benchmark::State& state) {
  eng::Log::setEcho(false);
  const std::string stage = largestStageFile(QUIETUS_DEFAULT_CONTENT);
  state.SetLabel(stage);
  const fs::path content = contentStartingOn(stage);
  GameApp app;
  // The cones are fitted in drawn frames only: these stand for the window's.
  if (!bench::startGame(state, app, content, /*framesDrawn=*/true)) return;
  bench::enterPlay(app);
  for (int i = 0; i < 30; ++i) app.frame(GameApp::kHeadlessFrame);
  eng::World& world = app.world();
  // Nobody sees the hero: the guards keep patrolling for the whole run.
  if (PlayerControl* hero = world.findComponent<PlayerControl>())
    if (auto* target = hero->object().get<eng::VisionTarget>()) target->visible = false;
  const Clip clip = static_cast<Clip>(state.range(0));
  if (clip == kWallsOnly) {
    auto sight =
        std::make_unique<eng::PhysicsLineOfSight>(world.system<eng::PhysicsSystem>().physics());
    sight->setGroundMask(0);
    world.system<eng::VisionRegistry>().setLineOfSight(std::move(sight));
  }
  std::vector<eng::Perception*> cones;
  for (EnemyControl* guard : world.findComponents<EnemyControl>()) {
    eng::Perception* p = guard->perception.get();
    if (!p) continue;
    p->clipConeToSight = clip != kOff;
    cones.push_back(p);
  }
  if (cones.empty() || !cones.front()->coneVisible()) {
    state.SkipWithError("no guard with a drawn cone on the stage");
    return;
  }
  auto rays = [&] {
    std::uint64_t n = 0;
    for (const eng::Perception* p : cones) n += p->coneRays();
    return n;
  };
  const std::uint64_t raysBefore = rays();
  long frames = 0;
  for (auto _ : state) {
    for (eng::Perception* p : cones) {
      eng::Transform& t = p->transform();
      t.setEulerAngles(t.eulerAngles() + glm::vec3(0.0f, 1.5f, 0.0f));
    }
    app.frame(GameApp::kHeadlessFrame);
    ++frames;
  }
  const double perFrame = static_cast<double>(rays() - raysBefore) / static_cast<double>(frames);
  const double raysPerCone = 2.0 * static_cast<double>(cones.front()->coneSlices().size()) + 1.0;
  state.counters["guards"] = static_cast<double>(cones.size());
  state.counters["fan_rays_per_frame"] = perFrame;
  state.counters["cones_clipped_per_frame"] = perFrame / raysPerCone;
}
BENCHMARK(BM_ConeClipLargestStage)
    ->ArgName("clip")
    ->Arg(kOff)
    ->Arg(kWallsOnly)
    ->Arg(kWallsAndEdges)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
