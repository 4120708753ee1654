// Vision kit on a stage-sized layout: a 30 x 30 m floor cut into a 4 x 4 grid
// of rooms by walls with doorways; the walls are navigation blockers and
// physics bodies on the "Obstacle" layer, so sight lines are real ray tests.
// Guards carry a perception, a patrol and a navigation agent and walk three
// waypoints each; one target circles the stage, so guards glimpse, chase,
// lose it and walk on while the benchmark runs.
//
// BM_VisionGuardsFrame packs every count into that one stage: 1,000 guards stand
// more than one to a square metre, 50 times a real stage's crowd, so the pairs the
// push-apart finds grow with the square of the count. BM_VisionGuardsFrameSpread
// grows the grid of rooms with the count instead, keeping 100 guards per 4 x 4
// rooms, the density the cost per guard should stay flat at.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/physics_world.h"
#include "engine/vision/line_of_sight.h"
#include "engine/vision/patrol.h"
#include "engine/vision/perception.h"
#include "engine/vision/vision_registry.h"
#include "engine/vision/vision_target.h"

namespace {

constexpr int kRooms = 4;           // per side of the packed stage
constexpr float kRoomSize = 7.5f;   // [m]
constexpr float kDoorGap = 1.6f;    // [m]
constexpr float kWallThick = 0.3f;  // [m]
constexpr float kFrameTime = 1.0f / 60.0f;

struct VisionStage {
  eng::NavMesh mesh;
  std::unique_ptr<eng::PhysicsWorld> physics = std::make_unique<eng::PhysicsWorld>();
  std::unique_ptr<eng::World> world = std::make_unique<eng::World>(11);
  std::vector<eng::Object*> guards;
  eng::Object* target = nullptr;
  int frame = 0;
  float half = 0.5f * kRoomSize * kRooms;  // [m]

  ~VisionStage() { world.reset(); }  // components go before the mesh and physics they use

  void wall(eng::NavBuildInput& in, float x0, float z0, float x1, float z1) {
    in.addBox({x0, 0, z0}, {x1, 2.5f, z1}, eng::NavSurface::Blocking);
    eng::BodyDef body;
    body.shape = eng::ShapeDef::box({(x1 - x0) / 2, 1.25f, (z1 - z0) / 2});
    body.position = {(x0 + x1) / 2, 1.25f, (z0 + z1) / 2};
    body.layer = eng::PhysicsLayers::kObstacle;
    physics->createBody(body);
  }

  // `rooms` per side, each kRoomSize across.
  bool build(int guardCount, bool patrols, int rooms = kRooms) {
    half = 0.5f * kRoomSize * static_cast<float>(rooms);
    eng::NavBuildInput in;
    in.addFloor(-half, -half, half, half);
    wall(in, -half, -half, half, -half + kWallThick);
    wall(in, -half, half - kWallThick, half, half);
    wall(in, -half, -half, -half + kWallThick, half);
    wall(in, half - kWallThick, -half, half, half);
    for (int line = 1; line < rooms; ++line) {
      const float c = -half + kRoomSize * static_cast<float>(line);
      for (int cell = 0; cell < rooms; ++cell) {
        const float a = -half + kRoomSize * static_cast<float>(cell);
        const float mid = a + kRoomSize * 0.5f;
        wall(in, c - kWallThick / 2, a, c + kWallThick / 2, mid - kDoorGap / 2);
        wall(in, c - kWallThick / 2, mid + kDoorGap / 2, c + kWallThick / 2, a + kRoomSize);
        wall(in, a, c - kWallThick / 2, mid - kDoorGap / 2, c + kWallThick / 2);
        wall(in, mid + kDoorGap / 2, c - kWallThick / 2, a + kRoomSize, c + kWallThick / 2);
      }
    }
    if (!mesh.build(in).ok()) return false;
    physics->step(0.02f);
    world->system<eng::NavAgentGroup>().setMesh(&mesh);
    world->system<eng::VisionRegistry>().setLineOfSight(
        std::make_unique<eng::PhysicsLineOfSight>(*physics));

    eng::Random random(5);
    auto onMesh = [&] {
      for (;;) {
        const glm::vec3 p{random.range(1.0f - half, half - 1.0f), 0.0f,
                          random.range(1.0f - half, half - 1.0f)};
        const eng::NavPoint near = mesh.nearestPoint(p, {0.2f, 2.0f, 0.2f});
        if (near.found) return near.position;
      }
    };
    for (int i = 0; i < guardCount; ++i) {
      eng::Object& g = world->createObject("Guard" + std::to_string(i));
      g.setTag("Enemy");
      g.transform().setPosition(onMesh());
      g.transform().setEulerAngles({0, random.range(-180.0f, 180.0f), 0});
      auto& eye = g.add<eng::Perception>();
      eye.setRange(7.0f);
      eye.setNearRange(3.0f);
      eye.setConeAngle(90.0f);
      eye.detectionDelay = 0.3f;
      if (patrols) {
        g.add<eng::NavAgent>();
        auto& p = g.add<eng::Patrol>();
        p.setPath({g.transform().position(), onMesh(), onMesh()});
        p.attack.add([](eng::Object&) {});
      }
      guards.push_back(&g);
    }
    target = &world->createObject("Player");
    target->setTag("Player");
    target->add<eng::VisionTarget>();
    return true;
  }

