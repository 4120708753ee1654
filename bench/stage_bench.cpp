// Stage loading and path queries on the largest shipped stage: read and check the file,
// build its navigation mesh, run the stage rules, make its objects; then Detour paths
// from the spawn point to the exit lift across it.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "app/content_path.h"
#include "engine/assets/stage_loader.h"
#include "engine/assets/stage_root.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/levels/stage_content.h"
#include "game/services/run_state.h"

#ifndef QUIETUS_DEFAULT_CONTENT
#define QUIETUS_DEFAULT_CONTENT "content"
#endif

namespace {

// The stage content lives in a game's run state, so the benchmarks keep one world with
// its run state attached and current for the whole process.
struct BenchRun {
  RunState run;
  eng::World world;

  BenchRun() {
    eng::Log::setEcho(false);
    run.attach(world);
    world.makeCurrent();
    StageContent::Open(QUIETUS_DEFAULT_CONTENT);
  }
};

BenchRun& benchRun() {
  static BenchRun run;
  return run;
}

eng::StageLoader& loader() {
  benchRun().world.makeCurrent();
  return *StageContent::Loader();
}

// The stage with the most boxes and objects.
std::string largestStage() {
  std::string best;
  std::size_t most = 0;
  for (const std::string& name : loader().catalog().names()) {
    auto s = loader().read(name);
    if (!s) continue;
    const std::size_t size = s->geometry.size() + s->objects.size();
    if (size > most) {
      most = size;
      best = name;
    }
  }
  return best;
}

void reportSize(benchmark::State& state, const eng::StageDescription& d, const eng::NavMesh& nav) {
  state.counters["boxes"] = static_cast<double>(d.geometry.size());
  state.counters["objects"] = static_cast<double>(d.objects.size());
  state.counters["polygons"] = static_cast<double>(nav.polygonCount());
}

// Read, check, navigation mesh, rules: everything before objects are made.
void BM_StagePrepareLargest(benchmark::State& state) {
  const std::string name = largestStage();
  state.SetLabel(name);
  for (auto _ : state) {
    auto p = loader().prepare(name);
    if (!p) state.SkipWithError(p.errorText().c_str());
    benchmark::DoNotOptimize(p);
  }
  auto p = loader().prepare(name);
  if (p) reportSize(state, p->description, p->nav);
}
BENCHMARK(BM_StagePrepareLargest)->Unit(benchmark::kMillisecond);

// The same with the mesh's baked tile, as the game prepares a shipped stage.
void BM_StagePrepareLargestBaked(benchmark::State& state) {
  const std::string name = largestStage();
  state.SetLabel(name);
  eng::StageLoader& stages = loader();
  stages.useBakedNav(defaultBakedNavDir(QUIETUS_DEFAULT_CONTENT));
  const int adoptedBefore = stages.bakedNavAdopted();
  for (auto _ : state) {
    auto p = stages.prepare(name);
    if (!p) state.SkipWithError(p.errorText().c_str());
    benchmark::DoNotOptimize(p);
  }
  if (stages.bakedNavAdopted() == adoptedBefore)
    state.SkipWithError("no baked tile was adopted (build the quietus_navmesh target)");
  stages.useBakedNav({});
}
BENCHMARK(BM_StagePrepareLargestBaked)->Unit(benchmark::kMillisecond);

// The whole load as the game does it: the scene provider's builder in a World frame,
// objects and mesh included (the unload between iterations is not timed).
void BM_StageLoadLargest(benchmark::State& state) {
  const std::string name = largestStage();
  state.SetLabel(name);
  eng::World& world = benchRun().world;
  world.makeCurrent();
  world.setSceneProvider([](const std::string& n) { return StageContent::BuilderFor(n); });
  for (auto _ : state) {
    auto op = world.loadScene(name, eng::LoadMode::Additive);
    world.step(1.0f / 60);  // the load takes effect at the start of the frame
    if (!op->done || op->failed) state.SkipWithError("stage did not load");
    state.PauseTiming();
    world.unloadSceneAsync(name);
    world.step(1.0f / 60);
    world.step(1.0f / 60);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StageLoadLargest)->Unit(benchmark::kMillisecond);

// The largest stage prepared with every door open, and its way from the spawn point to
// the exit lift: what the path benchmarks ask. On failure the benchmark is skipped.
struct OpenStage {
  eng::PreparedStage stage;
  glm::vec3 from, to;
};
std::optional<OpenStage> openLargestStage(benchmark::State& state) {
  const std::string name = largestStage();
  state.SetLabel(name);
  auto p = loader().prepare(name);
  if (!p) {
    state.SkipWithError(p.errorText().c_str());
    return std::nullopt;
  }
  OpenStage open{std::move(p).value(), {}, {}};
  for (std::size_t i = 0; i < open.stage.obstacleObjects.size(); ++i)
    open.stage.nav.setObstacleOpen(static_cast<int>(i) + 1, true);
  open.from = open.stage.description.objectsOf("SpawnPoint").front()->position;
  open.to = open.stage.description.objectsOf("ExitLift").front()->position;
  return open;
}

// One path query from the spawn point to the exit lift with every door open.
void BM_StagePathAcrossLargest(benchmark::State& state) {
  std::optional<OpenStage> open = openLargestStage(state);
  if (!open) return;
  eng::PreparedStage& stage = open->stage;
  const glm::vec3 from = open->from;
  const glm::vec3 to = open->to;
  eng::NavPath path;
  for (auto _ : state) {
    stage.nav.findPath(from, to, path);
    benchmark::DoNotOptimize(path.corners.data());
  }
  if (!path.ok() || path.partial) state.SkipWithError("no full path across the stage");
  state.counters["corners"] = static_cast<double>(path.corners.size());
  state.counters["length_m"] = path.length();
}
BENCHMARK(BM_StagePathAcrossLargest)->Unit(benchmark::kMicrosecond);

// The same path made up to its first N corners only (the argument), as a walker steering
// toward the next corner needs; 256 is the whole path.
void BM_StagePathFirstCorners(benchmark::State& state) {
  std::optional<OpenStage> open = openLargestStage(state);
  if (!open) return;
  eng::PreparedStage& stage = open->stage;
  const glm::vec3 from = open->from;
  const glm::vec3 to = open->to;
  const int corners = static_cast<int>(state.range(0));
  eng::NavPath path;
  for (auto _ : state) {
    stage.nav.findPath(from, to, path, eng::kNavDefaultExtents, corners);
    benchmark::DoNotOptimize(path.corners.data());
  }
  if (!path.ok()) state.SkipWithError("no path across the stage");
  state.counters["corners"] = static_cast<double>(path.corners.size());
}
BENCHMARK(BM_StagePathFirstCorners)->Arg(3)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace
