/*
 * Walks a parsed JSON document and converts its values to C++ types, collecting faults as it goes.
 * A getter for a single field goes through field(), which notes the key and finds the node, then
 * through a typed check such as intAt(); the as... getters run the same checks on the reader's own
 * node. Child readers have their own path and their own list of noted keys, but record into the
 * root reader's Shared, so the root must outlive them. rejectUnknownFields() compares against the
 * keys noted so far, so it has to come after the reads.
 */
#include "engine/assets/json_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/core/utf8.h"

namespace eng {

using nlohmann::json;

namespace {

// A broken generated file can hold thousands of faults; the first few hundred say it all.
constexpr std::size_t kMaxErrors = 200;
constexpr std::size_t kMaxShown = 40;  // bytes of a found string quoted in a message

// The default dump throws on a string that is not valid UTF-8; with replace, reporting a bad value
// cannot itself fail that way.
std::string shortDump(const json& v) {
  std::string text = v.dump(-1, ' ', false, json::error_handler_t::replace);
  return shortenedUtf8(text, kMaxShown);
}

// What a value is, for "expected X, found Y".
std::string found(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a boolean (" + shortDump(v) + ")";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return "a number (" + shortDump(v) + ")";
    case json::value_t::string:
      return "a string (" + shortDump(v) + ")";
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "an object";
    // A successful parse of JSON text yields neither of these; listing them keeps the switch
    // complete.
    case json::value_t::binary:
    case json::value_t::discarded:
      break;
  }
  return "an unsupported value";
}

std::string expected(std::string_view what, const json& v) {
  return "expected " + std::string(what) + ", found " + found(v);
}

// Six significant digits hide the noise of a widened float: a bound of 0.1f prints as 0.1, not
// 0.10000000149.
std::string number(double d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", d);
  return buf;
}

std::string joined(JsonReader::Choices allowed) {
  std::string out;
  for (std::string_view a : allowed) {
    if (!out.empty()) out += ", ";
    out += a;
  }
  return out;
}

// The span points into the list's own array, which lives until the end of the caller's full
// expression, so the result may be passed down a call but not stored.
JsonReader::Choices choices(std::initializer_list<std::string_view> list) {
  return {list.begin(), list.size()};
}

}  // namespace

// One per document, owned by the root reader. It sits on the heap, so moving the root leaves the
// pointers held by its children valid.
struct JsonReader::Shared {
  std::string file;
  AssetErrors errors;
  bool full = false;
};

JsonReader::JsonReader(const json& doc, std::string file)
    : node_(&doc), own_(std::make_unique<Shared>()), shared_(own_.get()) {
  own_->file = std::move(file);
}

JsonReader::JsonReader(const json& node, std::string path, Shared* shared)
    : node_(&node), path_(std::move(path)), shared_(shared) {}

// Defaulted here and not in the header because destroying the unique_ptr needs the complete Shared
// type.
JsonReader::JsonReader(JsonReader&&) noexcept = default;
JsonReader::~JsonReader() = default;

bool JsonReader::ok() const { return shared_->errors.empty(); }
const AssetErrors& JsonReader::errors() const { return shared_->errors; }
const std::string& JsonReader::file() const { return shared_->file; }

void JsonReader::record(std::string path, std::string reason) {
  if (shared_->full) return;
  // The 201st fault is replaced by the note, so the list ends at 201 entries and later faults are
  // dropped.
  if (shared_->errors.size() >= kMaxErrors) {
    shared_->errors.push_back({shared_->file, "", "too many errors; the rest are not listed"});
    shared_->full = true;
    return;
  }
  shared_->errors.push_back({shared_->file, std::move(path), std::move(reason)});
}

void JsonReader::fail(std::string reason) { record(path_, std::move(reason)); }

void JsonReader::failField(std::string_view key, std::string reason) {
  record(childPath(key), std::move(reason));
}

