/*
 * Walks a stage's JSON once and turns it into a StageDescription, filling gaps from geometry
 * defaults and object templates. Each object is read for its own entries first, then joined with
 * its template, and the merged fields go to the kind's own check. Faults gather in two lists, the
 * JsonReader's for the walk and Reader::extra for templates, merged fields and counts. Reading
 * continues past a fault so that one run reports as many as it can, and readStage() hands out the
 * description only when both lists are empty.
 */
#include "engine/assets/stage_reader.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/assets/data_assets.h"
#include "engine/assets/json_reader.h"
#include "engine/assets/stage_json.h"
#include "engine/assets/stage_kinds.h"
#include "engine/assets/template_library.h"
#include "engine/nav/nav_mesh.h"
#include "engine/render/texture_gen.h"

namespace eng {

namespace {

using stage_json::kMaxCoordinate;
using stage_json::kMaxSize;
using stage_json::kMinSize;

// What a box receives when its file entry leaves out the name, colour or texture.
struct GeometryDefaults {
  StageGeometryType type;
  const char* name;
  glm::vec4 color;
  const char* texture;
};
// Also the list of type names a file may use: a type without a row here is refused when read.
constexpr GeometryDefaults kGeometryTypes[] = {
    {StageGeometryType::Floor, "floor", {0.55f, 0.56f, 0.6f, 1.0f}, "tiles"},
    {StageGeometryType::Wall, "wall", {0.78f, 0.74f, 0.68f, 1.0f}, "bricks"},
    {StageGeometryType::Prop, "prop", {0.56f, 0.42f, 0.3f, 1.0f}, ""},
};

const GeometryDefaults& defaultsOf(StageGeometryType type) {
  for (const auto& d : kGeometryTypes) {
    if (d.type == type) return d;
  }
  return kGeometryTypes[0];
}

std::string capitalised(const char* s) {
  std::string out = s;
  // Only a first letter from a to z changes, so "wall" becomes "Wall", ready for names such as
  // "Wall_3".
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z')
    out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

// First segment of a JSON pointer, unescaped ("/patrol/2" -> "patrol").
std::string firstKey(const std::string& pointer) {
  // A pointer to the whole value has no first key. The empty result makes checkFields() file such
  // a fault under the object, not the template.
  if (pointer.size() < 2 || pointer[0] != '/') return {};
  const std::size_t end = pointer.find('/', 1);
  std::string raw = pointer.substr(1, end == std::string::npos ? std::string::npos : end - 1);
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '~' && i + 1 < raw.size()) {
      // JSON pointers write "/" as "~1" and "~" as "~0", so "a~1b" stands for the key "a/b". The
      // second character is consumed with the first.
      out += raw[i + 1] == '1' ? '/' : '~';
      ++i;
    } else {
      out += raw[i];
    }
  }
  return out;
}

// Reads one stage. The sets of names and of faults already reported cover a single file, so a new
// Reader is needed for each.
class Reader {
 public:
  Reader(const std::string& file, const std::string& name, TemplateLibrary& templates,
         const StageKinds& kinds)
      : file_(file), name_(name), templates_(templates), kinds_(kinds) {}

