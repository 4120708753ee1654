#pragma once
// StageEntity: what a stage file said about one placed object. The game's components
// read their settings from here, so an object's kind and fields reach them unchanged
// whether or not a component for its kind exists yet.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/component.h"

namespace eng {

class StageEntity : public Component {
 public:
  std::string kind;          // the kind the game registered ("Guard", "Door", ...)
  std::string templateName;  // the template the object was made from
  int index = 0;             // position in the stage file's "objects" array
  nlohmann::json fields = nlohmann::json::object();  // checked by the kind's field check

  std::string typeName() const override { return "StageEntity"; }
};

}  // namespace eng