// JSON pointer escaping: "~" is "~0" and "/" is "~1" inside a key.
std::string JsonReader::childPath(std::string_view key) const {
  std::string out = path_;
  out += '/';
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

std::string JsonReader::childPath(std::size_t index) const {
  return path_ + "/" + std::to_string(index);
}

// One report per reader: a list item that is a number instead of an object would
// otherwise produce one error per field the loader asks for.
bool JsonReader::requireObjectShape() {
  if (node_->is_object()) return true;
  if (!shapeReported_) {
    shapeReported_ = true;
    record(path_, expected("an object", *node_));
  }
  return false;
}

const json* JsonReader::field(std::string_view key, bool required) {
  // Noted before any check, so a field that is absent or of the wrong type still counts as known
  // to rejectUnknownFields().
  seen_.emplace_back(key);
  if (!requireObjectShape()) return nullptr;
  auto it = node_->find(std::string(key));
  if (it == node_->end()) {
    if (required) record(childPath(key), "required field is missing");
    return nullptr;
  }
  return &*it;
}

bool JsonReader::has(std::string_view key) const {
  // Asking whether a field exists also marks it as known, which is why seen_ is mutable.
  seen_.emplace_back(key);
  return node_->is_object() && node_->contains(std::string(key));
}

std::string JsonReader::stringAt(const json& v, const std::string& path, std::string_view onError) {
  if (v.is_string()) return v.get<std::string>();
  record(path, expected("a string", v));
  return std::string(onError);
}

int JsonReader::intAt(const json& v, const std::string& path, int min, int max, int onError) {
  if (!v.is_number_integer()) {
    record(path, expected("an integer", v));
    return onError;
  }
  bool inRange;
  // The parser stores non-negative integers as unsigned. Comparing them as such keeps values of
  // 2^63 and above from turning negative and slipping under max.
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    // The signs are tested before the casts, since a negative bound would become a huge unsigned
    // one. With min -5 and max 10, the value 7 passes: 7 <= 10, and a min at or below zero needs
    // no lower check.
    inRange = max >= 0 && u <= static_cast<std::uint64_t>(max) &&
              (min <= 0 || u >= static_cast<std::uint64_t>(min));
  } else {
    auto i = v.get<std::int64_t>();
    inRange = i >= min && i <= max;
  }
  if (!inRange) {
    record(path, "value " + shortDump(v) + " is outside [" + std::to_string(min) + ", " +
                     std::to_string(max) + "]");
    return onError;
  }
  // The value lies within two int bounds by now, so neither conversion changes it.
  return static_cast<int>(v.get<std::int64_t>());
}

float JsonReader::floatAt(const json& v, const std::string& path, float min, float max,
                          float onError) {
  if (!v.is_number()) {
    record(path, expected("a number", v));
    return onError;
  }
  double d = v.get<double>();
  // Written as a negation so that NaN, which fails both comparisons, is refused too. The test runs
  // on the double, before narrowing: 1e39 is beyond FLT_MAX and is reported instead of being cast
  // out of range.
  if (!(d >= min && d <= max)) {
    record(path,
           "value " + shortDump(v) + " is outside [" + number(min) + ", " + number(max) + "]");
    return onError;
  }
  return static_cast<float>(d);
}

bool JsonReader::boolAt(const json& v, const std::string& path, bool onError) {
  if (v.is_boolean()) return v.get<bool>();
  record(path, expected("a boolean", v));
  return onError;
}

std::string JsonReader::enumAt(const json& v, const std::string& path, Choices allowed,
                               std::string_view onError) {
  if (!v.is_string()) {
    record(path, expected("one of: " + joined(allowed), v));
    return std::string(onError);
  }
  const auto& s = v.get_ref<const std::string&>();
  if (std::find(allowed.begin(), allowed.end(), s) != allowed.end()) return s;
  record(path, shortDump(v) + " is not one of: " + joined(allowed));
  // The fallback is returned as given, without being checked against the allowed list.
  return std::string(onError);
}

std::string JsonReader::requireString(std::string_view key) {
  const json* v = field(key, true);
  return v ? stringAt(*v, childPath(key), "") : std::string();
}

std::string JsonReader::optionalString(std::string_view key, std::string_view fallback) {
  const json* v = field(key, false);
  return v ? stringAt(*v, childPath(key), fallback) : std::string(fallback);
}

// On failure the result is 0 even when min is above 0, so a callback that divides by it or indexes
// with it has to check ok() first.
int JsonReader::requireInt(std::string_view key, int min, int max) {
  const json* v = field(key, true);
  return v ? intAt(*v, childPath(key), min, max, 0) : 0;
}

// The range applies to the value in the document, not to the fallback: with fallback -1 and range
// [0, 10], an absent field gives -1 without an error.
int JsonReader::optionalInt(std::string_view key, int fallback, int min, int max) {
  const json* v = field(key, false);
  return v ? intAt(*v, childPath(key), min, max, fallback) : fallback;
}

float JsonReader::requireFloat(std::string_view key, float min, float max) {
  const json* v = field(key, true);
  return v ? floatAt(*v, childPath(key), min, max, 0.f) : 0.f;
}