  StageDescription read(JsonReader& r) {
    StageDescription s;
    s.name = name_;
    s.file = file_;
    if (r.has("name")) {
      const std::string declared = r.requireString("name");
      // The name is optional but must match the file stem. Testing ok() avoids a mismatch report
      // on top of a name that could not be read.
      if (r.ok() && declared != name_) {
        r.failField("name", "the stage is named \"" + declared + "\" but its file is \"" + name_ +
                                ".json\"");
      }
    }
    const std::size_t geometryCount = r.array("geometry", [&](JsonReader& g) {
      // The size before the push is the index of the box being read, which goes into its made
      // name.
      s.geometry.push_back(readGeometry(g, s.geometry.size()));
    });
    if (geometryCount > static_cast<std::size_t>(kMaxStageGeometry)) {
      r.failField("geometry", "more than " + std::to_string(kMaxStageGeometry) + " boxes");
    }
    bool hasFloor = false;
    for (const auto& g : s.geometry) hasFloor = hasFloor || g.type == StageGeometryType::Floor;
    const nlohmann::json& doc = r.value();
    // A missing or mistyped "geometry" is already reported by the array read, so the floor rule
    // speaks only for a real array, an empty one included.
    if (doc.is_object() && doc.contains("geometry") && doc.at("geometry").is_array() && !hasFloor) {
      r.failField("geometry", "a stage needs at least one floor");
    }
    const std::size_t objectCount = r.optionalArray("objects", [&](JsonReader& o) {
      // Objects with faults are pushed too; dropping one would shift the index of those after it,
      // and with it every reported path.
      StageObject obj = readObject(o, static_cast<int>(s.objects.size()));
      s.objects.push_back(std::move(obj));
    });
    if (objectCount > static_cast<std::size_t>(kMaxStageObjects)) {
      r.failField("objects", "more than " + std::to_string(kMaxStageObjects) + " objects");
    }
    // Has to follow the reads above, because fields not yet read count as unknown.
    r.rejectUnknownFields();
    checkCounts(s);
    return s;
  }

  AssetErrors extra;  // faults found outside the reader's walk (templates, merged fields)

 private:
  StageGeometry readGeometry(JsonReader& g, std::size_t index) {
    StageGeometry out;
    std::vector<std::string_view> typeNames;
    for (const auto& d : kGeometryTypes) typeNames.push_back(d.name);
    const std::string type = g.requireEnum("type", JsonReader::Choices(typeNames));
    for (const auto& d : kGeometryTypes) {
      // A type that matches no row leaves the default, Floor. The entry then counts as a floor
      // above, so a mistyped type does not also raise the missing floor fault.
      if (type == d.name) out.type = d.type;
    }
    const GeometryDefaults& defaults = defaultsOf(out.type);
    out.name = g.optionalString("name", capitalised(defaults.name) + "_" + std::to_string(index));
    if (out.name.empty()) g.failField("name", "a name must not be empty");
    out.center = stage_json::requireVec3(g, "position", -kMaxCoordinate, kMaxCoordinate);
    out.size = stage_json::requireVec3(g, "size", kMinSize, kMaxSize);
    out.yaw = stage_json::optionalYaw(g, "yaw");
    out.color = stage_json::optionalColor(g, "color", defaults.color);
    out.texture = g.optionalString("texture", defaults.texture);
    // An explicit empty texture is allowed and gives flat colour, for instance to take the bricks
    // off a wall.
    if (!out.texture.empty()) {
      const auto& names = generatedTextureNames();
      if (std::find(names.begin(), names.end(), out.texture) == names.end()) {
        g.failField("texture", "unknown texture \"" + out.texture + "\"");
      }
    }
    g.rejectUnknownFields();
    return out;
  }

