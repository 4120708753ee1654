#pragma once
// Small readers shared by the stage and template loaders: vectors and colours written
// as JSON arrays of numbers, each element range-checked at its own path.
#include <glm/glm.hpp>
#include <string_view>

#include "engine/assets/json_reader.h"
#include "engine/render/primitive_mesh.h"

namespace eng::stage_json {

// Coordinates of a stage lie within +-kMaxCoordinate on every axis [Units: m].
inline constexpr float kMaxCoordinate = 500.0f;
// Sizes of boxes and shapes lie in (0, kMaxSize] on every axis [Units: m].
inline constexpr float kMinSize = 0.001f;
inline constexpr float kMaxSize = 200.0f;

// Field `key` as [x, y, z] with each element in [min, max]. A missing required field, a
// wrong length or a bad element is recorded; the result is then `fallback`.
glm::vec3 requireVec3(JsonReader& r, std::string_view key, float min, float max);
glm::vec3 optionalVec3(JsonReader& r, std::string_view key, const glm::vec3& fallback, float min,
                       float max);
// The value the reader stands on as [x, y, z].
glm::vec3 asVec3(JsonReader& r, float min, float max);
// Field `key` as [r, g, b] or [r, g, b, a], each in [0, 1]; alpha defaults to 1.
glm::vec4 optionalColor(JsonReader& r, std::string_view key, const glm::vec4& fallback);
// Field `key` as a yaw in degrees, [-360, 360].
float optionalYaw(JsonReader& r, std::string_view key);
// Field `key` as a primitive kind name ("Box", "Capsule", ...).
PrimitiveKind optionalPrimitive(JsonReader& r, std::string_view key, PrimitiveKind fallback);

}  // namespace eng::stage_json
