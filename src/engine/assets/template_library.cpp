/*
 * Turns template files into ObjectTemplate values. read() does the work: it checks the name, loads
 * the JSON and walks it with a JsonReader that gathers the faults. get() puts a cache in front of
 * read(), while check() reads the file afresh on each call and then runs the kind's field checks,
 * which read() leaves out. A failed read is not cached, so a corrected file is picked up by the
 * next get().
 */
#include "engine/assets/template_library.h"

#include <algorithm>

#include "engine/assets/data_assets.h"
#include "engine/assets/json_file.h"
#include "engine/assets/json_reader.h"
#include "engine/assets/stage_json.h"
#include "engine/assets/stage_kinds.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// JsonReader's wording for an absent required field; a template may leave those to
// the objects that use it.
constexpr std::string_view kMissingField = "required field is missing";

}  // namespace

TemplateLibrary::TemplateLibrary(fs::path contentDir, const StageKinds& kinds)
    : content_(std::move(contentDir)), kinds_(&kinds) {}

fs::path TemplateLibrary::pathOf(std::string_view name) const {
  return content_ / "templates" / (std::string(name) + ".json");
}

std::vector<std::string> TemplateLibrary::names() const {
  std::vector<std::string> out;
  std::error_code ec;
  fs::directory_iterator it(content_ / "templates", ec);
  // A missing or unreadable folder counts as one without templates.
  if (ec) return out;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code statEc;
    if (it->path().extension() != ".json" || !it->is_regular_file(statEc)) continue;
    const std::string stem = it->path().stem().string();
    // A file whose stem breaks the name rule is left out, because read() would refuse it anyway.
    if (DataAssets::isValidName(stem)) out.push_back(stem);
  }
  std::sort(out.begin(), out.end());
  return out;
}

AssetResult<ObjectTemplate> TemplateLibrary::read(std::string_view name) {
  // The name is about to become part of a path, where a separator or dots could lead out of the
  // templates folder.
  if (!DataAssets::isValidName(name)) {
    return AssetError{std::string(name), "",
                      "invalid template name: use 1 to 64 letters, digits, '_' or '-'"};
  }
  const fs::path path = pathOf(name);
  auto doc = loadJsonFile(path);
  if (!doc) return doc.errors();
  return readDocument(*doc, path.string(), [&](JsonReader& r) {
    ObjectTemplate t;
    t.name = std::string(name);
    t.file = path.string();
    t.kind = r.requireString("kind");
    // With a fault already recorded, such as a missing kind, the lookup is skipped so that it does
    // not add a second, misleading one.
    if (r.ok() && !kinds_->find(t.kind))
      r.failField("kind", "unknown object kind \"" + t.kind + "\"");
    t.layer = r.optionalString("layer", "Default");
    if (kinds_->layers().find(t.layer) < 0)
      r.failField("layer", "unknown layer \"" + t.layer + "\"");
    t.tag = r.optionalString("tag", "Untagged");
    if (t.tag.empty()) r.failField("tag", "a tag must not be empty");
    r.optionalObject("visual", [&](JsonReader& v) {
      t.visual.present = true;
      t.visual.primitive = stage_json::optionalPrimitive(v, "primitive", PrimitiveKind::Box);
      t.visual.size =
          stage_json::requireVec3(v, "size", stage_json::kMinSize, stage_json::kMaxSize);
      t.visual.color = stage_json::optionalColor(v, "color", glm::vec4(1.0f));
      v.rejectUnknownFields();
    });
    r.optionalObject("collider", [&](JsonReader& c) {
      t.collider.present = true;
      const std::string shape = c.optionalEnum("shape", "Box", {"Box", "Sphere", "Capsule"});
      t.collider.shape = shape == "Sphere"    ? StageColliderShape::Sphere
                         : shape == "Capsule" ? StageColliderShape::Capsule
                                              : StageColliderShape::Box;
      t.colliderSized = c.has("size");
      t.collider.size = stage_json::optionalVec3(c, "size", glm::vec3(0.0f), stage_json::kMinSize,
                                                 stage_json::kMaxSize);
      t.collider.trigger = c.optionalBool("trigger", false);
      c.rejectUnknownFields();
    });
    // Kept as raw JSON: only the kind knows which fields it takes, so nothing is checked here.
    r.optionalObject("fields", [&](JsonReader& f) { t.fields = f.value(); });
    r.rejectUnknownFields();
    return t;
  });
}

AssetResult<const ObjectTemplate*> TemplateLibrary::get(std::string_view name) {
  if (auto it = cache_.find(name); it != cache_.end()) return &it->second;
  auto t = read(name);
  if (!t) return t.errors();
  // Map nodes stay where they are when others are added, so the returned pointer lasts until
  // clear().
  return &cache_.emplace(std::string(name), std::move(t).value()).first->second;
}

AssetErrors TemplateLibrary::check(std::string_view name) {
  auto t = read(name);
  if (!t) return t.errors();
  const StageKind* kind = kinds_->find(t->kind);
  if (!kind || !kind->checkFields) {
    if (!t->fields.empty()) {
      return {AssetError{t->file, "/fields", "kind \"" + t->kind + "\" has no fields"}};
    }
    return {};
  }
  // This reader starts at the fields object, so its pointers lack the outer part: "/id" becomes
  // "/fields/id" below.
  JsonReader reader(t->fields, t->file);
  kind->checkFields(reader);
  AssetErrors out;
  for (const AssetError& e : reader.errors()) {
    // Faults are told apart by their text, so kMissingField must match JsonReader's wording
    // exactly.
    if (e.reason == kMissingField) continue;
    out.push_back({e.file, "/fields" + e.jsonPath, e.reason});
  }
  return out;
}

}  // namespace eng