  StageObject readObject(JsonReader& o, int index) {
    StageObject out;
    out.index = index;
    out.templateName = o.requireString("template");
    const bool hasKind = o.has("kind");
    const std::string kind = hasKind ? o.requireString("kind") : std::string();
    out.position = stage_json::requireVec3(o, "position", -kMaxCoordinate, kMaxCoordinate);
    out.yaw = stage_json::optionalYaw(o, "yaw");
    const bool hasSize = o.has("size");
    const glm::vec3 size = stage_json::optionalVec3(o, "size", glm::vec3(0.0f), kMinSize, kMaxSize);
    nlohmann::json own = nlohmann::json::object();
    // Only copied here; these values can be judged once the template's defaults are merged in.
    o.optionalObject("fields", [&](JsonReader& f) { own = f.value(); });
    const bool hasName = o.has("name");
    out.name = o.optionalString("name", "");
    if (hasName && out.name.empty()) o.failField("name", "a name must not be empty");
    // Comes before the template lookup, so an object's own mistakes are reported even when its
    // template cannot be used.
    o.rejectUnknownFields();

    // From here on a return without a template leaves the kind empty, and checkCounts() skips such
    // objects.
    if (out.templateName.empty()) return out;
    const ObjectTemplate* t = templateOf(o, out.templateName);
    if (!t) return out;
    out.kind = t->kind;
    if (hasKind && kind != t->kind) {
      o.failField("kind", "the object says kind \"" + kind + "\" but its template \"" +
                              out.templateName + "\" makes a \"" + t->kind + "\"");
    }
    if (out.name.empty()) out.name = t->kind + "_" + std::to_string(index);
    // The first object with an authored name keeps it; each later one with the same name gets the
    // fault.
    if (hasName && !out.name.empty() && !names_.insert(out.name).second) {
      o.failField("name", "another object is already named \"" + out.name + "\"");
    }
    out.layer = t->layer;
    out.tag = t->tag;
    out.visual = t->visual;
    // The object's own size wins, then the template's visual size, then zero.
    out.size = hasSize ? size : (t->visual.present ? t->visual.size : glm::vec3(0.0f));
    if (hasSize && out.visual.present) out.visual.size = size;
    out.collider = t->collider;
    // A collider keeps the template's size only if the template gave one and the object gives
    // none. With a 1 x 2 x 1 visual and an unsized collider, the collider becomes 1 x 2 x 1; an
    // object size of 2 x 2 x 2 replaces footprint, visual and collider alike.
    if (out.collider.present && (hasSize || !t->colliderSized)) out.collider.size = out.size;
    if (out.collider.present &&
        (out.collider.size.x <= 0 || out.collider.size.y <= 0 || out.collider.size.z <= 0)) {
      o.failField("size", "the template \"" + t->name +
                              "\" gives a collider but no size: give the object a "
                              "\"size\" or the template's collider or visual one");
    }

    out.fields = t->fields;
    // The merge replaces whole top-level values: defaults {"speed": 2, "patrol": [1, 2]} with the
    // object's {"patrol": [5]} give speed 2 and patrol [5], not a joined list.
    for (auto it = own.begin(); it != own.end(); ++it) out.fields[it.key()] = it.value();
    checkFields(o, *t, own, out);
    return out;
  }

  const ObjectTemplate* templateOf(JsonReader& o, const std::string& name) {
    if (!DataAssets::isValidName(name)) {
      o.failField("template", "invalid template name \"" + name + "\"");
      return nullptr;
    }
    auto t = templates_.get(name);
    if (t) return *t;
    // Compares the reason's exact wording, so this text must stay equal to the one recorded for an
    // absent template file; otherwise a missing template is reported as broken.
    const bool missing = t.errors().size() == 1 && t.errors()[0].reason == "file not found";
    if (missing) {
      o.failField("template", "template \"" + name + "\" does not exist (" +
                                  templates_.pathOf(name).string() + ")");
    } else {
      o.failField("template", "template \"" + name + "\" is broken");
      // Each object using a broken template gets its own fault, but the template's faults are
      // listed once per stage.
      if (reportedTemplates_.insert(name).second) {
        extra.insert(extra.end(), t.errors().begin(), t.errors().end());
      }
    }
    return nullptr;
  }

