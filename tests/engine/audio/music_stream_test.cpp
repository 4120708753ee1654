#include "engine/audio/music_stream.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio/synth.h"

namespace eng {
namespace {

SoundRecipe recipeOf(const nlohmann::json& json) {
  AssetResult<SoundRecipe> r = parseRecipe(json);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.errors().front().reason);
  return r.ok() ? r.value() : SoundRecipe{};
}

// Reads `frames` from `stream` in pieces of the given sizes, round and round.
std::vector<std::int16_t> readInPieces(MusicStream& stream, std::size_t frames,
                                       const std::vector<std::size_t>& pieces) {
  std::vector<std::int16_t> out(frames);
  for (std::size_t at = 0, k = 0; at < frames; ++k) {
    const std::size_t n = std::min(pieces[k % pieces.size()], frames - at);
    stream.read(std::span<std::int16_t>(out.data() + at, n));
    at += n;
  }
  return out;
}

// The stream against the whole render repeated: the first mismatching frame, or -1.
long firstMismatch(const std::vector<std::int16_t>& streamed, const Pcm& whole) {
  for (std::size_t i = 0; i < streamed.size(); ++i) {
    if (streamed[i] != whole.samples[i % whole.samples.size()]) return static_cast<long>(i);
  }
  return -1;
}

struct StreamCase {
  const char* name;
  nlohmann::json recipe;
};

// Loops whose whole render holds the hard parts: tails that wrap round the loop's
// end (once, and more than once when a note outlasts the loop), notes starting past
// the loop (a pattern longer than its bars), sweeps, filters, noise, detune and
// drive, normalized or not, clipping at full scale.
const StreamCase kCases[] = {
    {"drums and a chord, normalized",
     {{"seed", 3},
      {"normalize", 0.9},
      {"sequence",
       {{"tempo", 150},
        {"bars", 1},
        {"drums",
         {{{"kind", "kick"}, {"pattern", "x...x...x...x..."}},
          {{"kind", "snare"}, {"pattern", "....x.......X..."}},
          {{"kind", "hat"}, {"pattern", "x.x.x.x.x.x.x.xX"}}}},
        {"voices",
         {{{"wave", "saw"},
           {"gain", 0.4},
           {"detune", 7},
           {"lowpass", 1800},
           {"lowpassEnd", 600},
           {"envelope", {{"release", 0.3}}},
           {"pattern", "A2+C3+E3 - - - . . G2 - - - . . . . E2 -"}}}}}}}},
    {"a tail longer than the loop",
     {{"seed", 9},
      {"normalize", 0.8},
      {"sequence",
       {{"tempo", 240},
        {"bars", 1},
        {"voices",
         {{{"wave", "square"},
           {"duty", 0.3},
           {"vibrato", {{"rate", 5}, {"depth", 0.02}}},
           {"envelope", {{"attack", 0.01}, {"release", 2.5}}},
           {"pattern", ". . . . . . . . . . . . . . . C4"}}}}}}}},
    {"a pattern longer than its bars, gain only and clipping",
     {{"seed", 5},
      {"gain", 3.5},
      {"sequence",
       {{"tempo", 200},
        {"bars", 1},
        {"drums", {{{"kind", "snare"}, {"drive", 3}, {"pattern", "x..............."}}}},
        {"voices",
         {{{"wave", "triangle"},
           {"highpass", 200},
           {"pattern",
            {"E3 . . . . . . . . . . . . . . .", "G3 . . . . . . . . . . . . . - -"}}}}}}}}},
};

TEST(MusicStreamTest, StreamsTheWholeRenderRepeatedSampleForSample) {
  for (const StreamCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const SoundRecipe recipe = recipeOf(c.recipe);
    const Pcm whole = renderRecipe(recipe);
    ASSERT_FALSE(whole.samples.empty());
    MusicStream stream(recipe);
    ASSERT_EQ(stream.loopFrames(), whole.samples.size());
    EXPECT_EQ(stream.sampleRate(), whole.sampleRate);
    const std::size_t frames = whole.samples.size() * 5 / 2;
    // Pieces of odd sizes meet the loop's end and the blocks' edges anywhere.
    EXPECT_EQ(firstMismatch(readInPieces(stream, frames, {1, 777, 4096, 1023, 5}), whole), -1);

    // Another stream of the same music, and the first one started again, begin afresh.
    std::unique_ptr<MusicStream> again = stream.fromStart();
    EXPECT_EQ(firstMismatch(readInPieces(*again, frames / 2, {333}), whole), -1);
    stream.restart();
    EXPECT_EQ(firstMismatch(readInPieces(stream, frames / 2, {2048}), whole), -1);
  }
}

TEST(MusicStreamTest, ASilentLoopStreamsSilence) {
  const SoundRecipe recipe = recipeOf(
      {{"normalize", 0.9},
       {"sequence",
        {{"tempo", 120}, {"bars", 1}, {"voices", {{{"wave", "sine"}, {"pattern", "."}}}}}}});
  MusicStream stream(recipe);
  ASSERT_GT(stream.loopFrames(), 0u);
  const std::vector<std::int16_t> out = readInPieces(stream, stream.loopFrames() + 10, {4000});
  EXPECT_EQ(std::count(out.begin(), out.end(), 0), static_cast<long>(out.size()));
}

}  // namespace
}  // namespace eng
