// Cost of a World frame with many running tweens.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/value_tweens.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

enum class Kind { None, Move, Rotate, Value };

// Holds a plain field for the value tween to write to, so that case measures interpolation without
// a transform being moved.
class Glow : public eng::Component {
 public:
  glm::vec4 color{1.0f};
};

// `count` objects, each with one tween long enough to outlast the benchmark.
std::unique_ptr<eng::World> makeWorld(int count, Kind kind) {
  auto world = std::make_unique<eng::World>();
  for (int i = 0; i < count; ++i) {
    eng::Object& o = world->createObject("o");
    o.transform().setPosition({static_cast<float>(i), 0.0f, 0.0f});
    // At 1/60 s a frame, 1.0e6 s is 60 million frames, so no tween finishes and the load stays
    // constant while timing runs.
    const float seconds = 1.0e6f;
    switch (kind) {
      case Kind::None:
        break;
      case Kind::Move:
        // Start and end both depend on the index, so object 3 goes from (3, 0, 0) to (0, 5, 3) and
        // no two paths match.
        eng::tweenMove(o, {0.0f, 5.0f, static_cast<float>(i)}, seconds).ease(eng::Ease::OutBack);
        break;
      case Kind::Rotate:
        eng::tweenRotate(o, glm::vec3(0.0f, 170.0f, 0.0f), seconds).ease(eng::Ease::InOutSine);
        break;
      case Kind::Value: {
        Glow& g = o.add<Glow>();
        eng::tweenField(g, &g.color, glm::vec4(1.0f, 0.9f, 0.0f, 1.0f), seconds)
            .ease(eng::Ease::InOutBounce);
        break;
      }
    }
  }
  world->step(kFrame);  // tweens start
  return world;
}

// Building the world and starting its tweens happen before the timed loop, so only the steps are
// measured. The count comes from range(0), so each benchmark calling this must be registered with
// an Arg.
void runFrames(benchmark::State& state, Kind kind) {
  auto world = makeWorld(static_cast<int>(state.range(0)), kind);
  for (auto _ : state) world->step(kFrame);
  state.counters["tweens"] = static_cast<double>(world->system<eng::Tweens>().activeCount());
}

// The baseline: the same 1000 objects with no tweens. Subtract its time from the others to get the
// cost of the tweens themselves.
void BM_FrameNoTweens(benchmark::State& state) { runFrames(state, Kind::None); }
void BM_FrameMoveTweens(benchmark::State& state) { runFrames(state, Kind::Move); }
void BM_FrameRotateTweens(benchmark::State& state) { runFrames(state, Kind::Rotate); }
void BM_FrameColourTweens(benchmark::State& state) { runFrames(state, Kind::Value); }

BENCHMARK(BM_FrameNoTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameMoveTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameRotateTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameColourTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A follow camera starts a new half-second move every physics step: tweens are made
// and freed all the time while about 25 run at once.
void BM_FrameFollowTweenChurn(benchmark::State& state) {
  eng::World world;
  eng::Object& rig = world.createObject("rig");
  float x = 0.0f;
  for (auto _ : state) {
    x += 0.1f;
    // Each move lasts 0.5 s, or 30 frames, and one starts per iteration, so the first 30 or so
    // iterations run with fewer tweens than the later ones.
    eng::tweenMove(rig, {x, 0.0f, 0.0f}, 0.5f);
    world.step(kFrame);
  }
  state.counters["tweens"] = static_cast<double>(world.system<eng::Tweens>().activeCount());
}
BENCHMARK(BM_FrameFollowTweenChurn)->Unit(benchmark::kMicrosecond);

}  // namespace