  // Checks the merged fields with the kind's own check and files each fault where its
  // value came from: the object's fields, else the template's, else (a missing field)
  // the object's.
  void checkFields(JsonReader& o, const ObjectTemplate& t, const nlohmann::json& own,
                   const StageObject& obj) {
    const StageKind* kind = kinds_.find(obj.kind);
    if (!kind) return;  // the template reader reported it
    const std::string objectFields = o.path() + "/fields";
    if (!kind->checkFields) {
      if (!own.empty())
        extra.push_back({file_, objectFields, "kind \"" + obj.kind + "\" has no fields"});
      return;
    }
    // This reader starts at the merged fields, so its paths lack the object's part: "/patrol/2" on
    // object 3 has to become "/objects/3/fields/patrol/2".
    JsonReader reader(obj.fields, file_);
    kind->checkFields(reader);
    for (const AssetError& e : reader.errors()) {
      const std::string key = firstKey(e.jsonPath);
      // The template is to blame only if the key comes from it and the object did not override it.
      // A key found in neither, such as a missing required field, goes to the object.
      if (!key.empty() && !own.contains(key) && t.fields.contains(key)) {
        const std::string where = t.file + ":/fields" + e.jsonPath;
        // Ten objects from one template would repeat the same template fault ten times; the set
        // keeps the first.
        if (reportedTemplateFields_.insert(where).second) {
          extra.push_back({t.file, "/fields" + e.jsonPath, e.reason});
        }
        // The object is refused too: name it, so the stage's report says which one.
        extra.push_back(
            {file_, objectFields + e.jsonPath, "from template \"" + t.name + "\": " + e.reason});
      } else {
        extra.push_back({file_, objectFields + e.jsonPath, e.reason});
      }
    }
    if (kind->navObstacle && (obj.size.x <= 0 || obj.size.y <= 0 || obj.size.z <= 0)) {
      extra.push_back({file_, o.path() + "/size",
                       "a \"" + obj.kind +
                           "\" blocks the navigation mesh and needs a size: give the "
                           "object a \"size\" or its template a visual"});
    }
  }

  void checkCounts(const StageDescription& s) {
    std::map<std::string, std::vector<int>> byKind;
    int obstacles = 0;
    for (const auto& o : s.objects) {
      if (o.kind.empty()) continue;
      byKind[o.kind].push_back(o.index);
      const StageKind* k = kinds_.find(o.kind);
      // Equality, not "greater than", makes this fire once, at the first obstacle past the limit.
      // The increment comes last in the condition, so other kinds are not counted.
      if (k && k->navObstacle && ++obstacles == NavMesh::kMaxObstacles + 1) {
        extra.push_back({file_, StageDescription::objectPath(o.index),
                         "more than " + std::to_string(NavMesh::kMaxObstacles) +
                             " doors and barriers in one stage"});
      }
    }
    // Goes through the registered kinds, not those found, so that a required kind with no objects
    // at all is noticed.
    for (const std::string& name : kinds_.names()) {
      const StageKind& k = *kinds_.find(name);
      const auto it = byKind.find(name);
      const int count = it == byKind.end() ? 0 : static_cast<int>(it->second.size());
      if (count < k.minCount) {
        extra.push_back({file_, "/objects",
                         "a stage needs at least " + std::to_string(k.minCount) + " \"" + name +
                             "\" (found " + std::to_string(count) + ")"});
      }
      if (count > k.maxCount) {
        // Indexes are in file order, so the entry at maxCount is the first object too many: with a
        // maximum of 1 and objects 2, 5 and 7, the fault points at object 5.
        extra.push_back(
            {file_, StageDescription::objectPath(it->second[k.maxCount]),
             "a stage holds at most " + std::to_string(k.maxCount) + " \"" + name + "\""});
      }
    }
  }

  // References to readStage()'s arguments, so a Reader must not outlive that call.
  const std::string& file_;
  const std::string& name_;
  TemplateLibrary& templates_;
  const StageKinds& kinds_;
  std::set<std::string> names_;
  std::set<std::string> reportedTemplates_;
  std::set<std::string> reportedTemplateFields_;
};

}  // namespace

AssetResult<StageDescription> readStage(const nlohmann::json& doc, const std::string& file,
                                        const std::string& name, TemplateLibrary& templates,
                                        const StageKinds& kinds) {
  JsonReader r(doc, file);
  Reader reader(file, name, templates, kinds);
  StageDescription s = reader.read(r);
  if (r.ok() && reader.extra.empty()) return s;
  // Faults from the walk come first, then the extra ones, so the report as a whole is not in file
  // order.
  AssetErrors all = r.errors();
  all.insert(all.end(), reader.extra.begin(), reader.extra.end());
  return all;
}

}  // namespace eng
