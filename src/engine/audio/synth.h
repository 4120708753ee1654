#pragma once
// The synthesizer: sound recipes (see sound_recipe.h) in, 16-bit mono PCM out.
// Pure functions of the recipe: the same recipe gives the same bytes on every run.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_error.h"
#include "engine/audio/pcm.h"
#include "engine/audio/sound_recipe.h"

namespace eng {

// Frames a checked recipe renders to (one channel at recipe.sampleRate), without
// rendering it.
std::size_t recipeFrames(const SoundRecipe& recipe);

// What multiplies the summed notes of `recipe` on their way to samples, given the
// loudest |sum| over the whole sound (read only when the recipe normalizes).
double recipeScale(const SoundRecipe& recipe, double peak);
// One summed note value as a sample at `scale`: clamped to full scale and rounded.
std::int16_t toSample(double mixed, double scale);

// Renders a checked recipe. Effects last `duration` (or until their last layer
// ends); a sequence renders exactly one seamless loop of its bars.
Pcm renderRecipe(const SoundRecipe& recipe);

// Checks then renders a JSON recipe. `basePath` is the JSON pointer of the recipe
// in its file (for example "/sounds/3/clip"), so error paths name the place there.
// Faults carry their path under `basePath` and an empty file.
AssetResult<Pcm> synthesize(const nlohmann::json& recipe, std::string_view basePath = {});

// What synthesize() would render, one channel.
struct RecipeLength {
  std::size_t frames = 0;
  int sampleRate = 44100;
  double seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
};

// The checks of synthesize() and the length it would render, at a small fraction of
// its cost: for outputs that keep names and lengths only (see
// AudioBackend::needsSamples). Refuses with the same faults as synthesize().
AssetResult<RecipeLength> checkRecipe(const nlohmann::json& recipe, std::string_view basePath = {});

// synthesize() packed as a whole in-memory WAV file.
AssetResult<std::vector<std::uint8_t>> synthesizeWav(const nlohmann::json& recipe,
                                                     std::string_view basePath = {});

// The first of a recipe's faults as "path: reason", the path "/" for the recipe as a
// whole: the one line a log gives a sound that did not render. Empty for no faults.
std::string recipeFault(const AssetErrors& errors);

}  // namespace eng
