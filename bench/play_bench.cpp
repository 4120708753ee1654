// Simulation cost of play: a typical stage with 20 guards and the player walking, and a
// storm of 230 to 800 live bolts (with allocations counted per frame: the benchmark
// program links the allocation counter of tests/support), and the bot's whole playthrough.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "app/autoplay.h"
#include "app/game_app.h"
#include "app/script_runner.h"
#include "bench_game.h"
#include "engine/audio/audio_backend.h"
#include "engine/core/log.h"
#include "engine/input/virtual_joystick.h"
#include "game/combat/bullets_control.h"
#include "game/combat/weapon_control.h"
#include "game/combat/weapon_kinds.h"
#include "game/services/object_names.h"
#include "support/allocation_counter.h"

namespace {

namespace fs = std::filesystem;

// A copy of the content with one 30 x 20 m stage holding `guards` guards in two rows.
fs::path benchContent(int guards) {
  const fs::path dir = bench::contentCopy(std::to_string(guards));
  const double w = 30, d = 20;
  nlohmann::json geo = nlohmann::json::array({
      {{"type", "floor"},
       {"name", "Floor"},
       {"position", {w / 2, -0.1, d / 2}},
       {"size", {w, 0.2, d}}},
      {{"type", "wall"}, {"position", {w / 2, 1.5, 0}}, {"size", {w, 3, 0.3}}},
      {{"type", "wall"}, {"position", {w / 2, 1.5, d}}, {"size", {w, 3, 0.3}}},
      {{"type", "wall"}, {"position", {0, 1.5, d / 2}}, {"size", {0.3, 3, d}}},
      {{"type", "wall"}, {"position", {w, 1.5, d / 2}}, {"size", {0.3, 3, d}}},
      {{"type", "prop"}, {"position", {10, 0.5, 10}}, {"size", {2, 1, 2}}},
      {{"type", "prop"}, {"position", {20, 0.5, 10}}, {"size", {2, 1, 2}}},
  });
  nlohmann::json objects = nlohmann::json::array({
      {{"template", "spawn_point"}, {"name", "SpawnPoint"}, {"position", {2, 0, 10}}},
      {{"template", "exit_lift"}, {"name", "ExitLift"}, {"position", {28, 0, 18}}},
  });
  for (int i = 0; i < guards; ++i) {
    const double x = 6 + (i % 10) * 2.2, z = i < 10 ? 3.0 : 17.0;
    objects.push_back({{"template", "guard"},
                       {"name", "Guard_" + std::to_string(i)},
                       {"position", {x, 0, z}},
                       {"fields", {{"patrol", {{x, 0, z}, {x, 0, z < 10 ? 6.0 : 14.0}}}}}});
  }
  std::ofstream(dir / "scenes" / "Bench_Stage_O.json")
      << nlohmann::json{{"name", "Bench_Stage_O"}, {"geometry", geo}, {"objects", objects}}.dump();
  std::ofstream(dir / "data" / "LevelSceneNames.json") << nlohmann::json{
      {"LevelItems",
       {{{"Level", 0},
         {"Scenes", {"Bench_Stage_O", "Level_03_S"}}}}}}.dump();
  return dir;
}

void BM_TypicalStageFrame(benchmark::State& state) {
  eng::Log::setEcho(false);
  const fs::path content = benchContent(20);
  GameApp app;
  if (!bench::startGame(state, app, content)) return;
  bench::enterPlay(app);
  eng::Object* stickObject = app.world().findObject(object_names::kOperating);
  if (!stickObject) {
    state.SkipWithError("the joystick did not show after the lottery");
    return;
  }
  eng::VirtualJoystick* stick = stickObject->get<eng::VirtualJoystick>();
  int frame = 0;
  for (auto _ : state) {
    // Walks up and down the middle of the room, out of the guards' reach.
    const float dir = (frame / 120) % 2 == 0 ? 1.0f : -1.0f;
    stick->setAxes(0.0f, dir * 0.6f, eng::VirtualJoystick::Source::Script);
    app.frame(GameApp::kHeadlessFrame);
    ++frame;
  }
  state.counters["guards"] = 20;
  state.counters["sim_seconds_per_real_second"] =
      benchmark::Counter(frame * GameApp::kHeadlessFrame, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TypicalStageFrame)->Unit(benchmark::kMicrosecond)->Apply(bench::framesFromEnvironment);

// Shooters in a row firing volleys of 5 along +z without pause: 25, 50 and 85 shooters
// keep about 230, 470 and 800 bolts in flight. They fire again whenever their attack
// completes, and the bolts are put away as they reach their range, so every frame
// both fires and retires bolts. Allocations are counted per frame after a warm-up
// that fills the pools: operator new (the game and the engine) and Bullet's own.
void BM_Bolts(benchmark::State& state) {
  eng::Log::setEcho(false);
  const int shooterCount = static_cast<int>(state.range(0));
  const fs::path content = benchContent(0);
  GameApp app;
  if (!bench::startGame(state, app, content)) return;
  for (int i = 0; i < 60; ++i) app.frame(GameApp::kHeadlessFrame);
  eng::World& world = app.world();
  eng::Object& target = world.createObject("FarTarget");
  target.transform().setPosition({15, 0, 0});
  std::vector<WeaponControl*> shooters;
  for (int i = 0; i < shooterCount; ++i) {
    eng::Object& s = world.createObject("Shooter");
    s.transform().setPosition({0.5f * static_cast<float>(i), 0, -20});
    s.setLayer(2);
    WeaponControl& w = s.add<WeaponControl>();
    eng::Object& weapon = world.createObject("Bow", &s);
    weapon.setLayer(2);
    AddWeaponKind(weapon, WeaponType::Crossbow, "bolt");
    w.Weapons.push_back({WeaponType::Crossbow, &weapon});
    w.WeaponType = WeaponType::Crossbow;
    shooters.push_back(&w);
  }
  std::vector<int> ready(shooters.size(), 1);
  auto fire = [&] {
    for (std::size_t i = 0; i < shooters.size(); ++i) {
      if (!ready[i]) continue;
      ready[i] = 0;
      shooters[i]->Attack(
          &target, 10, [&ready, i] { ready[i] = 1; }, 5);
    }
  };
  for (int i = 0; i < 600; ++i) {  // warm-up: the pools fill
    fire();
    app.frame(GameApp::kHeadlessFrame);
  }
  long allocations = 0;
  long physicsAllocations = 0;
  long frames = 0;
  for (auto _ : state) {
    const long before = alloc_count::heap();
    const long physicsBefore = alloc_count::physics();
    fire();
    app.frame(GameApp::kHeadlessFrame);
    allocations += alloc_count::heap() - before;
    physicsAllocations += alloc_count::physics() - physicsBefore;
    ++frames;
  }
  state.counters["shooters"] = shooterCount;
  state.counters["live_bolts"] = static_cast<double>(world.findComponents<BulletsControl>().size());
  state.counters["allocations_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["physics_allocations_per_frame"] =
      static_cast<double>(physicsAllocations) / static_cast<double>(frames);
}
BENCHMARK(BM_Bolts)->Arg(25)->Arg(50)->Arg(85)->Unit(benchmark::kMicrosecond)->Iterations(300);

// The bot's whole game, as `quietus --autoplay --headless --seconds 900 --seed 1` plays it:
// one iteration opens the game on a fresh data folder, plays until the bot has won, died or
// used up the 900 s, and closes (start-up and teardown included, the process's own start
// not). The rate counter is game time per second of wall time.
void BM_FullPlaythrough(benchmark::State& state) {
  eng::Log::setEcho(false);
  const fs::path data =
      fs::temp_directory_path() / ("quietus-bench-" + std::to_string(::getpid()) + "-playthrough");
  double gameSeconds = 0;
  std::string result;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(data);
    state.ResumeTiming();
    AppOptions o;
    o.headless = true;
    o.autoplay = true;
    o.seed = 1;
    o.demoSeconds = 900.0f;
    o.dataDir = data.string();
    std::ostringstream out, err;
    if (runAutoplay(o, out, err) != 0) {
      state.SkipWithError(err.str().c_str());
      break;
    }
    const nlohmann::json summary = nlohmann::json::parse(out.str(), nullptr, false);
    if (summary.is_discarded()) {
      state.SkipWithError("the bot's summary is not JSON");
      break;
    }
    gameSeconds += summary.value("time", 0.0);
    result = summary.value("result", std::string());
  }
  fs::remove_all(data);
  state.SetLabel(result);
  state.counters["game_seconds"] =
      gameSeconds / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["game_seconds_per_real_second"] =
      benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullPlaythrough)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
