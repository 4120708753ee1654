#pragma once
// The check of content/text/: every language's file reads whole, holds every key the
// layouts, the data assets and the code name, and no key that nothing names.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/asset_error.h"

// The keys the code names (the layouts' and data assets' keys are read from their files).
const std::vector<std::string>& TextKeysInCode();

// Every fault of the text files of `contentDir`, each with its file and key. Reads the
// layouts and the loading tips itself, so it runs beside the rest of the check.
eng::AssetErrors checkTexts(const std::filesystem::path& contentDir);
