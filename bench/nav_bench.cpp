// Navigation mesh build and path queries on a stage-sized layout: a 30 x 30 m
// floor cut into a 4 x 4 grid of rooms by walls with doorways, some holding
// doors, plus crates, about 60 boxes in all.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/nav/nav_mesh.h"

namespace {

constexpr float kHalf = 15.0f;  // stage half size [m]
constexpr float kRoom = 7.5f;   // room size [m]
constexpr float kGap = 1.6f;    // doorway width [m]
constexpr float kThick = 0.3f;  // wall thickness [m]
constexpr float kWallHeight = 2.5f;

eng::NavBuildInput makeStage(int* boxes) {
  eng::NavBuildInput in;
  in.addFloor(-kHalf, -kHalf, kHalf, kHalf);
  int count = 0;
  auto wall = [&](float x0, float z0, float x1, float z1) {
    in.addBox({x0, 0, z0}, {x1, kWallHeight, z1}, eng::NavSurface::Blocking);
    ++count;
  };
  // Outer walls.
  wall(-kHalf, -kHalf, kHalf, -kHalf + kThick);
  wall(-kHalf, kHalf - kThick, kHalf, kHalf);
  wall(-kHalf, -kHalf, -kHalf + kThick, kHalf);
  wall(kHalf - kThick, -kHalf, kHalf, kHalf);
  // Inner walls on the room grid, each room edge with a doorway in its middle.
  int doorId = 1;
  for (int line = 1; line < 4; ++line) {
    const float c = -kHalf + kRoom * static_cast<float>(line);
    for (int cell = 0; cell < 4; ++cell) {
      const float a = -kHalf + kRoom * static_cast<float>(cell);
      const float mid = a + kRoom * 0.5f;
      // Wall along z at x = c, and wall along x at z = c.
      wall(c - kThick / 2, a, c + kThick / 2, mid - kGap / 2);
      wall(c - kThick / 2, mid + kGap / 2, c + kThick / 2, a + kRoom);
      wall(a, c - kThick / 2, mid - kGap / 2, c + kThick / 2);
      wall(mid + kGap / 2, c - kThick / 2, a + kRoom, c + kThick / 2);
      // A few doorways hold doors; none of them seals a room.
      if (cell == line) {
        eng::NavObstacle door;
        door.id = doorId++;
        door.center = {c, 1.0f, mid};
        door.halfExtents = {0.05f, 1.0f, kGap / 2};
        in.obstacles.push_back(door);
      }
      if (line == 2 && cell != 2) {
        eng::NavObstacle door;
        door.id = doorId++;
        door.center = {mid, 1.0f, c};
        door.halfExtents = {kGap / 2, 1.0f, 0.05f};
        in.obstacles.push_back(door);
      }
    }
  }
  // Crates, placed by the seeded generator so every run sees the same stage.
  eng::Random random(7);
  for (int i = 0; i < 12; ++i) {
    const int room = i % 16;
    const float rx = -kHalf + kRoom * static_cast<float>(room % 4) + random.range(1.5f, 5.0f);
    const float rz = -kHalf + kRoom * static_cast<float>(room / 4) + random.range(1.5f, 5.0f);
    in.addBox({rx, 0, rz}, {rx + 1.0f, 1.0f, rz + 1.0f}, eng::NavSurface::Blocking);
    ++count;
  }
  if (boxes) *boxes = count;
  return in;
}

// Argument: 0 = watershed partition (the default), 1 = monotone.
void BM_NavBuildStage(benchmark::State& state) {
  eng::Log::setEcho(false);
  int boxes = 0;
  const eng::NavBuildInput input = makeStage(&boxes);
  eng::NavBuildSettings settings;
  settings.partition =
      state.range(0) == 0 ? eng::NavPartition::Watershed : eng::NavPartition::Monotone;
  eng::NavMesh mesh;
  for (auto _ : state) {
    const eng::Status built = mesh.build(input, settings);
    if (!built.ok()) {
      state.SkipWithError(built.error().c_str());
      break;
    }
    benchmark::DoNotOptimize(mesh.polygonCount());
  }
  state.counters["boxes"] = boxes;
  state.counters["doors"] = static_cast<double>(input.obstacles.size());
  state.counters["polygons"] = mesh.polygonCount();
}
BENCHMARK(BM_NavBuildStage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Corner to opposite corner across the room grid, doors shut, path reused.
void BM_NavPathAcrossStage(benchmark::State& state) {
  eng::Log::setEcho(false);
  eng::NavMesh mesh;
  if (!mesh.build(makeStage(nullptr)).ok()) {
    state.SkipWithError("build failed");
    return;
  }
  eng::NavPath path;
  for (auto _ : state) {
    mesh.findPath({-13.5f, 0, -13.5f}, {13.5f, 0, 13.5f}, path);
    benchmark::DoNotOptimize(path.corners.data());
  }
  if (!path.ok() || path.partial) state.SkipWithError("path did not reach the far corner");
  state.counters["corners"] = static_cast<double>(path.corners.size());
  state.counters["length_m"] = path.length();
}
BENCHMARK(BM_NavPathAcrossStage)->Unit(benchmark::kMicrosecond);

// A goal on a closed door: the search explores everything reachable, then
// looks for the nearest reachable point and searches again.
void BM_NavPathPartial(benchmark::State& state) {
  eng::Log::setEcho(false);
  eng::NavMesh mesh;
  if (!mesh.build(makeStage(nullptr)).ok()) {
    state.SkipWithError("build failed");
    return;
  }
  const glm::vec3 door = {-kHalf + kRoom, 0, -kHalf + kRoom * 1.5f};
  eng::NavPath path;
  for (auto _ : state) {
    mesh.findPath({-13.5f, 0, -13.5f}, door, path);
    benchmark::DoNotOptimize(path.corners.data());
  }
  if (!path.ok() || !path.partial) state.SkipWithError("expected a partial path");
}
BENCHMARK(BM_NavPathPartial)->Unit(benchmark::kMicrosecond);

// Whether each of a ring of goals can be walked to from one place, as a player weighing
// where to go next asks every frame: the start snaps once, each goal every time.
void BM_NavReachesRing(benchmark::State& state) {
  eng::Log::setEcho(false);
  eng::NavMesh mesh;
  if (!mesh.build(makeStage(nullptr)).ok()) {
    state.SkipWithError("build failed");
    return;
  }
  std::vector<glm::vec3> goals;
  for (int i = 0; i < 16; ++i) {
    const float a = 0.3927f * static_cast<float>(i);
    goals.push_back({-9.0f + 4.0f * std::sin(a), 0.0f, -9.0f + 4.0f * std::cos(a)});
  }
  const glm::vec3 from{-11.0f, 0.0f, -11.5f};
  int reached = 0;
  for (auto _ : state) {
    reached = 0;
    for (const glm::vec3& g : goals) reached += mesh.reaches(from, g) ? 1 : 0;
    benchmark::DoNotOptimize(reached);
  }
  state.counters["reached"] = reached;
}
BENCHMARK(BM_NavReachesRing)->Unit(benchmark::kMicrosecond);

void BM_NavNearestPoint(benchmark::State& state) {
  eng::Log::setEcho(false);
  eng::NavMesh mesh;
  if (!mesh.build(makeStage(nullptr)).ok()) {
    state.SkipWithError("build failed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(mesh.nearestPoint({3.3f, 0.5f, -4.1f}));
}
BENCHMARK(BM_NavNearestPoint)->Unit(benchmark::kMicrosecond);

}  // namespace
