/*
 * Turns a sound recipe into 16-bit mono samples or a WAV. JSON is parsed first, and any fault ends
 * the call with its errors before a sample is made. A valid recipe's notes are summed as doubles
 * into one buffer sized by recipeFrames, then scaled and rounded in a second pass, because
 * normalizing needs the peak of the finished mix.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/note_voice.h"
#include "engine/audio/wav.h"

namespace eng {
namespace {

// Sums every note of the recipe into `mix` (recipeFrames long), in recipeNotes' order.
// A sequence's tails that ring past its end wrap round to its start.
void renderNotes(const SoundRecipe& r, std::vector<double>& mix) {
  mix.assign(recipeFrames(r), 0.0);
  const bool wrap = r.sequence.has_value();
  for (const NoteSpec& n : recipeNotes(r)) {
    const std::size_t first = n.firstFrame(r.sampleRate);
    const std::size_t count = n.frameCount(r.sampleRate);
    // An effect's explicit duration may end before a layer starts; such a note would add nothing.
    if (!wrap && first >= mix.size()) continue;
    NoteVoice voice(n, r.sampleRate);
    for (std::size_t i = 0; i < count; ++i) {
      const double v = voice.next();
      const std::size_t at = first + i;
      if (at < mix.size()) {
        mix[at] += v;
      } else if (wrap && !mix.empty()) {
        // With 1000 frames in the loop, frame 1030 adds to frame 30; the modulo also handles tails
        // longer than the loop.
        mix[at % mix.size()] += v;
      }
    }
  }
}

}  // namespace

// With gain 0.5, normalize 0.9 and peak 3 the factor is 0.15, so the loudest sample lands at 0.45.
// A silent mix skips the division by its zero peak.
double recipeScale(const SoundRecipe& recipe, double peak) {
  if (recipe.normalize > 0.0 && peak > 0.0) return recipe.gain * recipe.normalize / peak;
  return recipe.gain;
}

// Clamping before the cast keeps loud mixes from overflowing; results span -32767 to 32767.
std::int16_t toSample(double mixed, double scale) {
  const double v = std::clamp(mixed * scale, -1.0, 1.0);
  return static_cast<std::int16_t>(std::lround(v * 32767.0));
}

std::size_t recipeFrames(const SoundRecipe& r) {
  if (r.sequence) {
    // Tempo 96 with 8 bars of 4 beats and 4 steps gives 128 steps of 0.15625 s: 20 s, or 882000
    // frames at 44100.
    return static_cast<std::size_t>(std::llround(r.sequence->seconds() * r.sampleRate));
  }
  double end = r.duration;
  if (end <= 0.0) {
    for (const Layer& l : r.layers) end = std::max(end, l.start + l.duration);
  }
  return static_cast<std::size_t>(std::llround(end * r.sampleRate));
}

Pcm renderRecipe(const SoundRecipe& recipe) {
  std::vector<double> mix;
  renderNotes(recipe, mix);
  double peak = 0.0;
  if (recipe.normalize > 0.0) {
    for (double v : mix) peak = std::max(peak, std::abs(v));
  }
  const double scale = recipeScale(recipe, peak);
  Pcm pcm;
  pcm.sampleRate = recipe.sampleRate;
  pcm.channels = 1;
  pcm.samples.resize(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i) pcm.samples[i] = toSample(mix[i], scale);
  return pcm;
}

namespace {

// The recipe checked, or its faults with paths under `basePath`.
AssetResult<SoundRecipe> parseAt(const nlohmann::json& recipe, std::string_view basePath) {
  AssetResult<SoundRecipe> parsed = parseRecipe(recipe, "");
  if (parsed) return parsed;
  AssetErrors errors = parsed.errors();
  for (AssetError& e : errors) e.jsonPath = std::string(basePath) + e.jsonPath;
  return errors;
}

}  // namespace

AssetResult<Pcm> synthesize(const nlohmann::json& recipe, std::string_view basePath) {
  AssetResult<SoundRecipe> parsed = parseAt(recipe, basePath);
  if (!parsed) return parsed.errors();
  return renderRecipe(parsed.value());
}

// Gets the length without rendering, from the same recipeFrames that sizes the rendered samples,
// so the two agree.
AssetResult<RecipeLength> checkRecipe(const nlohmann::json& recipe, std::string_view basePath) {
  AssetResult<SoundRecipe> parsed = parseAt(recipe, basePath);
  if (!parsed) return parsed.errors();
  return RecipeLength{recipeFrames(parsed.value()), parsed.value().sampleRate};
}

AssetResult<std::vector<std::uint8_t>> synthesizeWav(const nlohmann::json& recipe,
                                                     std::string_view basePath) {
  AssetResult<Pcm> r = synthesize(recipe, basePath);
  if (!r) return r.errors();
  return encodeWav(r.value());
}

// Reports the first fault only; an empty path means the document root and is shown as "/".
std::string recipeFault(const AssetErrors& errors) {
  if (errors.empty()) return {};
  const AssetError& first = errors.front();
  return (first.jsonPath.empty() ? std::string("/") : first.jsonPath) + ": " + first.reason;
}

}  // namespace eng
