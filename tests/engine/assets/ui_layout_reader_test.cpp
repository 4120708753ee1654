// Layout files: a sound file reads into the element tree with each kind's defaults, and
// every fault a file can hold comes back with the file, its JSON pointer and a reason.
#include "engine/assets/ui_layout_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/json_file.h"

namespace eng {
namespace {

// The path built here, ui/Menu.json by default, is the one the fault table looks for in the
// errors, and name is what the reader holds the root's own name against. Text that does not parse
// comes back as errors through the same result type, so a mistyped literal fails its test with a
// reason.
AssetResult<UiElement> read(const std::string& text, const std::string& name = "Menu") {
  auto doc = parseJson(text, "ui/" + name + ".json");
  if (!doc) return doc.errors();
  return readUiLayout(*doc, "ui/" + name + ".json", name);
}

TEST(UiLayoutReaderTest, ASoundFileGivesTheTreeWithEachKindsDefaults) {
  // The root and the children leave out various optional fields, so the checks below can tell a
  // default from a value that was read. They pick the children by index, 0 to 4 in this order, so
  // a new element belongs at the end.
  auto r = read(R"({"kind": "screen", "children": [
    {"kind": "button", "name": "Btn_Start", "text": "Go", "position": [540, 460],
     "size": [640, 200], "color": [0.9, 0.5, 0.1], "onClick": "onGame"},
    {"kind": "panel", "name": "Bar", "anchor": "top-right", "pivot": [1, 1],
     "position": [-10, -20], "size": [300, 40], "fill": "horizontal", "fillAmount": 0.5,
     "sprite": "stripes", "uvScale": [2, 3], "rotation": 45},
    {"kind": "label", "name": "Title", "text": "Hi", "size": [100, 50], "fontSize": 60,
     "color": [1, 0, 0, 0.5], "align": "left"},
    {"kind": "toggle", "name": "Gear", "size": [100, 100], "checkmark": "Off", "active": false,
     "children": [{"kind": "panel", "name": "Off", "size": [10, 10]}]},
    {"kind": "group", "name": "Strip", "anchor": "stretch", "alpha": 0, "interactable": false}]})");
  // This check and the one on the child count have to stop the test: the lines after them
  // dereference the result and index into the children.
  ASSERT_TRUE(r.ok()) << r.errorText();
  const UiElement& root = *r;
  EXPECT_EQ(root.name, "Menu") << "the root takes the file's name";
  EXPECT_EQ(root.kind, UiElementKind::Screen);
  EXPECT_TRUE(root.hasGroup);
  ASSERT_EQ(root.children.size(), 5u);

  const UiElement& button = root.children[0];
  EXPECT_EQ(button.kind, UiElementKind::Button);
  EXPECT_EQ(button.anchorMin, glm::vec2(0.0f)) << "bottom-left is the default anchor";
  EXPECT_EQ(button.pivot, glm::vec2(0.5f));
  EXPECT_EQ(button.position, glm::vec2(540, 460));
  EXPECT_FLOAT_EQ(button.cornerRadius, 50.0f) << "a quarter of the height";
  // The file gives this button no fontSize, so it is derived from the height: 200 * 0.38 = 76. A
  // label gets no such fallback; the fault table expects a missing fontSize there to be an error.
  EXPECT_FLOAT_EQ(button.fontSize, 200 * 0.38f);
  EXPECT_TRUE(button.bold);
  EXPECT_TRUE(button.takesClicks);
  EXPECT_EQ(button.textColor, glm::vec4(1.0f));
  EXPECT_EQ(button.color, glm::vec4(0.9f, 0.5f, 0.1f, 1.0f)) << "alpha defaults to 1";
  EXPECT_EQ(button.action, "onGame");

