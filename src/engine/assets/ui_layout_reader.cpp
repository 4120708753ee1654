/*
 * Reads a UI layout document into a tree of UiElement values. readUiLayout starts readElement at
 * the root, which reads the kind first, then runs the placement, image, text and group readers
 * that kind calls for, and recurses into the children. Faults collect in the JsonReader while
 * reading goes on with fallback values, so the helpers compare error counts to tell a fresh fault
 * from an earlier one. Placement has to come before image and text, whose defaults for a button
 * depend on its size.
 */
#include "engine/assets/ui_layout_reader.h"

#include <algorithm>
#include <set>

#include "engine/assets/json_reader.h"
#include "engine/assets/stage_json.h"
#include "engine/render/texture_gen.h"

namespace eng {
namespace {

// A named pair of anchor corners as fractions of the parent, x from left to right and y from
// bottom to top. Equal corners pin the element to a point; "stretch" is the one entry whose
// corners differ.
struct Anchor {
  std::string_view name;
  glm::vec2 min, max;
};

const std::vector<Anchor>& anchors() {
  static const std::vector<Anchor> list = {
      {"bottom-left", {0, 0}, {0, 0}},        {"bottom", {0.5f, 0}, {0.5f, 0}},
      {"bottom-right", {1, 0}, {1, 0}},       {"left", {0, 0.5f}, {0, 0.5f}},
      {"center", {0.5f, 0.5f}, {0.5f, 0.5f}}, {"right", {1, 0.5f}, {1, 0.5f}},
      {"top-left", {0, 1}, {0, 1}},           {"top", {0.5f, 1}, {0.5f, 1}},
      {"top-right", {1, 1}, {1, 1}},          {"stretch", {0, 0}, {1, 1}},
  };
  return list;
}

std::string joined(const std::vector<std::string_view>& names) {
  std::string out;
  for (std::string_view n : names) out += (out.empty() ? "" : ", ") + std::string(n);
  return out;
}

// Field `key` as [x, y], each in [min, max]; `fallback` when absent or faulty.
glm::vec2 vec2(JsonReader& r, std::string_view key, bool required, glm::vec2 fallback, float min,
               float max) {
  if (!required && !r.has(key)) return fallback;
  std::vector<float> v;
  // The count before the call shows whether this field added faults. If an entry was itself bad,
  // the length complaint below is skipped; [1, 2, 3] holds good numbers and is reported as "found
  // 3".
  const std::size_t before = r.errors().size();
  const std::size_t n =
      r.array(key, [&](JsonReader& item) { v.push_back(item.asFloat(min, max)); });
  if (r.errors().size() != before) return fallback;
  if (n != 2) {
    r.failField(key, "expected 2 numbers, found " + std::to_string(n));
    return fallback;
  }
  return {v[0], v[1]};
}

// A field naming one of `names`; an unknown one is recorded as "unknown <what>".
std::string named(JsonReader& r, std::string_view key, bool required, std::string_view fallback,
                  const std::vector<std::string_view>& names, const char* what) {
  if (!r.has(key)) {
    // Called only for the check it makes; the result is dropped and the fallback returned.
    if (required) r.requireString(key);
    return std::string(fallback);
  }
  const std::string value = r.requireString(key);
  // A value of the wrong type leaves here, so it is not also reported as an unknown name.
  if (!r.value().at(std::string(key)).is_string()) return std::string(fallback);
  if (std::find(names.begin(), names.end(), value) == names.end()) {
    r.failField(
        key, "unknown " + std::string(what) + " \"" + value + "\" (one of: " + joined(names) + ")");
    return std::string(fallback);
  }
  return value;
}

// Canvas and Screen have no placement of their own, so readElement never asks them for an anchor,
// position or size.
bool placed(UiElementKind k) { return k != UiElementKind::Canvas && k != UiElementKind::Screen; }
bool hasImage(UiElementKind k) {
  return k == UiElementKind::Panel || k == UiElementKind::Button || k == UiElementKind::Toggle;
}

// The anchor, pivot, position and size of an element; `from` gives what an absent field
// keeps (a landscape placement, `wide`, starts from the element's own and may scale it),
// `sizeDue` whether a size must be given when the anchor does not stretch.
Placement readPlace(JsonReader& r, const Placement& from, std::string_view fromAnchor, bool sizeDue,
                    bool wide) {
  std::vector<std::string_view> names;
  for (const Anchor& a : anchors()) names.push_back(a.name);
  Placement p = from;
  // Records which keys the file wrote, not whether their values were good: a block with "anchor"
  // and "size" gets kAnchors | kSize. The landscape reader relies on this to notice a block that
  // gives nothing.
  p.parts = (r.has("anchor") ? Placement::kAnchors : 0u) |
            (r.has("pivot") ? Placement::kPivot : 0u) |
            (r.has("position") ? Placement::kPosition : 0u) |
            (r.has("size") ? Placement::kSize : 0u) | (r.has("scale") ? Placement::kScale : 0u);
  const std::size_t before = r.errors().size();
  const std::string anchor = named(r, "anchor", false, fromAnchor, names, "anchor");
  const bool anchorKnown = r.errors().size() == before;
  // The search always finds an entry, so dereferencing it is sound: named() returns either a
  // listed name or `fromAnchor`, and both callers take that from the same table. A new caller must
  // do so too.
  const Anchor& a = *std::find_if(anchors().begin(), anchors().end(),
                                  [&](const Anchor& x) { return x.name == anchor; });
  p.anchorMin = a.min;
  p.anchorMax = a.max;
  const bool stretch = anchor == "stretch";
  p.pivot = vec2(r, "pivot", false, from.pivot, 0.0f, 1.0f);
  p.anchoredPosition =
      vec2(r, "position", false, from.anchoredPosition, -kMaxUiExtent, kMaxUiExtent);
  // A stretched element's size is what it adds to its parent's, so it may shrink.
  // With a faulty anchor nobody knows whether a size was due: that is not asked.
  p.sizeDelta = vec2(r, "size", sizeDue && !stretch && anchorKnown, from.sizeDelta,
                     stretch ? -kMaxUiExtent : 0.0f, kMaxUiExtent);
  if (wide) p.scale = vec2(r, "scale", false, from.scale, 0.05f, 20.0f);
  // A landscape placement that stretches without a size or position fills its parent.
  if (wide && stretch && r.has("anchor")) {
    if (!r.has("size")) p.sizeDelta = glm::vec2(0.0f);
    if (!r.has("position")) p.anchoredPosition = glm::vec2(0.0f);
    // The zeros count as given values. A landscape of just {"anchor": "stretch"} thus ends with
    // anchors, size and position all marked, instead of keeping, say, a 200 by 80 size that would
    // now be added to the parent's.
    p.parts |= Placement::kSize | Placement::kPosition;
  }
  return p;
}

// Finds the table name for a pair of corners, so a landscape block without an anchor can start
// from the element's own. Exact float comparison works because the corners were copied from this
// table.
std::string_view anchorName(glm::vec2 min, glm::vec2 max) {
  for (const Anchor& a : anchors()) {
    if (a.min == min && a.max == max) return a.name;
  }
  return "bottom-left";
}

void readPlacement(JsonReader& r, UiElement& e) {
  const Placement fresh{Placement::kAll, {0.0f, 0.0f}, {0.0f, 0.0f},
                        {0.5f, 0.5f},    {0.0f, 0.0f}, {0.0f, 0.0f}};
  // A Group may leave out its size; other placed kinds must give one unless they stretch. "scale"
  // is read only in the landscape block.
  const Placement own = readPlace(r, fresh, "bottom-left", e.kind != UiElementKind::Group, false);
  e.anchorMin = own.anchorMin;
  e.anchorMax = own.anchorMax;
  e.pivot = own.pivot;
  e.position = own.anchoredPosition;
  e.size = own.sizeDelta;
  e.rotation = r.optionalFloat("rotation", 0.0f, -360.0f, 360.0f);
  // A second place for a window wider than tall; what it leaves out stays as above.
  r.optionalObject("landscape", [&](JsonReader& l) {
    e.landscape = readPlace(l, own, anchorName(own.anchorMin, own.anchorMax), false, true);
    // An empty landscape block is a fault, since it would change nothing.
    if (e.landscape->parts == 0)
      l.fail("a landscape placement gives anchor, pivot, position, size or scale");
    l.rejectUnknownFields();
  });
}

void readImage(JsonReader& r, UiElement& e) {
  e.color = stage_json::optionalColor(r, "color", glm::vec4(1.0f));
  // Needs e.size, so readPlacement must have run: a button 40 high gets a corner of 10 unless the
  // file gives one.
  const float defaultCorner = e.kind == UiElementKind::Button ? e.size.y * 0.25f : 0.0f;
  e.cornerRadius = r.optionalFloat("corner", defaultCorner, 0.0f, kMaxUiExtent);
  e.sprite = named(r, "sprite", false, "", generatedTextureNames(), "texture");
  e.uvScale = vec2(r, "uvScale", false, {1.0f, 1.0f}, 0.001f, 1000.0f);
  const std::string fill =
      r.optionalEnum("fill", "none", {"none", "horizontal", "vertical", "radial"});
  e.fill = fill == "horizontal" ? FillMethod::Horizontal
           : fill == "vertical" ? FillMethod::Vertical
           : fill == "radial"   ? FillMethod::Radial360
                                : FillMethod::None;
  // Read and range-checked even when "fill" is "none".
  e.fillAmount = r.optionalFloat("fillAmount", 1.0f, 0.0f, 1.0f);
}

void readText(JsonReader& r, UiElement& e) {
  const bool button = e.kind == UiElementKind::Button;
  e.text = r.optionalString("text", "");
  // A text the player reads in their language is named by its key; "text" stays for
  // what reads the same in every language (digits, a count's placeholder).
  e.textKey = r.optionalString("textKey", "");
  // Tests for the presence of "text", not its content, so even an empty "text" beside a key is
  // refused.
  if (!e.textKey.empty() && r.has("text")) r.failField("textKey", "give either text or textKey");
  // A label must state its font size; a button derives one from its height, so 50 high gives 19.
  e.fontSize = button ? r.optionalFloat("fontSize", e.size.y * 0.38f, 1.0f, 1000.0f)
                      : r.requireFloat("fontSize", 1.0f, 1000.0f);
  // On a button "color" already belongs to the image, so its text has a separate field. A label
  // has no image and uses "color" for the text itself.
  if (button) e.textColor = stage_json::optionalColor(r, "textColor", glm::vec4(1.0f));
  if (!button) e.color = stage_json::optionalColor(r, "color", glm::vec4(1.0f));
  e.bold = r.optionalBool("bold", button);
  const std::string align = r.optionalEnum("align", "center", {"left", "center", "right"});
  e.align = align == "left"    ? TextAlign::Left
            : align == "right" ? TextAlign::Right
                               : TextAlign::Center;
}

void readGroup(JsonReader& r, UiElement& e) {
  // A Screen always carries a group; a Group element does only when the file writes at least one
  // of these three fields. The values below are filled in either way.
  e.hasGroup = e.kind == UiElementKind::Screen || r.has("alpha") || r.has("interactable") ||
               r.has("blocksClicks");
  e.alpha = r.optionalFloat("alpha", 1.0f, 0.0f, 1.0f);
  e.interactable = r.optionalBool("interactable", true);
  e.blocksClicks = r.optionalBool("blocksClicks", true);
}

// `stem` is the file's name for the root element, null below it.
UiElement readElement(JsonReader& r, int depth, const std::string* stem) {
  const bool root = stem != nullptr;
  UiElement e;
  const std::string kind = named(r, "kind", true, "", uiElementKindNames(), "element kind");
  // Leaves the children and remaining fields unread, so a bad kind gives one fault instead of a
  // string of misleading ones.
  if (kind.empty()) return e;  // nothing else can be read without the kind
  // The position in the name list becomes the enum value, so uiElementKindNames() must keep the
  // order of UiElementKind.
  e.kind = static_cast<UiElementKind>(
      std::find(uiElementKindNames().begin(), uiElementKindNames().end(), kind) -
      uiElementKindNames().begin());
  if (root) {
    e.name = r.optionalString("name", *stem);
    if (e.name != *stem && r.value().at("name").is_string()) {
      r.failField("name",
                  "the root's name \"" + e.name + "\" is not the file's name \"" + *stem + "\"");
    }
    // The file's name wins even after a mismatch was recorded.
    e.name = *stem;
  } else {
    e.name = r.requireString("name");
    // The type test keeps a missing or non-string name from getting a second fault on top of
    // requireString's.
    if (r.has("name") && r.value().at("name").is_string() &&
        (e.name.empty() || e.name.size() > kMaxUiNameBytes ||
         e.name.find('/') != std::string::npos)) {
      r.failField("name",
                  "a name is 1 to " + std::to_string(kMaxUiNameBytes) + " bytes without \"/\"");
    }
  }
  if (e.kind == UiElementKind::Canvas && !root) {
    r.failField("kind", "a canvas can only be the root of a file");
  }
  e.active = r.optionalBool("active", true);
  if (placed(e.kind)) readPlacement(r, e);
  if (hasImage(e.kind)) readImage(r, e);
  if (e.kind == UiElementKind::Label || e.kind == UiElementKind::Button) readText(r, e);
  if (e.kind == UiElementKind::Screen || e.kind == UiElementKind::Group) readGroup(r, e);
  if (e.kind == UiElementKind::Canvas) e.sortOrder = r.optionalInt("sortOrder", 0, -1000, 1000);
  // Buttons and toggles take clicks by default; panels and labels only when the file says so.
  if (hasImage(e.kind) || e.kind == UiElementKind::Label) {
    e.takesClicks = r.optionalBool(
        "takesClicks", e.kind == UiElementKind::Button || e.kind == UiElementKind::Toggle);
  }
  if (e.kind == UiElementKind::Button) e.action = r.optionalString("onClick", "");
  if (e.kind == UiElementKind::Toggle) e.checkmark = r.optionalString("checkmark", "");

  // Names must differ only among siblings, so each call has its own set and two parents may each
  // hold a child "Icon".
  std::set<std::string> seen;
  std::size_t index = 0;
  r.optionalArray("children", [&](JsonReader& c) {
    const std::size_t i = index++;
    // The root is depth 0, so elements down to depth kMaxUiDepth are read and their children
    // refused. Only the first child reports it, and returning before the recursive call bounds the
    // recursion.
    if (depth >= kMaxUiDepth) {
      if (i == 0) c.fail("children nest at most " + std::to_string(kMaxUiDepth) + " deep");
      return;
    }
    UiElement child = readElement(c, depth + 1, nullptr);
    // An empty name is skipped here because it was already reported when the child was read.
    if (!child.name.empty() && !seen.insert(child.name).second) {
      c.failField("name", "duplicate name \"" + child.name + "\" among its siblings");
    }
    e.children.push_back(std::move(child));
  });
  // Has to follow the children, as it searches them. Only direct children count, not deeper ones.
  if (!e.checkmark.empty() &&
      std::none_of(e.children.begin(), e.children.end(),
                   [&](const UiElement& c) { return c.name == e.checkmark; })) {
    r.failField("checkmark", "no child is named \"" + e.checkmark + "\"");
  }
  // Comes last, after every field this kind understands has been asked for.
  r.rejectUnknownFields();
  return e;
}

}  // namespace

// Built from the table the reader itself uses, so the published names cannot drift from the
// accepted ones.
const std::vector<std::string_view>& uiAnchorNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const Anchor& a : anchors()) out.push_back(a.name);
    return out;
  }();
  return names;
}

AssetResult<UiElement> readUiLayout(const nlohmann::json& doc, const std::string& file,
                                    const std::string& name) {
  // Passing the address of `name` is what marks this element as the root.
  return readDocument(doc, file, [&](JsonReader& r) { return readElement(r, 0, &name); });
}

}  // namespace eng
