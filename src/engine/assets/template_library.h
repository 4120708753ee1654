#pragma once
// Object templates: `<content>/templates/<name>.json`, the defaults a stage's placed
// objects start from. A template names its kind, the physics layer and tag of the object,
// how it looks, and default values of the kind's fields:
//
//   {"kind": "Door", "layer": "Obstacle",
//    "visual": {"primitive": "Box", "size": [1.6, 2.6, 0.2], "color": [0.5, 0.3, 0.2]},
//    "collider": {"shape": "Box", "trigger": false},
//    "fields": {"id": "A"}}
//
// A collider without a size takes the object's footprint (its own "size", else the
// visual's). Every part but "kind" is optional.
//
// Names follow the data asset rule (1 to 64 of [A-Za-z0-9_-]) and are checked before any
// file is opened. A template's fields are checked against its kind together with each
// object that uses it, so a fault in a template is reported at the template's file.
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_error.h"
#include "engine/assets/stage_description.h"

namespace eng {

class StageKinds;

struct ObjectTemplate {
  std::string name;
  std::string file;
  std::string kind;
  std::string layer = "Default";
  std::string tag = "Untagged";
  StageVisual visual;
  StageCollider collider;
  bool colliderSized = false;  // the collider gave its own size
  nlohmann::json fields = nlohmann::json::object();
};

class TemplateLibrary {
 public:
  // Templates are read from `contentDir`/templates/ and their kinds looked up in `kinds`
  // (which must outlive the library).
  TemplateLibrary(std::filesystem::path contentDir, const StageKinds& kinds);

  // The template `name`, read and checked on first success and cached until clear().
  AssetResult<const ObjectTemplate*> get(std::string_view name);
  // Checks template `name` on its own, as the content checker does: its structure and
  // every field value it sets (fields its kind requires may be left to the objects).
  AssetErrors check(std::string_view name);
  // Names of every template file in the folder, sorted.
  std::vector<std::string> names() const;

  std::filesystem::path pathOf(std::string_view name) const;
  void clear() { cache_.clear(); }

 private:
  AssetResult<ObjectTemplate> read(std::string_view name);

  std::filesystem::path content_;
  const StageKinds* kinds_;
  std::map<std::string, ObjectTemplate, std::less<>> cache_;
};

}  // namespace eng
