#pragma once
// Reads a file of player-facing texts, one per language (content/text/<language>.json):
//   {"language": "en", "texts": {"Menu.Start": "Start", "Popup.NoCoin": "..."}}
// `language` must equal the file stem; keys are 1 to 64 characters of A-Z a-z 0-9 _ .
// and every text is a non-empty string. A file with any fault is refused whole, every
// fault named by its file and JSON pointer.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/assets/asset_error.h"
#include "engine/core/text_table.h"

namespace eng {

inline constexpr std::size_t kMaxTextKeyBytes = 64;

bool isValidTextKey(std::string_view key);

// Reads `doc`, the texts of `language`, from `file`.
AssetResult<TextTable> readTextTable(const nlohmann::json& doc, const std::string& file,
                                     const std::string& language);

// Loads `folder`/<language>.json.
AssetResult<TextTable> loadTextTable(const std::filesystem::path& folder,
                                     const std::string& language);

}  // namespace eng
