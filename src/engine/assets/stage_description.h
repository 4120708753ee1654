#pragma once
// A stage as its file describes it, after validation: static geometry and placed
// objects. Plain values: reading a stage touches no World, so the content checker and
// the scene loader share one reader.
//
// Units are metres and degrees, +y up; yaw turns about +y (0 faces +Z, 90 faces +X).
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/render/primitive_mesh.h"

namespace eng {

struct NavBuildInput;

// How a piece of static geometry takes part in the stage.
enum class StageGeometryType {
  Floor,  // walkable ground, layer "Default"
  Wall,   // blocks movement and sight, layer "Obstacle"
  Prop,   // blocks like a wall (crates, tables), layer "Obstacle"
};

// Name as stage files write it ("floor", "wall", "prop").
const char* stageGeometryTypeName(StageGeometryType type);

// One box of static geometry.
struct StageGeometry {
  StageGeometryType type = StageGeometryType::Floor;
  std::string name;        // authored, or made from the type and index ("Wall_3")
  glm::vec3 center{0.0f};  // box centre [Units: m]
  glm::vec3 size{1.0f};    // full extents [Limits: > 0] [Units: m]
  float yaw = 0.0f;        // [Units: deg]
  glm::vec4 color{1.0f};   // RGBA 0..1
  std::string texture;     // generated texture name; empty for flat colour
};

// How a placed object looks: one primitive standing on the object's origin.
struct StageVisual {
  bool present = false;
  PrimitiveKind primitive = PrimitiveKind::Box;
  glm::vec3 size{1.0f};   // full extents of the drawn shape [Units: m]
  glm::vec4 color{1.0f};  // RGBA 0..1
};

// The collision shape of a placed object, standing on the object's origin.
enum class StageColliderShape { Box, Sphere, Capsule };

struct StageCollider {
  bool present = false;
  StageColliderShape shape = StageColliderShape::Box;
  // Full extents; a sphere's radius and a capsule's radius are half of x, a capsule's
  // height is y [Units: m].
  glm::vec3 size{0.0f};
  bool trigger = false;  // reports entries and lets bodies pass (pickups, the exit lift)
};

// One placed object: what it is (kind), where it stands and its kind's fields.
struct StageObject {
  int index = 0;             // position in the file's "objects" array
  std::string kind;          // one of the kinds the game registered
  std::string templateName;  // the template it was made from
  std::string name;          // authored, or the kind and index ("Guard_4")
  glm::vec3 position{0.0f};  // the object's origin, at its feet [Units: m]
  float yaw = 0.0f;          // [Units: deg]
  // Footprint of the object as a box standing on its origin: the object's own "size",
  // else its template's visual size; zero when neither gives one [Units: m].
  glm::vec3 size{0.0f};
  std::string layer = "Default";  // physics layer name
  std::string tag = "Untagged";
  StageVisual visual;
  StageCollider collider;
  nlohmann::json fields = nlohmann::json::object();  // template defaults, then the object's own
};

struct StageDescription {
  std::string name;  // the stage (file stem)
  std::string file;  // the file it was read from
  std::vector<StageGeometry> geometry;
  std::vector<StageObject> objects;

  // JSON pointer of object `index` in the file ("/objects/3").
  static std::string objectPath(int index);
  // Objects of `kind`, in file order.
  std::vector<const StageObject*> objectsOf(const std::string& kind) const;
};

}  // namespace eng
