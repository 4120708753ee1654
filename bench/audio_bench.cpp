// What sound costs: rendering the game's sound list (paid once when the sound
// manager starts), the music loop alone, and one frame of the silent backend
// with every source of the list playing (paid every headless frame).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/assets/json_file.h"
#include "engine/audio/music_stream.h"
#include "engine/audio/silent_backend.h"
#include "engine/audio/synth.h"

namespace {

// A file that fails to load comes back as an empty object, so callers test for the "sounds" key
// and not for an error.
nlohmann::json soundList() {
  auto doc = eng::loadJsonFile(QUIETUS_DEFAULT_CONTENT "/data/AudioManager.json");
  return doc.ok() ? doc.value() : nlohmann::json::object();
}

void BM_RenderWholeSoundList(benchmark::State& state) {
  const nlohmann::json list = soundList();
  if (!list.contains("sounds")) {
    state.SkipWithError("content/data/AudioManager.json did not load");
    return;
  }
  double seconds = 0.0;
  for (auto _ : state) {
    seconds = 0.0;
    for (const auto& s : list["sounds"]) {
      eng::AssetResult<eng::Pcm> r = eng::synthesize(s["clip"]);
      if (!r) {
        state.SkipWithError(eng::recipeFault(r.errors()).c_str());
        return;
      }
      seconds += r->seconds();
      benchmark::DoNotOptimize(r->samples.data());
    }
  }
  state.counters["audio_s"] = seconds;
}
BENCHMARK(BM_RenderWholeSoundList)->Unit(benchmark::kMillisecond);

void BM_RenderMusicLoop(benchmark::State& state) {
  const nlohmann::json list = soundList();
  const nlohmann::json* music = nullptr;
  if (list.contains("sounds")) {
    for (const auto& s : list.at("sounds")) {
      if (s.value("audioType", "") == "Music") music = &s.at("clip");
    }
  }
  if (!music) {
    state.SkipWithError("no music entry in the sound list");
    return;
  }
  for (auto _ : state) {
    eng::AssetResult<eng::Pcm> r = eng::synthesize(*music);
    if (!r) {
      state.SkipWithError(eng::recipeFault(r.errors()).c_str());
      return;
    }
    benchmark::DoNotOptimize(r->samples.data());
  }
}
BENCHMARK(BM_RenderMusicLoop)->Unit(benchmark::kMillisecond);

// The music as the windowed game plays it: one loop read a mixing pass at a time from
// a stream (what the mixer's thread spends per loop of music), and the loudness pass
// a stream makes first (paid once, when the music is prepared).
const nlohmann::json* musicRecipe(const nlohmann::json& list) {
  if (!list.contains("sounds")) return nullptr;
  for (const auto& s : list.at("sounds")) {
    if (s.at("clip").contains("sequence") && s.value("audioType", "") == "Music")
      return &s.at("clip");
  }
  return nullptr;
}

// The game's music loop, read from the sound list; without it the benchmark is skipped
// with the reason.
std::optional<eng::SoundRecipe> musicLoop(benchmark::State& state) {
  const nlohmann::json list = soundList();
  const nlohmann::json* music = musicRecipe(list);
  if (!music) {
    state.SkipWithError("no music loop in the sound list");
    return std::nullopt;
  }
  eng::AssetResult<eng::SoundRecipe> recipe = eng::parseRecipe(*music);
  if (!recipe) {
    state.SkipWithError(eng::recipeFault(recipe.errors()).c_str());
    return std::nullopt;
  }
  return recipe.value();
}

void BM_StreamMusicLoop(benchmark::State& state) {
  const std::optional<eng::SoundRecipe> recipe = musicLoop(state);
  if (!recipe) return;
  eng::MusicStream stream(*recipe);
  std::vector<std::int16_t> pass(1024);
  for (auto _ : state) {
    for (std::size_t done = 0; done < stream.loopFrames(); done += pass.size()) {
      stream.read(pass);
      benchmark::DoNotOptimize(pass.data());
    }
  }
  state.counters["loop_s"] = static_cast<double>(stream.loopFrames()) / stream.sampleRate();
}
BENCHMARK(BM_StreamMusicLoop)->Unit(benchmark::kMillisecond);

void BM_OpenMusicStream(benchmark::State& state) {
  const std::optional<eng::SoundRecipe> recipe = musicLoop(state);
  if (!recipe) return;
  for (auto _ : state) {
    eng::MusicStream stream(*recipe);
    benchmark::DoNotOptimize(&stream);
  }
}
BENCHMARK(BM_OpenMusicStream)->Unit(benchmark::kMillisecond);

void BM_SilentBackendFrame(benchmark::State& state) {
  eng::SilentBackend audio;
  eng::Pcm clip;
  clip.samples.assign(44100, 0);
  const eng::ClipId id = audio.createClip("clip", clip);
  for (int i = 0; i < 21; ++i) {
    const eng::SourceId s = audio.createSource();
    audio.setClip(s, id);
    // Looping keeps the sources playing past the end of the clip, so late frames have as many to
    // handle as early ones.
    audio.setLoop(s, true);
    audio.play(s);
  }
  for (auto _ : state) {
    audio.advance(1.0 / 60.0);
    benchmark::DoNotOptimize(audio.audibleClipNames());
  }
}
BENCHMARK(BM_SilentBackendFrame);

}  // namespace
