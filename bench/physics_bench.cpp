// Costs of the physics world on stage-sized scenes: line-of-sight rays, the
// fixed step with nothing moving, with guards walking, with a pile of boxes,
// and one swept character move.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/character_motion.h"
#include "engine/physics/physics_world.h"
#include "game/services/game_layers.h"

namespace {

using eng::BodyDef;
using eng::BodyId;
using eng::MotionType;
using eng::PhysicsLayers;
using eng::PhysicsWorld;
using eng::ShapeDef;

constexpr float kStep = 0.02f;

// A 40 m square stage: floor, 60 walls in a jittered grid, 20 guard capsules.
struct Stage {
  std::unique_ptr<PhysicsWorld> world = std::make_unique<PhysicsWorld>();
  std::vector<BodyId> guards;
  BodyId player;
};

Stage buildStage() {
  eng::Log::setEcho(false);
  Stage s;
  PhysicsWorld& w = *s.world;
  BodyDef floor;
  floor.shape = ShapeDef::box({20, 0.5f, 20});
  floor.position = {0, -0.5f, 0};
  floor.layer = PhysicsLayers::kObstacle;
  w.createBody(floor);
  for (int i = 0; i < 60; ++i) {
    const int gx = i % 8;
    const int gz = i / 8;
    BodyDef wall;
    const bool alongX = (i % 3) != 0;
    wall.shape = ShapeDef::box(alongX ? glm::vec3(1.5f, 1.5f, 0.1f) : glm::vec3(0.1f, 1.5f, 1.5f));
    wall.position = {-17.5f + 5.0f * static_cast<float>(gx) + static_cast<float>(i % 5) * 0.3f,
                     1.5f,
                     -17.5f + 5.0f * static_cast<float>(gz) + static_cast<float>(i % 7) * 0.2f};
    wall.layer = PhysicsLayers::kObstacle;
    w.createBody(wall);
  }
  for (int i = 0; i < 20; ++i) {
    BodyDef guard;
    guard.shape = ShapeDef::capsule(0.3f, 1.8f);
    guard.motion = MotionType::Kinematic;
    guard.layer = GameLayers::Enemy;
    guard.position = {-16.0f + 7.5f * static_cast<float>(i % 5), 0.9f,
                      -15.0f + 8.0f * static_cast<float>(i / 5)};
    s.guards.push_back(w.createBody(guard));
  }
  BodyDef player;
  player.shape = ShapeDef::capsule(0.3f, 1.8f);
  player.motion = MotionType::Kinematic;
  player.layer = GameLayers::Player;
  player.position = {0.5f, 0.9f, 0.5f};
  s.player = w.createBody(player);
  w.step(kStep);
  return s;
}

// An 8 m line-of-sight ray from each guard's eyes in eight directions, against
// the "Obstacle" layer alone, as a perception check casts it.
void BM_ClosestRay8m(benchmark::State& state) {
  Stage s = buildStage();
  std::vector<std::pair<glm::vec3, glm::vec3>> rays;
  for (BodyId g : s.guards) {
    const glm::vec3 eye = s.world->position(g) + glm::vec3(0, 0.7f, 0);
    for (int d = 0; d < 8; ++d) {
      const float a = static_cast<float>(d) * 0.785398f + 0.1f;
      rays.emplace_back(eye, eye + 8.0f * glm::vec3(std::cos(a), 0, std::sin(a)));
    }
  }
  const std::uint32_t mask = eng::layerBit(PhysicsLayers::kObstacle);
  std::size_t i = 0;
  std::int64_t hits = 0;
  for (auto _ : state) {
    const auto& r = rays[i++ % rays.size()];
    const eng::RayHit hit = s.world->rayCast(r.first, r.second, mask);
    hits += hit.hit ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_share"] = static_cast<double>(hits) /
                                static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_ClosestRay8m);

// Floor and walls only: what a step costs when nothing moves.
void BM_StepStaticStage(benchmark::State& state) {
  Stage s = buildStage();
  for (BodyId g : s.guards) s.world->destroyBody(g);
  s.world->destroyBody(s.player);
  for (auto _ : state) s.world->step(kStep);
}
BENCHMARK(BM_StepStaticStage);

// The same stage with the 20 guards and the player walking (kinematic poses
// set every step), so their contacts with floor and walls are computed.
void BM_StepStageWithWalkers(benchmark::State& state) {
  Stage s = buildStage();
  int n = 0;
  for (auto _ : state) {
    const float t = static_cast<float>(n++) * kStep;
    for (std::size_t i = 0; i < s.guards.size(); ++i) {
      const float phase = t + static_cast<float>(i);
      s.world->setPose(s.guards[i],
                       glm::vec3(-16.0f + 7.5f * static_cast<float>(i % 5) + std::sin(phase), 0.9f,
                                 -15.0f + 8.0f * static_cast<float>(i / 5) + std::cos(phase)),
                       glm::quat(1, 0, 0, 0));
    }
    s.world->setPose(s.player, glm::vec3(0.5f + std::sin(t), 0.9f, 0.5f), glm::quat(1, 0, 0, 0));
    s.world->step(kStep);
  }
}
BENCHMARK(BM_StepStageWithWalkers);

// 1,000 boxes dropped in a 10 x 10 x 10 block onto the floor. Boxes at rest
// fall asleep and cost nearly nothing, so the pile is rebuilt (untimed) every
// 50 steps: every timed step has them falling, landing and piling up.
void BM_Step1000DynamicBoxes(benchmark::State& state) {
  eng::Log::setEcho(false);
  std::unique_ptr<PhysicsWorld> w;
  auto rebuild = [&w] {
    w = std::make_unique<PhysicsWorld>();
    BodyDef floor;
    floor.shape = ShapeDef::box({30, 0.5f, 30});
    floor.position = {0, -0.5f, 0};
    w->createBody(floor);
    for (int i = 0; i < 1000; ++i) {
      BodyDef box;
      box.shape = ShapeDef::box(glm::vec3(0.25f));
      box.motion = MotionType::Dynamic;
      box.position = {-5.4f + 1.2f * static_cast<float>(i % 10),
                      0.3f + 0.7f * static_cast<float>(i / 100),
                      -5.4f + 1.2f * static_cast<float>((i / 10) % 10)};
      box.rotation = glm::angleAxis(0.05f * static_cast<float>(i % 13), glm::vec3(0.3f, 1, 0.2f));
      w->createBody(box);
    }
  };
  int n = 0;
  for (auto _ : state) {
    if (n++ % 50 == 0) {
      state.PauseTiming();
      rebuild();
      state.ResumeTiming();
    }
    w->step(kStep);
  }
}
BENCHMARK(BM_Step1000DynamicBoxes)->Unit(benchmark::kMicrosecond);

// One frame's move of the player: a 0.1 m step slid along the stage's walls.
void BM_MoveCharacter(benchmark::State& state) {
  Stage s = buildStage();
  const std::uint32_t mask = eng::layerBit(PhysicsLayers::kObstacle);
  glm::vec3 pos = s.world->position(s.player);
  int n = 0;
  for (auto _ : state) {
    const float a = static_cast<float>(n++ / 40) * 2.1f;  // change heading every 40 frames
    pos = eng::moveCharacter(*s.world, s.player, pos, 0.1f * glm::vec3(std::cos(a), 0, std::sin(a)),
                             mask);
    benchmark::DoNotOptimize(pos);
  }
}
BENCHMARK(BM_MoveCharacter);

}  // namespace
