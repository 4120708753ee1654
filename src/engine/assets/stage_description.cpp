/*
 * Gives the rest of the engine the file's own spelling of geometry types and object paths, and
 * filters placed objects by kind.
 */
#include "engine/assets/stage_description.h"

namespace eng {

const char* stageGeometryTypeName(StageGeometryType type) {
  switch (type) {
    case StageGeometryType::Floor:
      return "floor";
    case StageGeometryType::Wall:
      return "wall";
    case StageGeometryType::Prop:
      return "prop";
  }
  return "floor";
}

std::string StageDescription::objectPath(int index) { return "/objects/" + std::to_string(index); }

// The pointers refer into `objects`: growing that vector or destroying the description can leave
// them dangling.
std::vector<const StageObject*> StageDescription::objectsOf(const std::string& kind) const {
  std::vector<const StageObject*> out;
  for (const auto& o : objects) {
    if (o.kind == kind) out.push_back(&o);
  }
  return out;
}

}  // namespace eng
