#pragma once
// The synthesizer: sound recipes (see sound_recipe.h) in, 16-bit mono PCM out.
// Pure functions of the recipe: the same recipe gives the same bytes on every run.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_error.h"
#include "engine/audio/pcm.h"
#include "engine/audio/sound_recipe.h"

namespace eng {

// Renders a checked recipe. Effects last `duration` (or until their last layer
// ends); a sequence renders exactly one seamless loop of its bars.
Pcm renderRecipe(const SoundRecipe& recipe);

struct SynthResult {
  Pcm pcm;
  std::string error;   // the first fault as "path: reason", empty on success
  AssetErrors errors;  // every fault; paths start with the basePath given, file is empty
  bool ok() const { return error.empty(); }
};

// Checks then renders a JSON recipe. `basePath` is the JSON pointer of the recipe
// in its file (for example "/sounds/3/clip"), so error paths name the place there.
SynthResult synthesize(const nlohmann::json& recipe, std::string_view basePath = {});

struct SynthWavResult {
  std::vector<std::uint8_t> wav;  // a whole WAV file, empty on failure
  std::string error;
  AssetErrors errors;
  bool ok() const { return error.empty(); }
};

// synthesize() packed as an in-memory WAV file.
SynthWavResult synthesizeWav(const nlohmann::json& recipe, std::string_view basePath = {});

}  // namespace eng
