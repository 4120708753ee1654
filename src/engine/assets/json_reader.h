#pragma once
// Validating reader for JSON content: walks a document, knows the JSON pointer of every
// value it looks at, and collects every problem as an AssetError instead of stopping at
// the first. Loaders read the fields they need and, when anything was recorded, refuse
// the whole asset (readDocument does this for them), so the game never runs half a file.
//
//   auto sounds = readDocument(doc, "content/data/AudioManager.json", [](JsonReader& r) {
//     std::vector<Sound> out;
//     r.array("sounds", [&](JsonReader& item) {
//       out.push_back({item.requireString("name"), item.optionalFloat("volume", 1.f, 0.f, 1.f),
//                      item.requireEnum("bus", {"music", "effects"})});
//       item.rejectUnknownFields();
//     });
//     return out;
//   });
//   // sounds.ok(), or sounds.errors()[0].jsonPath == "/sounds/3/volume"
//
// Rules: a required field that is absent is an error at the field's path; a present field
// of the wrong type, out of range or not in its list is an error even when optional (an
// optional field only falls back when absent; null counts as present and of the wrong
// type). Integers must be written as integers (2, not 2.0); floats accept both. When an
// error is recorded, the getter returns the fallback (optional) or an empty/zero value.
// Ranges are inclusive.
#include <cfloat>
#include <climits>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/assets/asset_error.h"

namespace eng {

class JsonReader {
 public:
  using Each = std::function<void(JsonReader&)>;
  using EachMember = std::function<void(std::string_view key, JsonReader&)>;
  using Choices = std::span<const std::string_view>;

  // Reads `doc` (which must outlive the reader), naming `file` in every error.
  JsonReader(const nlohmann::json& doc, std::string file);
  JsonReader(JsonReader&&) noexcept;
  ~JsonReader();

  // ---- fields of the object this reader stands on ----
  std::string requireString(std::string_view key);
  std::string optionalString(std::string_view key, std::string_view fallback);
  // An integer within [min, max].
  int requireInt(std::string_view key, int min = INT_MIN, int max = INT_MAX);
  int optionalInt(std::string_view key, int fallback, int min = INT_MIN, int max = INT_MAX);
  // Any number within [min, max]; the default range is every finite float.
  float requireFloat(std::string_view key, float min = -FLT_MAX, float max = FLT_MAX);
  float optionalFloat(std::string_view key, float fallback, float min = -FLT_MAX,
                      float max = FLT_MAX);
  bool requireBool(std::string_view key);
  bool optionalBool(std::string_view key, bool fallback);
  // A string that is one of `allowed` (compared exactly).
  std::string requireEnum(std::string_view key, Choices allowed);
  std::string requireEnum(std::string_view key, std::initializer_list<std::string_view> allowed);
  std::string optionalEnum(std::string_view key, std::string_view fallback, Choices allowed);
  std::string optionalEnum(std::string_view key, std::string_view fallback,
                           std::initializer_list<std::string_view> allowed);
  // A required array: calls `each` with a reader on every element, in order. Returns the
  // element count (0 when absent or not an array).
  std::size_t array(std::string_view key, const Each& each);
  // As array(), but an absent field is fine (no calls).
  std::size_t optionalArray(std::string_view key, const Each& each);
  // A required object: calls `read` with a reader on it.
  void object(std::string_view key, const Each& read);
  // As object(), but an absent field is fine. True when `read` was called.
  bool optionalObject(std::string_view key, const Each& read);
  // True when the field is present, whatever its type.
  bool has(std::string_view key) const;
  // Reports every field of this object that none of the calls above asked about; call it
  // after reading, to catch misspelt field names.
  void rejectUnknownFields();

  // ---- the value this reader stands on (array elements, whole documents) ----
  std::string asString();
  int asInt(int min = INT_MIN, int max = INT_MAX);
  float asFloat(float min = -FLT_MAX, float max = FLT_MAX);
  bool asBool();
  std::string asEnum(Choices allowed);
  std::string asEnum(std::initializer_list<std::string_view> allowed);
  // This value must be an array: calls `each` on every element. Returns the count.
  std::size_t items(const Each& each);
  // This value must be an object: calls `each` on every member in key order.
  void members(const EachMember& each);

  // ---- errors ----
  // Records `reason` at this reader's path (for checks only the loader knows).
  void fail(std::string reason);
  // Records `reason` at the path of field `key`.
  void failField(std::string_view key, std::string reason);
  // True while nothing has been recorded anywhere in this document.
  bool ok() const;
  // Everything recorded in this document, in the order found (at most 200, then a note).
  const AssetErrors& errors() const;

  // JSON pointer of this value ("" for the document itself, then e.g. "/sounds/3").
  const std::string& path() const { return path_; }
  const std::string& file() const;
  const nlohmann::json& value() const { return *node_; }

 private:
  struct Shared;
  JsonReader(const nlohmann::json& node, std::string path, Shared* shared);
  std::string childPath(std::string_view key) const;
  std::string childPath(std::size_t index) const;
  void record(std::string path, std::string reason);
  bool requireObjectShape();
  const nlohmann::json* field(std::string_view key, bool required);
  std::size_t eachItem(const nlohmann::json& arr, const std::string& path, const Each& each);
  // Typed reads of one value at `path`; they record what is wrong and return `onError`.
  std::string stringAt(const nlohmann::json& v, const std::string& path, std::string_view onError);
  int intAt(const nlohmann::json& v, const std::string& path, int min, int max, int onError);
  float floatAt(const nlohmann::json& v, const std::string& path, float min, float max,
                float onError);
  bool boolAt(const nlohmann::json& v, const std::string& path, bool onError);
  std::string enumAt(const nlohmann::json& v, const std::string& path, Choices allowed,
                     std::string_view onError);

  const nlohmann::json* node_;
  std::string path_;
  std::unique_ptr<Shared> own_;  // set on the document's reader only
  Shared* shared_;
  mutable std::vector<std::string> seen_;  // fields asked about, for rejectUnknownFields
  bool shapeReported_ = false;
};

// Runs `read(reader)` over `doc` and returns its value, or every recorded error if any
// was recorded: an asset is taken whole or not at all.
template <class Fn>
auto readDocument(const nlohmann::json& doc, std::string file, Fn&& read)
    -> AssetResult<std::invoke_result_t<Fn&, JsonReader&>> {
  JsonReader reader(doc, std::move(file));
  auto value = read(reader);
  if (!reader.ok()) return reader.errors();
  return value;
}

}  // namespace eng
