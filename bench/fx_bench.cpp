// Cost of a World frame with a particle system showing 500 live particles.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/fx/canvas_particle_system.h"
#include "engine/fx/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLive = 500;

// Only CanvasImages builds a canvas system. WorldMeshes and Churn use the same world system and
// differ in settings: a fixed burst against steady births and deaths.
enum class Kind { WorldMeshes, CanvasImages, Churn };

eng::ParticleSettings benchSettings(Kind kind) {
  eng::ParticleSettings s;
  s.playOnAwake = false;
  s.shape = eng::ParticleShape::Sphere;
  s.startSpeed = {1.0f, 3.0f};
  s.startSize = {0.1f, 0.3f};
  s.gravity = {0.0f, -1.0f, 0.0f};
  s.space = eng::SimulationSpace::World;
  s.sizeOverLifetimeEnd = 0.5f;
  s.colorOverLifetimeEnd = {1.0f, 1.0f, 1.0f, 0.0f};
  if (kind == Kind::Churn) {
    // About 500 alive at any time: 500 born and 500 dying per second.
    s.looping = true;
    s.rateOverTime = 500.0f;
    s.startLifetime = {1.0f, 1.0f};
  } else {
    // With no rate and no looping, the live count comes from the one emit() in makeScene and stays
    // level for the whole run.
    s.looping = false;
    s.rateOverTime = 0.0f;
    s.startLifetime = {1.0e9f, 1.0e9f};  // outlives the run
  }
  return s;
}

// The world owns the object that holds `system`, so the pointer is good only while `world` lives.
// Returning a Scene by value moves the unique_ptr, and the world's address stays the same.
struct Scene {
  std::unique_ptr<eng::World> world;
  eng::ParticleSystem* system = nullptr;
};

Scene makeScene(Kind kind) {
  eng::Log::setEcho(false);
  Scene sc;
  sc.world = std::make_unique<eng::World>(3);
  eng::World& w = *sc.world;
  if (kind == Kind::CanvasImages) {
    eng::Object& canvas = w.createObject("Canvas");
    canvas.add<eng::RectTransform>();
    canvas.add<eng::Canvas>();
    eng::Object& o = eng::createUiObject(w, "Flight", &canvas);
    auto& ps = o.add<eng::CanvasParticleSystem>();
    ps.sprite = "coin";
    ps.settings() = benchSettings(kind);
    // These replace the world-scale ranges with canvas-scale ones, speeds 100 times larger, and
    // must follow the line above, which overwrites the whole settings struct.
    ps.settings().startSpeed = {100.0f, 300.0f};
    ps.settings().startSize = {30.0f, 60.0f};
    sc.system = &ps;
  } else {
    eng::Object& o = w.createObject("Burst");
    auto& ps = o.add<eng::ParticleSystem>();
    ps.settings() = benchSettings(kind);
    sc.system = &ps;
  }
  if (kind == Kind::Churn) {
    sc.system->play();
    // 120 steps of 1/60 s make 2 s, twice the 1 s lifetime, so deaths already balance births when
    // timing starts.
    for (int i = 0; i < 120; ++i) w.step(kFrame);  // warm the pool to the steady count
  } else {
    sc.system->emit(kLive);
    // The first step after the burst is taken here, outside the timing.
    w.step(kFrame);
  }
  return sc;
}

void runFrames(benchmark::State& state, Kind kind) {
  Scene sc = makeScene(kind);
  for (auto _ : state) {
    sc.world->step(kFrame);
    benchmark::DoNotOptimize(sc.system->particleCount());
  }
  state.counters["particles"] = sc.system->particleCount();
}

void BM_ParticleFrame_WorldMeshes500(benchmark::State& state) {
  runFrames(state, Kind::WorldMeshes);
}
void BM_ParticleFrame_CanvasImages500(benchmark::State& state) {
  runFrames(state, Kind::CanvasImages);
}
void BM_ParticleFrame_Churn500(benchmark::State& state) { runFrames(state, Kind::Churn); }

// A frame in which a caller reads every particle, steers it and writes them back,
// as a flight onto a counter does.
void BM_ParticleFrame_Steered500(benchmark::State& state) {
  Scene sc = makeScene(Kind::CanvasImages);
  std::vector<eng::Particle> live;
  const glm::vec3 target(980.0f, 1850.0f, 0.0f);
  for (auto _ : state) {
    sc.system->getParticles(live);
    // Closes 1% of the remaining gap per frame: a particle 1000 units away is moved 10.
    for (eng::Particle& p : live) p.position += (target - p.position) * 0.01f;
    // `live` holds copies, so the steering takes effect only once they are written back.
    sc.system->setParticles(live);
    sc.world->step(kFrame);
  }
  state.counters["particles"] = sc.system->particleCount();
}

BENCHMARK(BM_ParticleFrame_WorldMeshes500);
BENCHMARK(BM_ParticleFrame_CanvasImages500);
BENCHMARK(BM_ParticleFrame_Churn500);
BENCHMARK(BM_ParticleFrame_Steered500);

}  // namespace
