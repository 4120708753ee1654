/*
 * Turns an asset name into a parsed JSON document: the name is checked first, then looked up in
 * the cache, and on a miss the file is parsed and its document stored.
 */
#include "engine/assets/data_assets.h"

#include <algorithm>

#include "engine/assets/json_file.h"

namespace eng {

namespace {

constexpr std::size_t kMaxNameLength = 64;

bool isNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

}  // namespace

DataAssets::DataAssets(std::filesystem::path contentDir) : content_(std::move(contentDir)) {}

bool DataAssets::isValidName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxNameLength &&
         std::all_of(name.begin(), name.end(), isNameChar);
}

std::filesystem::path DataAssets::pathOf(std::string_view name) const {
  return content_ / "data" / (std::string(name) + ".json");
}

AssetResult<const nlohmann::json*> DataAssets::load(std::string_view name) {
  if (!isValidName(name)) {
    return AssetError{std::string(name), "",
                      "invalid data asset name: use 1 to " + std::to_string(kMaxNameLength) +
                          " letters, digits, '_' or '-'"};
  }
  // The map's transparent comparator lets a string_view be looked up without building a string.
  if (auto it = cache_.find(name); it != cache_.end()) return &it->second;
  auto doc = loadJsonFile(pathOf(name));
  if (!doc) return doc.errors();
  // Map nodes stay put when others are inserted, so pointers handed out earlier survive later
  // loads.
  return &cache_.emplace(std::string(name), std::move(doc).value()).first->second;
}

}  // namespace eng