  const UiElement& bar = root.children[1];
  // A corner anchor is a single point, so "top-right" sets both ends to (1, 1). Compare "stretch"
  // on the last child, where the minimum is (0, 0) and the maximum (1, 1).
  EXPECT_EQ(bar.anchorMin, glm::vec2(1.0f));
  EXPECT_EQ(bar.anchorMax, glm::vec2(1.0f));
  EXPECT_EQ(bar.pivot, glm::vec2(1.0f));
  EXPECT_EQ(bar.position, glm::vec2(-10, -20));
  EXPECT_EQ(bar.fill, FillMethod::Horizontal);
  EXPECT_FLOAT_EQ(bar.fillAmount, 0.5f);
  EXPECT_EQ(bar.sprite, "stripes");
  EXPECT_EQ(bar.uvScale, glm::vec2(2, 3));
  EXPECT_FLOAT_EQ(bar.rotation, 45.0f);
  EXPECT_FALSE(bar.takesClicks) << "a panel lets the pointer through unless told";
  EXPECT_FLOAT_EQ(bar.cornerRadius, 0.0f);

  const UiElement& label = root.children[2];
  EXPECT_EQ(label.color, glm::vec4(1, 0, 0, 0.5f));
  EXPECT_FALSE(label.bold);
  EXPECT_EQ(label.align, TextAlign::Left);

  const UiElement& gear = root.children[3];
  // The checkmark is kept as a name, and it has to match one of the toggle's own children, here
  // the panel "Off". The fault table covers a name that matches none.
  EXPECT_EQ(gear.checkmark, "Off");
  EXPECT_FALSE(gear.active);
  EXPECT_TRUE(gear.takesClicks);

  const UiElement& strip = root.children[4];
  EXPECT_EQ(strip.anchorMin, glm::vec2(0.0f));
  EXPECT_EQ(strip.anchorMax, glm::vec2(1.0f));
  EXPECT_TRUE(strip.hasGroup) << "a group with a group field gets a CanvasGroup";
  EXPECT_FLOAT_EQ(strip.alpha, 0.0f);
  EXPECT_FALSE(strip.interactable);
  // The file sets alpha and interactable but not this field, so giving some group fields leaves
  // the others at their defaults.
  EXPECT_TRUE(strip.blocksClicks);
}

