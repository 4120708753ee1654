#pragma once
// Reads one stage document into a StageDescription, checking everything a file can get
// wrong: the document's shape, every number's range, template names, object kinds and
// each kind's fields, how many of a kind a stage holds. A stage with any fault is
// refused whole; every fault comes back with its file and JSON pointer.
//
// A stage file:
//   {"name": "Level_01_O",                          optional, must equal the file stem
//    "geometry": [                                   at least one floor
//      {"type": "floor", "position": [10, -0.1, 7], "size": [20, 0.2, 14]},
//      {"type": "wall",  "position": [10, 1.5, 0], "size": [20, 3, 0.3], "yaw": 0,
//       "color": [0.8, 0.8, 0.8], "texture": "bricks", "name": "NorthWall"}],
//    "objects": [
//      {"template": "guard", "name": "Guard_A", "position": [4, 0, 6], "yaw": 90,
//       "size": [0.8, 1.8, 0.8], "kind": "Guard", "fields": {"weapon": "Knife"}}]}
// Geometry boxes are placed by their centre; objects by their origin at floor level.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/asset_error.h"
#include "engine/assets/stage_description.h"

namespace eng {

class StageKinds;
class TemplateLibrary;

// Most geometry boxes and objects one stage may hold.
inline constexpr int kMaxStageGeometry = 4000;
inline constexpr int kMaxStageObjects = 1000;

// Reads `doc`, the stage `name` from `file`. Templates come from `templates`, kinds and
// their checks from `kinds`.
AssetResult<StageDescription> readStage(const nlohmann::json& doc, const std::string& file,
                                        const std::string& name, TemplateLibrary& templates,
                                        const StageKinds& kinds);

}  // namespace eng
