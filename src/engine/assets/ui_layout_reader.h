#pragma once
// Reads one user-interface layout file into a UiElement tree, checking everything a file
// can get wrong: unknown element kinds, anchors, textures and fields, missing fields,
// numbers and colours out of range, names that repeat among siblings, a checkmark that
// names no child. A file with any fault is refused whole; every fault comes back with
// its file and JSON pointer. content/README.md describes the format for authors.
//
// A layout file is one element, the root, whose optional "name" must equal the file stem:
//   {"kind": "screen", "name": "Menu", "children": [
//     {"kind": "label", "name": "Title", "text": "Title", "position": [540, 1560],
//      "size": [1000, 200], "fontSize": 130},
//     {"kind": "button", "name": "Btn_Start", "text": "Start", "position": [540, 460],
//      "size": [640, 190], "color": [0.95, 0.55, 0.12], "onClick": "onGame"}]}
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_error.h"
#include "engine/ui/ui_layout.h"

namespace eng {

// Largest position or size along one axis [Units: canvas units; the canvas is 1080x1920].
inline constexpr float kMaxUiExtent = 10000.0f;
// Longest element name, in bytes.
inline constexpr std::size_t kMaxUiNameBytes = 64;
// Deepest nesting of children below the root.
inline constexpr int kMaxUiDepth = 32;

// Anchor names as layout files spell them: "bottom-left" (the default), "bottom",
// "bottom-right", "left", "center", "right", "top-left", "top", "top-right", "stretch".
const std::vector<std::string_view>& uiAnchorNames();

// Reads `doc`, the layout `name` (the file stem) from `file`.
AssetResult<UiElement> readUiLayout(const nlohmann::json& doc, const std::string& file,
                                    const std::string& name);

}  // namespace eng
