// Frame costs of the engine core and the game's notifications.
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/services/notification.h"

namespace {

struct Ticker : eng::Component {
  float acc = 0;
  void onUpdate() override { acc += 1.0f; }
  void onFixedUpdate() override { acc -= 0.5f; }
};

// One frame with 10,000 objects of 3 components each (every-frame and physics hooks).
void BM_FrameTenThousandObjects(benchmark::State& state) {
  eng::Log::setEcho(false);
  eng::World world;
  for (int i = 0; i < 10000; ++i) {
    eng::Object& o = world.createObject("o");
    o.add<Ticker>();
    o.add<Ticker>();
    o.add<Ticker>();
  }
  world.step(1.0f / 60);
  for (auto _ : state) world.step(1.0f / 60);
  state.counters["objects"] = 10000;
}
BENCHMARK(BM_FrameTenThousandObjects)->Unit(benchmark::kMillisecond);

struct Mover : eng::Component {
  void onUpdate() override {
    glm::vec3 p = transform().localPosition();
    p.x += 0.01f;
    transform().setLocalPosition(p);
  }
};

// One frame in which 1,000 objects each move their transform.
void BM_FrameThousandMoves(benchmark::State& state) {
  eng::World world;
  for (int i = 0; i < 1000; ++i) world.createObject("m").add<Mover>();
  world.step(1.0f / 60);
  for (auto _ : state) world.step(1.0f / 60);
}
BENCHMARK(BM_FrameThousandMoves)->Unit(benchmark::kMicrosecond);

// One notification raise with 100 subscribers.
void BM_NotificationRaiseHundred(benchmark::State& state) {
  eng::World world;
  Ticker& owner = world.createObject("t").add<Ticker>();
  Notification n;
  int calls = 0;
  for (int i = 0; i < 100; ++i) n.add(&owner, "m" + std::to_string(i), [&calls] { ++calls; });
  for (auto _ : state) n.raise();
  benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_NotificationRaiseHundred)->Unit(benchmark::kMicrosecond);

}  // namespace
