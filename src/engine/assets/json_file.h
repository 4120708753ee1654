#pragma once
// Reading JSON text and files at the load boundary: parse failures come back as an
// AssetError naming line, column and byte offset, never as an exception.
#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/assets/asset_error.h"

namespace eng {

// Largest file loadJsonFile accepts; content files are a few KiB, so anything near this
// is a mistake (a wrong path, a binary), not content.
inline constexpr std::size_t kMaxJsonFileBytes = 16 * 1024 * 1024;

// Parses strict JSON (no comments, nothing after the value). `file` names the source in
// the error, whose reason reads "malformed JSON at line L, column C (byte B): ...", with
// L and C counted from 1 and B, the offset of the offending byte, from 0.
AssetResult<nlohmann::json> parseJson(std::string_view text, const std::string& file);

// Reads and parses `path` (at most kMaxJsonFileBytes).
AssetResult<nlohmann::json> loadJsonFile(const std::filesystem::path& path);

}  // namespace eng
