// The real game, headless, for the benchmarks that measure whole game frames.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/game_app.h"

namespace bench {

// A fresh copy of the shipped content in a folder of this process's own (two runs at
// once must not share it), named by `tag`; the caller rewrites what it needs in it.
std::filesystem::path contentCopy(const std::string& tag);

// Opens the game headless on `content`, not yet started (a caller may set up its world
// first). `framesDrawn` counts its frames as drawn, as the window's are (work that only
// feeds the picture then runs). On failure the benchmark is skipped with the reason and
// false returned.
bool openGame(benchmark::State& state, GameApp& app, const std::filesystem::path& content,
              bool framesDrawn = false);
// openGame, then starts it.
bool startGame(benchmark::State& state, GameApp& app, const std::filesystem::path& content,
               bool framesDrawn = false);

// Past the loading screen into play: the first start of a run opens the weapon
// lottery, which is skipped as a player would.
void enterPlay(GameApp& app);

// With QUIETUS_BENCH_FRAMES=N in the environment, the benchmark runs exactly N iterations:
// two builds measured under valgrind then count the same frames (the time-driven count
// follows the tool's slowness, and a stage's later frames cost more than its first).
void framesFromEnvironment(benchmark::internal::Benchmark* b);

}  // namespace bench
