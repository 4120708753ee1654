#pragma once
// The layout files of content/ui/ that the scenes build, and the elements their wiring
// finds in each by name: `quietus --check-content` refuses a file that lacks one, so a
// renamed or dropped element is a content fault found before play, not an unwired part.
// A new screen adds its line here next to its few lines of wiring.
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset_error.h"
#include "engine/ui/ui_layout.h"

struct LayoutPart {
  const char* path;                        // below the root, "Coin/Value"; "" is the root
  std::optional<eng::UiElementKind> kind;  // the kind the wiring needs; none: any kind
};

struct LayoutInUse {
  const char* name;  // the file stem, also the root object's name
  std::vector<LayoutPart> parts;
};

// Every layout the loading and main scenes build, in build order.
const std::vector<LayoutInUse>& LayoutsInUse();

// Every part of `use` that `layout`, read from `file`, lacks or makes of another kind.
eng::AssetErrors CheckLayoutParts(const LayoutInUse& use, const eng::UiElement& layout,
                                  const std::string& file);
