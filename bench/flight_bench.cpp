// Cost of a World frame while a 300-icon coin flight flies to its counter, and of the
// flight's own pass over its icons (read, steer, write back) on its own.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/pref_store.h"
#include "engine/ui/rect_transform.h"
#include "game/economy/particle_control.h"
#include "game/services/run_state.h"
#include "game/services/ui_factory.h"
#include "game/services/ui_widgets.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct FlightScene {
  std::unique_ptr<eng::PrefStore> store;
  std::unique_ptr<RunState> run;
  std::unique_ptr<eng::World> world;
  eng::Object* canvas = nullptr;
  eng::RectTransform* target = nullptr;
  ParticleControl* flight = nullptr;

  FlightScene() {
    eng::Log::setEcho(false);
    store = eng::PrefStore::openInMemory();
    run = std::make_unique<RunState>();
    world = std::make_unique<eng::World>(5);
    run->attach(*world);
    world->makeCurrent();
    run->store = store.get();
    canvas = &ui_factory::makeCanvas(*world, "Canvas", 0);
    target = ui_factory::makePanel(*world, *canvas, "Coin", {180, 1840}, {300, 84}, {1, 1, 1, 1})
                 .get<eng::RectTransform>();
  }
  ~FlightScene() { world.reset(); }
  // A new 300-icon flight, stepped past its spreading second to the first flying frame.
  void launch(float pTime) {
    flight = &ParticleControl::Spawn(*world, *canvas);
    flight->pTime = pTime;
    flight->PlayControlledParticles(target, 300, 0, nullptr);
    for (int i = 0; i < 62; ++i) world->step(kFrame);
  }
};

// Whole frames of a real flight, its landing and wallet changes included; a flight that
// ended is replaced outside the timing.
void BM_CoinFlightFrame300(benchmark::State& state) {
  FlightScene sc;
  sc.launch(0.6f);
  for (auto _ : state) {
    if (!sc.flight->flying()) {
      state.PauseTiming();
      sc.world->step(kFrame);  // the ended flight's object goes
      sc.launch(0.6f);
      state.ResumeTiming();
    }
    sc.world->step(kFrame);
  }
  state.counters["icons"] = ParticleControl::maxCount;
}

// Frames in which all 300 icons are in the air (too slow to land): the steady cost.
void BM_CoinFlightInTheAir300(benchmark::State& state) {
  FlightScene sc;
  sc.launch(100.0f);
  int frames = 0;
  for (auto _ : state) {
    if (++frames > 50) {
      state.PauseTiming();
      sc.world->destroy(sc.flight->object());
      sc.world->step(kFrame);
      sc.launch(100.0f);
      frames = 0;
      state.ResumeTiming();
    }
    sc.world->step(kFrame);
  }
  state.counters["icons"] = ParticleControl::maxCount;
}

BENCHMARK(BM_CoinFlightFrame300);
BENCHMARK(BM_CoinFlightInTheAir300);

}  // namespace
