/*
 * Turns a layout file into live screen objects. Load parses the file, then walks the element tree
 * to check text keys and click names. Build creates the objects, fills in keyed words and gives
 * buttons their click listeners. The Build that takes a name joins the two, so a refused layout
 * creates no elements. One table, kActions, serves both the check and the click wiring, so a
 * non-empty click name that passes Load has an operation to run.
 */
#include "game/services/ui_factory.h"

#include <algorithm>

#include "engine/assets/content_refusals.h"
#include "engine/assets/json_file.h"
#include "engine/assets/text_reader.h"
#include "engine/assets/ui_layout_reader.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/services/game_content.h"
#include "game/services/game_text.h"
#include "game/services/ui_manager.h"

namespace ui_factory {
namespace {

struct ClickAction {
  std::string_view name;
  void (UImanager::*operation)();
};

// The screen operations a button may lead to, by the operation's own name.
constexpr ClickAction kActions[] = {
    {"onMenu", &UImanager::onMenu},       {"onGame", &UImanager::onGame},
    {"onWeapon", &UImanager::onWeapon},   {"onTask", &UImanager::onTask},
    {"onCompate", &UImanager::onCompate}, {"onFail", &UImanager::onFail},
    {"onPost", &UImanager::onPost},
};

// The name is resolved once, when the listener is made, but the manager is looked up at each
// click, so the listener holds no pointer to a particular UImanager. An empty or unknown name
// leaves `op` null: the button then plays its sound and does nothing more.
std::function<void()> clickOf(std::string_view action) {
  void (UImanager::*op)() = nullptr;
  for (const ClickAction& a : kActions) {
    if (a.name == action) op = a.operation;
  }
  return [op] {
    UImanager& ui = UImanager::Instant();
    ui.Btn_Select();
    if (op) (ui.*op)();
  };
}

}  // namespace

std::filesystem::path Folder() {
  const std::filesystem::path& content = GameContent::Assets().contentDir();
  // An empty content folder must stay empty: joined with "ui" it would become a relative path, and
  // Load could no longer tell that no folder is set.
  return content.empty() ? std::filesystem::path{} : content / "ui";
}

eng::AssetResult<eng::UiElement> Load(const std::string& name,
                                      const std::filesystem::path& folder) {
  if (folder.empty()) return eng::AssetError{name, "", "no content folder is set"};
  // The name becomes part of a file path, so it is checked before the path is put together.
  if (!eng::DataAssets::isValidName(name)) {
    return eng::AssetError{name, "", "not a valid layout name"};
  }
  const std::filesystem::path file = folder / (name + ".json");
  auto doc = eng::loadJsonFile(file);
  if (!doc) return doc.errors();
  auto layout = eng::readUiLayout(*doc, file.string(), name);
  if (!layout) return layout;
  // Faults are gathered over the whole tree instead of stopping at the first, so one load reports
  // them together. A bad key in the second child of the root's first child is named
  // "/children/0/children/1/textKey".
  eng::AssetErrors errors;
  // The paths of the reader are rebuilt here, so a fault names the field in the file.
  std::function<void(const eng::UiElement&, const std::string&)> walk =
      [&](const eng::UiElement& e, const std::string& pointer) {
        if (!e.textKey.empty() && !eng::isValidTextKey(e.textKey)) {
          errors.push_back({file.string(), pointer + "/textKey",
                            "not a text key (1 to 64 characters of A-Z a-z 0-9 _ .)"});
        }
        // A button without an action is allowed; it gets the click sound alone.
        if (e.kind == eng::UiElementKind::Button && !e.action.empty()) {
          const auto& names = ClickActions();
          if (std::find(names.begin(), names.end(), e.action) == names.end()) {
            errors.push_back({file.string(), pointer + "/onClick",
                              "unknown click operation \"" + e.action + "\""});
          }
        }
        for (std::size_t i = 0; i < e.children.size(); ++i) {
          walk(e.children[i], pointer + "/children/" + std::to_string(i));
        }
      };
  walk(*layout, "");
  if (!errors.empty()) return errors;
  return layout;
}

// Checks nothing itself: a layout that did not come through Load may carry an unknown click name,
// which ends as a button with sound only.
eng::Object& Build(eng::World& world, const eng::UiElement& layout, eng::Object* parent) {
  eng::Object& root = eng::buildUiElement(world, layout, parent);
  // Keyed texts read their words in the run's language.
  std::vector<eng::Text*> texts;
  root.collectInChildren<eng::Text>(texts, true);
  for (eng::Text* t : texts) {
    // A text without a key keeps the words it was built with.
    if (!t->key.empty()) t->text = GameText::Get(t->key);
  }
  eng::forEachUiElement(layout, [&](const eng::UiElement& e, const std::string& path) {
    if (e.kind != eng::UiElementKind::Button) return;
    // The layout's own root has an empty path, so it is taken directly instead of being searched
    // for below itself.
    eng::Object* o = path.empty() ? &root : root.find(path);
    if (eng::Button* b = o ? o->get<eng::Button>() : nullptr) b->addListener(clickOf(e.action));
  });
  return root;
}

eng::Object* Build(eng::World& world, const std::string& name, eng::Object* parent) {
  auto layout = Load(name);
  if (!layout) {
    eng::refuseContent(world, "the layout \"" + name + "\" was refused:\n" + layout.errorText());
    return nullptr;
  }
  return &Build(world, *layout, parent);
}

const std::vector<std::string_view>& ClickActions() {
  // Built on the first call and kept. The views point into the string literals of kActions, so
  // they stay valid for the whole run.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const ClickAction& a : kActions) out.push_back(a.name);
    return out;
  }();
  return names;
}

eng::Object* Part(eng::Object& root, std::string_view path) {
  eng::Object* o = root.find(path);
  if (!o) ReportMissing(root, path, "no such element");
  return o;
}

void ReportMissing(eng::Object& root, std::string_view path, const char* why) {
  eng::Log::error("layout \"" + root.name() + "\", \"" + std::string(path) + "\": " + why +
                  "; left unwired");
}

}  // namespace ui_factory