float JsonReader::optionalFloat(std::string_view key, float fallback, float min, float max) {
  const json* v = field(key, false);
  return v ? floatAt(*v, childPath(key), min, max, fallback) : fallback;
}

bool JsonReader::requireBool(std::string_view key) {
  const json* v = field(key, true);
  return v ? boolAt(*v, childPath(key), false) : false;
}

bool JsonReader::optionalBool(std::string_view key, bool fallback) {
  const json* v = field(key, false);
  return v ? boolAt(*v, childPath(key), fallback) : fallback;
}

std::string JsonReader::requireEnum(std::string_view key, Choices allowed) {
  const json* v = field(key, true);
  return v ? enumAt(*v, childPath(key), allowed, "") : std::string();
}

std::string JsonReader::requireEnum(std::string_view key,
                                    std::initializer_list<std::string_view> allowed) {
  return requireEnum(key, choices(allowed));
}

std::string JsonReader::optionalEnum(std::string_view key, std::string_view fallback,
                                     Choices allowed) {
  const json* v = field(key, false);
  return v ? enumAt(*v, childPath(key), allowed, fallback) : std::string(fallback);
}

std::string JsonReader::optionalEnum(std::string_view key, std::string_view fallback,
                                     std::initializer_list<std::string_view> allowed) {
  return optionalEnum(key, fallback, choices(allowed));
}

std::size_t JsonReader::eachItem(const json& arr, const std::string& path, const Each& each) {
  if (!arr.is_array()) {
    record(path, expected("an array", arr));
    return 0;
  }
  for (std::size_t i = 0; i < arr.size(); ++i) {
    // Each element gets a fresh reader, with its own noted keys and its own single shape report.
    // It is destroyed after the call, so the callback must not keep a reference to it.
    JsonReader item(arr[i], path + "/" + std::to_string(i), shared_);
    each(item);
  }
  // Counts the elements visited, including those that recorded errors.
  return arr.size();
}

std::size_t JsonReader::array(std::string_view key, const Each& each) {
  const json* v = field(key, true);
  return v ? eachItem(*v, childPath(key), each) : 0;
}

std::size_t JsonReader::optionalArray(std::string_view key, const Each& each) {
  const json* v = field(key, false);
  return v ? eachItem(*v, childPath(key), each) : 0;
}

void JsonReader::object(std::string_view key, const Each& read) {
  if (const json* v = field(key, true)) {
    JsonReader child(*v, childPath(key), shared_);
    // The shape is checked before the callback runs, so a wrong type gives one error here and none
    // for the fields inside.
    if (child.requireObjectShape()) read(child);
  }
}

// False covers both an absent field and one that is not an object; the second also records an
// error.
bool JsonReader::optionalObject(std::string_view key, const Each& read) {
  const json* v = field(key, false);
  if (!v) return false;
  JsonReader child(*v, childPath(key), shared_);
  if (!child.requireObjectShape()) return false;
  read(child);
  return true;
}

// Covers this object alone; nested objects need the call on their own readers. If the loader asked
// for "name" and "volume", a field "volum" is reported at its own path.
void JsonReader::rejectUnknownFields() {
  if (!requireObjectShape()) return;
  for (const auto& [key, value] : node_->items()) {
    if (std::find(seen_.begin(), seen_.end(), key) == seen_.end()) {
      record(childPath(key), "unknown field");
    }
  }
}

std::string JsonReader::asString() { return stringAt(*node_, path_, ""); }
int JsonReader::asInt(int min, int max) { return intAt(*node_, path_, min, max, 0); }
float JsonReader::asFloat(float min, float max) { return floatAt(*node_, path_, min, max, 0.f); }
bool JsonReader::asBool() { return boolAt(*node_, path_, false); }
std::string JsonReader::asEnum(Choices allowed) { return enumAt(*node_, path_, allowed, ""); }
std::string JsonReader::asEnum(std::initializer_list<std::string_view> allowed) {
  return asEnum(choices(allowed));
}

std::size_t JsonReader::items(const Each& each) { return eachItem(*node_, path_, each); }

void JsonReader::members(const EachMember& each) {
  if (!requireObjectShape()) return;
  for (const auto& [key, value] : node_->items()) {
    // Visiting a member counts as asking for it, so a later rejectUnknownFields() on this reader
    // reports nothing.
    seen_.push_back(key);
    // The path holds the escaped key while the callback gets the raw one: at the root, member
    // "a/b" has the path "/a~1b".
    JsonReader child(value, childPath(key), shared_);
    each(key, child);
  }
}

}  // namespace eng
