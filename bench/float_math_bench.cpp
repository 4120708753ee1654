// The float sine and cosine the game calls (std::sin on floats ends in them): half a
// heading, as a walker turning sets, and arguments a few turns wide. One iteration is one
// call, over a fixed spread of 1,024 arguments.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

std::vector<float> spread(float from, float to) {
  std::vector<float> v(1024);
  for (std::size_t i = 0; i < v.size(); ++i)
    v[i] = from + (to - from) * (static_cast<float>(i) + 0.37f) / static_cast<float>(v.size());
  return v;
}

// range(0): 0 for half headings (-pi/2..pi/2), 1 for -20..20 radians.
std::vector<float> argumentsFor(const benchmark::State& state) {
  return state.range(0) == 0 ? spread(-1.5707963f, 1.5707963f) : spread(-20.0f, 20.0f);
}

void BM_FloatSin(benchmark::State& state) {
  const std::vector<float> xs = argumentsFor(state);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::sin(xs[i]));
    i = (i + 1) & 1023;
  }
}
BENCHMARK(BM_FloatSin)->Arg(0)->Arg(1);

void BM_FloatSinCos(benchmark::State& state) {
  const std::vector<float> xs = argumentsFor(state);
  std::size_t i = 0;
  for (auto _ : state) {
    const float x = xs[i];
    const float s = std::sin(x);
    const float c = std::cos(x);
    benchmark::DoNotOptimize(s);
    benchmark::DoNotOptimize(c);
    i = (i + 1) & 1023;
  }
}
BENCHMARK(BM_FloatSinCos)->Arg(0)->Arg(1);

}  // namespace
