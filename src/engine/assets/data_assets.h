#pragma once
// Named data assets: `<content>/data/<name>.json`, looked up by a resource name such as
// "AudioManager" or "LevelSceneNames", parsed once and kept for the rest of the run.
//
// A name is 1 to 64 characters of [A-Za-z0-9_-]; anything else (separators, "..", dots,
// spaces) is refused before any file is touched, so a name from a script or a save can
// never reach outside content/data/.
//
// Loaders built on read() follow one rule: an asset with any validation error is refused
// whole, and the caller gets every error (file, JSON path, reason) to log or show.
// Errors are returned, not logged, so the caller decides how loud a failure is.
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/assets/asset_error.h"
#include "engine/assets/json_reader.h"

namespace eng {

class DataAssets {
 public:
  // Assets are read from `contentDir`/data/.
  explicit DataAssets(std::filesystem::path contentDir);

  // True when `name` may name a data asset (see the header comment).
  static bool isValidName(std::string_view name);

  // The parsed document of asset `name`. Parsed on first success and cached: the pointer
  // stays valid until clear() or destruction. Failures are not cached, so a fixed file
  // loads on the next call.
  AssetResult<const nlohmann::json*> load(std::string_view name);

  // Loads `name` and runs `read(JsonReader&)` over it; the value only when the document
  // parsed and `read` recorded no error.
  template <class Fn>
  auto read(std::string_view name, Fn&& read)
      -> AssetResult<std::invoke_result_t<Fn&, JsonReader&>> {
    auto doc = load(name);
    if (!doc) return doc.errors();
    return readDocument(**doc, pathOf(name).string(), read);
  }

  // Where asset `name` lives (no validation: check isValidName first).
  std::filesystem::path pathOf(std::string_view name) const;
  // Forgets every cached document (their pointers become invalid).
  void clear() { cache_.clear(); }
  const std::filesystem::path& contentDir() const { return content_; }

 private:
  std::filesystem::path content_;
  std::map<std::string, nlohmann::json, std::less<>> cache_;
};

}  // namespace eng