  void step() {
    const float t = static_cast<float>(frame++) * kFrameTime;
    const float r = 11.0f * (half / 15.0f);  // 11 m on the packed stage
    target->transform().setPosition({r * std::sin(t * 0.4f), 0.0f, r * std::cos(t * 0.3f)});
    world->step(kFrameTime);
  }

  int chasing() const {
    int n = 0;
    for (const eng::Object* g : guards)
      if (const auto* p = g->get<eng::Patrol>()) n += p->chasing() ? 1 : 0;
    return n;
  }
  std::uint64_t rays() const {
    std::uint64_t n = 0;
    for (const eng::Object* g : guards) n += g->get<eng::Perception>()->rayCount();
    return n;
  }
};

// One whole frame of the world with N guards (perception + patrol + agent) in
// `rooms` x `rooms` rooms.
void guardsFrame(benchmark::State& state, int rooms) {
  eng::Log::setEcho(false);
  const int n = static_cast<int>(state.range(0));
  VisionStage stage;
  if (!stage.build(n, true, rooms)) {
    state.SkipWithError("stage build failed");
    return;
  }
  for (int i = 0; i < 120; ++i) stage.step();  // everyone walking, some chasing
  int maxChasing = 0;
  const std::uint64_t raysBefore = stage.rays();
  for (auto _ : state) {
    stage.step();
    maxChasing = std::max(maxChasing, stage.chasing());
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["guards"] = n;
  state.counters["max_chasing"] = maxChasing;
  state.counters["rays_per_frame"] = static_cast<double>(stage.rays() - raysBefore) / frames;
  // Seconds per guard per frame (printed with an SI prefix: "450n" is 450 ns).
  state.counters["time_per_guard"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
void BM_VisionGuardsFrame(benchmark::State& state) { guardsFrame(state, kRooms); }
BENCHMARK(BM_VisionGuardsFrame)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

// The same at a real stage's density: the grid of rooms grows with the count
// (4 x 4 for 100 guards, 13 x 13 for 1,000, 22 x 22 for 3,000).
void BM_VisionGuardsFrameSpread(benchmark::State& state) {
  const double guards = static_cast<double>(state.range(0));
  const int rooms = static_cast<int>(std::lround(kRooms * std::sqrt(guards / 100.0)));
  state.counters["rooms_per_side"] = rooms;
  guardsFrame(state, rooms);
}
BENCHMARK(BM_VisionGuardsFrameSpread)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMicrosecond);

// Perceptions alone (guards stand still): the cost of one perception update.
void BM_VisionPerceptionUpdate(benchmark::State& state) {
  eng::Log::setEcho(false);
  const int n = static_cast<int>(state.range(0));
  VisionStage stage;
  if (!stage.build(n, false)) {
    state.SkipWithError("stage build failed");
    return;
  }
  for (int i = 0; i < 10; ++i) stage.step();
  const std::uint64_t raysBefore = stage.rays();
  for (auto _ : state) stage.step();
  const double frames = static_cast<double>(state.iterations());
  state.counters["rays_per_frame"] = static_cast<double>(stage.rays() - raysBefore) / frames;
  state.counters["time_per_perception"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_VisionPerceptionUpdate)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
