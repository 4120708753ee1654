#pragma once
// The one builder of the game's screens: each screen, canvas and repeated piece is a
// layout file `content/ui/<name>.json` (format: content/README.md), read and checked by
// engine/assets/ui_layout_reader.h and built by engine/ui/ui_layout.h. The factory adds
// what only the game knows: every button plays the shared click, then runs the screen
// operation its "onClick" names. Code that puts components on the built objects finds
// them by the names in the files (Part), with those names spelled once in
// game/services/object_names.h.
//
// Adding a screen: write its file, then in the scene's build
//   eng::Object* s = ui_factory::Build(world, "MyScreen", canvas);
// and wire its components through ui_factory::Part<T>(*s, "Path/In/File").
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_error.h"
#include "engine/core/object.h"
#include "engine/ui/ui_layout.h"

namespace eng {
class World;
}

namespace ui_factory {

// Where the run's layout files live: the content folder's ui/.
std::filesystem::path Folder();
// Reads and checks layout `name` from `folder` (default: Folder()): the file's own
// faults, and an "onClick" that names no operation of ClickActions().
eng::AssetResult<eng::UiElement> Load(const std::string& name,
                                      const std::filesystem::path& folder = Folder());
// Builds `layout` under `parent` (a root when null) with the buttons' clicks attached.
eng::Object& Build(eng::World& world, const eng::UiElement& layout, eng::Object* parent);
// Loads and builds layout `name`; null, with every fault logged, when the file is refused.
eng::Object* Build(eng::World& world, const std::string& name, eng::Object* parent = nullptr);

// The names a button's "onClick" may give: the screen operations of UImanager.
const std::vector<std::string_view>& ClickActions();

// The object at `path` below `root` ("Coin/Value"), or null with an error logged: a
// layout that lost an element the code wires is a content fault, not a crash.
eng::Object* Part(eng::Object& root, std::string_view path);
// The component T of that object, or null with an error logged.
template <class T>
T* Part(eng::Object& root, std::string_view path);

// Logs why `root`'s part at `path` cannot be wired; for Part<T>.
void ReportMissing(eng::Object& root, std::string_view path, const char* why);

template <class T>
T* Part(eng::Object& root, std::string_view path) {
  eng::Object* o = Part(root, path);
  if (!o) return nullptr;
  T* c = o->get<T>();
  if (!c) ReportMissing(root, path, "not of the kind the code needs");
  return c;
}

}  // namespace ui_factory