TEST(UiLayoutReaderTest, EveryFaultIsReportedWithFileJsonPathAndReason) {
  struct Case {
    const char* what;
    std::string child;  // one element under a screen root, or a whole file when it starts "!"
    // The pointer is compared whole, while reasonPart only has to occur somewhere in the reason.
    // An empty pointer stands for the document's root.
    std::string jsonPath;
    std::string reasonPart;
  };
  // A row's element is the first child of the wrapping screen, hence the /children/0 paths. The
  // row for duplicate names holds two elements parted by a comma, and the fault belongs to the
  // second, /children/1.
  const Case cases[] = {
      {"unknown kind", R"({"kind": "buton", "name": "A"})", "/children/0/kind",
       "unknown element kind \"buton\""},
      {"no kind", R"({"name": "A"})", "/children/0/kind", "required field is missing"},
      {"no name", R"({"kind": "panel", "size": [1, 1]})", "/children/0/name",
       "required field is missing"},
      {"name with a slash", R"({"kind": "panel", "name": "A/B", "size": [1, 1]})",
       "/children/0/name", "without \"/\""},
      {"no size", R"({"kind": "panel", "name": "A"})", "/children/0/size",
       "required field is missing"},
      {"a label without a font size", R"({"kind": "label", "name": "A", "size": [1, 1]})",
       "/children/0/fontSize", "required field is missing"},
      {"position out of range", R"({"kind": "panel", "name": "A", "size": [1, 1],
        "position": [1e6, 0]})",
       "/children/0/position/0", "is outside"},
      {"a size of one number", R"({"kind": "panel", "name": "A", "size": [1]})", "/children/0/size",
       "expected 2 numbers, found 1"},
      {"a negative size", R"({"kind": "panel", "name": "A", "size": [-5, 1]})",
       "/children/0/size/0", "is outside"},
      {"a number as a string", R"({"kind": "label", "name": "A", "size": [1, 1],
        "fontSize": "big"})",
       "/children/0/fontSize", "expected a number"},
      {"colour above 1", R"({"kind": "panel", "name": "A", "size": [1, 1],
        "color": [1, 2, 0]})",
       "/children/0/color/1", "is outside [0, 1]"},
      {"colour of two numbers", R"({"kind": "panel", "name": "A", "size": [1, 1],
        "color": [1, 0]})",
       "/children/0/color", "expected 3 to 4 numbers, found 2"},
      {"unknown anchor", R"({"kind": "panel", "name": "A", "size": [1, 1],
        "anchor": "middle"})",
       "/children/0/anchor", "unknown anchor \"middle\""},
      {"unknown texture", R"({"kind": "panel", "name": "A", "size": [1, 1],
        "sprite": "marble"})",
       "/children/0/sprite", "unknown texture \"marble\""},
      {"unknown fill", R"({"kind": "panel", "name": "A", "size": [1, 1], "fill": "up"})",
       "/children/0/fill", "is not one of"},
      {"a field of another kind", R"({"kind": "panel", "name": "A", "size": [1, 1],
        "fontSize": 20})",
       "/children/0/fontSize", "unknown field"},
      {"a placed screen", R"({"kind": "screen", "name": "A", "position": [1, 1]})",
       "/children/0/position", "unknown field"},
      {"a nested canvas", R"({"kind": "canvas", "name": "A"})", "/children/0/kind",
       "a canvas can only be the root"},
      {"a checkmark that is no child", R"({"kind": "toggle", "name": "A", "size": [1, 1],
        "checkmark": "Off"})",
       "/children/0/checkmark", "no child is named \"Off\""},
      {"duplicate names", R"({"kind": "panel", "name": "A", "size": [1, 1]},
        {"kind": "label", "name": "A", "size": [1, 1], "fontSize": 10})",
       "/children/1/name", "duplicate name \"A\" among its siblings"},
      {"root named otherwise", R"(!{"kind": "screen", "name": "Other"})", "/name",
       "is not the file's name \"Menu\""},
      {"root not an object", R"(![1, 2])", "", "expected an object"},
  };
  for (const Case& c : cases) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. A row with the mark loses that one character and is read as a whole file; the others
    // are put inside a screen's children array.
    const std::string text = c.child.rfind("!", 0) == 0
                                 ? c.child.substr(1)
                                 : R"({"kind": "screen", "children": [)" + c.child + "]}";
    auto r = read(text);
    ASSERT_FALSE(r.ok()) << c.what;
    bool found = false;
    // One error matching in file, pointer and reason is enough. A row may raise further errors
    // without failing, so this loop does not show that a fault is reported only once.
    for (const AssetError& e : r.errors()) {
      found = found || (e.file == "ui/Menu.json" && e.jsonPath == c.jsonPath &&
                        e.reason.find(c.reasonPart) != std::string::npos);
    }
    EXPECT_TRUE(found) << c.what << ": wanted " << c.jsonPath << ": " << c.reasonPart << "\n"
                       << r.errorText();
  }
}

TEST(UiLayoutReaderTest, FaultsDeepInTheTreeAreAllReportedAtTheirOwnPaths) {
  auto r = read(R"({"kind": "screen", "children": [
    {"kind": "panel", "name": "A", "size": [1, 1], "children": [
      {"kind": "panel", "name": "B", "size": [1, 1], "color": [2, 0, 0]},
      {"kind": "thing", "name": "C"}]},
    {"kind": "label", "name": "D", "size": [1, 1], "fontSize": 0}]})");
  ASSERT_FALSE(r.ok());
  std::vector<std::string> paths;
  for (const AssetError& e : r.errors()) paths.push_back(e.jsonPath);
  // The whole list is compared, so order and number count too: errors come in document order, a
  // panel's children before its next sibling. Element "C" also lacks a size, yet only its kind is
  // reported, so an unknown kind must not bring follow-on errors. The 0 for fontSize shows that
  // zero itself is out of range.
  EXPECT_EQ(paths,
            (std::vector<std::string>{"/children/0/children/0/color/0",
                                      "/children/0/children/1/kind", "/children/1/fontSize"}))
      << r.errorText();
}

}  // namespace
}  // namespace eng
