#include "engine/assets/stage_json.h"

#include <string>
#include <vector>

namespace eng::stage_json {

namespace {

// Reads field `key` as an array of `minCount` to `maxCount` numbers in [min, max].
// False (with the fault recorded, or the field absent) when the values cannot be used.
bool numbers(JsonReader& r, std::string_view key, bool required, std::size_t minCount,
             std::size_t maxCount, float min, float max, std::vector<float>& out) {
  out.clear();
  if (!required && !r.has(key)) {
    r.optionalArray(key, [](JsonReader&) {});  // marks the field as read
    return false;
  }
  // The reader may already hold faults from earlier fields, so only a change in the count tells
  // that this array failed.
  const std::size_t errorsBefore = r.errors().size();
  const std::size_t n =
      r.array(key, [&](JsonReader& item) { out.push_back(item.asFloat(min, max)); });
  // Element faults come first: an array with a bad element is not also reported for its length.
  if (r.errors().size() != errorsBefore) return false;
  if (n < minCount || n > maxCount) {
    r.failField(
        key, minCount == maxCount
                 ? "expected " + std::to_string(minCount) + " numbers, found " + std::to_string(n)
                 : "expected " + std::to_string(minCount) + " to " + std::to_string(maxCount) +
                       " numbers, found " + std::to_string(n));
    return false;
  }
  return true;
}

}  // namespace

glm::vec3 requireVec3(JsonReader& r, std::string_view key, float min, float max) {
  std::vector<float> v;
  if (!numbers(r, key, true, 3, 3, min, max, v)) return glm::vec3(0.0f);
  return {v[0], v[1], v[2]};
}

glm::vec3 optionalVec3(JsonReader& r, std::string_view key, const glm::vec3& fallback, float min,
                       float max) {
  std::vector<float> v;
  if (!numbers(r, key, false, 3, 3, min, max, v)) return fallback;
  return {v[0], v[1], v[2]};
}

glm::vec3 asVec3(JsonReader& r, float min, float max) {
  std::vector<float> v;
  // Same count comparison as in numbers(), but on the value itself, so a wrong length is recorded
  // at the reader's own path instead of a field's.
  const std::size_t errorsBefore = r.errors().size();
  const std::size_t n = r.items([&](JsonReader& item) { v.push_back(item.asFloat(min, max)); });
  if (r.errors().size() != errorsBefore) return glm::vec3(0.0f);
  if (n != 3) {
    r.fail("expected 3 numbers, found " + std::to_string(n));
    return glm::vec3(0.0f);
  }
  return {v[0], v[1], v[2]};
}

glm::vec4 optionalColor(JsonReader& r, std::string_view key, const glm::vec4& fallback) {
  std::vector<float> v;
  if (!numbers(r, key, false, 3, 4, 0.0f, 1.0f, v)) return fallback;
  // Alpha is 1 when left out, whatever the fallback's alpha is: [0.2, 0.4, 0.6] gives (0.2, 0.4,
  // 0.6, 1).
  return {v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f};
}

float optionalYaw(JsonReader& r, std::string_view key) {
  return r.optionalFloat(key, 0.0f, -360.0f, 360.0f);
}

PrimitiveKind optionalPrimitive(JsonReader& r, std::string_view key, PrimitiveKind fallback) {
  // Built on the first call and kept for the rest of the run, so the names it views must live as
  // long.
  static const std::vector<std::string_view> kNames = [] {
    std::vector<std::string_view> names;
    for (int i = 0; i < kPrimitiveKindCount; ++i) {
      names.push_back(primitiveKindName(static_cast<PrimitiveKind>(i)));
    }
    return names;
  }();
  const std::string name =
      r.optionalEnum(key, primitiveKindName(fallback), JsonReader::Choices(kNames));
  PrimitiveKind kind = fallback;
  parsePrimitiveKind(name, kind);
  return kind;
}

}  // namespace eng::stage_json
