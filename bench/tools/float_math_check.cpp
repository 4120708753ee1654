// Every float through the float sine, cosine and their pair, against what the double
// functions give rounded once (what the float functions returned before their shorter
// series), bit for bit: NaNs, infinities, zeros and subnormals included. Not a test (it
// takes minutes); run it after touching portable_math.cpp:
//
//   build/quietus_float_check [threads]      (default 4; prefix with taskset on a shared machine)
//
// It prints, per function, how many arguments differ (with the first few of them) and
// exits 1 when any does.
#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/core/portable_math.h"

namespace pm = eng::pmath;

namespace {

struct Tally {
  std::uint64_t differ = 0;
  std::uint32_t first[4] = {};
};
struct Tallies {
  Tally f[3];  // sinf, cosf, sincosf
};

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// The reference: the old float functions, the double ones rounded once.
void reference(float x, float out[4]) {
  out[0] = static_cast<float>(pm::sin(x));
  out[1] = static_cast<float>(pm::cos(x));
  double s = 0, c = 0;
  pm::sincos(x, &s, &c);
  out[2] = static_cast<float>(s);
  out[3] = static_cast<float>(c);
}

void note(Tally& t, std::uint32_t x) {
  if (t.differ < 4) t.first[t.differ] = x;
  ++t.differ;
}

void run(std::uint64_t from, std::uint64_t to, Tallies& tallies) {
  Tally* tally = tallies.f;
  for (std::uint64_t i = from; i < to; ++i) {
    const auto xb = static_cast<std::uint32_t>(i);
    const float x = std::bit_cast<float>(xb);
    float want[4];
    reference(x, want);
    if (bits(pm::sinf(x)) != bits(want[0])) note(tally[0], xb);
    if (bits(pm::cosf(x)) != bits(want[1])) note(tally[1], xb);
    float s = 0, c = 0;
    pm::sincosf(x, &s, &c);
    if (bits(s) != bits(want[2]) || bits(c) != bits(want[3])) note(tally[2], xb);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int threads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
  constexpr std::uint64_t kAll = std::uint64_t{1} << 32;
  std::vector<Tallies> tallies(static_cast<std::size_t>(threads));
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    const std::uint64_t from = kAll * static_cast<std::uint64_t>(t) / threads;
    const std::uint64_t to = kAll * static_cast<std::uint64_t>(t + 1) / threads;
    workers.emplace_back(
        [from, to, &tally = tallies[static_cast<std::size_t>(t)]] { run(from, to, tally); });
  }
  for (std::thread& w : workers) w.join();
  const char* names[3] = {"sinf", "cosf", "sincosf"};
  bool ok = true;
  for (int f = 0; f < 3; ++f) {
    std::uint64_t differ = 0;
    for (const Tallies& t : tallies) differ += t.f[f].differ;
    std::printf("%-8s %" PRIu64 " of 4294967296 floats differ", names[f], differ);
    for (const Tallies& t : tallies) {
      for (std::uint64_t k = 0; k < std::min<std::uint64_t>(t.f[f].differ, 4); ++k)
        std::printf(" 0x%08" PRIx32, t.f[f].first[k]);
    }
    std::printf("\n");
    ok = ok && differ == 0;
  }
  return ok ? 0 : 1;
}
