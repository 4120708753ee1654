#pragma once
// Reading a SkeletonData from JSON. Every fault is reported with the file, the JSON
// pointer and a reason, and a file with any fault is refused whole.
//
//   {
//     "bones": [                                   // at least one; the first is the root
//       {"name": "root"},
//       {"name": "lid", "parent": "root", "x": 0, "y": 60, "rotation": 0,
//        "scaleX": 1, "scaleY": 1}                 // all but name and parent optional
//     ],
//     "slots": [                                   // back to front
//       {"name": "lid", "bone": "lid", "attachment": "lid", "color": [1, 1, 1, 1]}
//     ],
//     "skins": {                                   // skin -> slot -> key -> attachment
//       "red": {"lid": {"lid": {"image": "chest_red_lid", "width": 300, "height": 120,
//                               "x": 0, "y": 0, "rotation": 0, "scaleX": 1, "scaleY": 1,
//                               "color": [1, 1, 1, 1]}}}
//     },
//     "animations": {
//       "open": {
//         "duration": 0.5,                         // optional; at least the last key
//         "bones": {"lid": {
//           "rotate":    [{"time": 0, "angle": 0, "curve": "stepped"}, {"time": 0.3, "angle": 40}],
//           "translate": [{"time": 0, "x": 0, "y": 0}],
//           "scale":     [{"time": 0, "x": 1, "y": 1, "curve": [0.2, 0, 0.4, 1.5]}]}},
//         "slots": {"lid": {
//           "attachment": [{"time": 0, "name": "lid"}, {"time": 0.2, "name": null}],
//           "color": [{"time": 0, "color": [1, 1, 1, 0]}]}},
//         "events": [{"time": 0.3, "name": "opened"}]
//       }
//     }
//   }
//
// Rules: names are unique within bones, slots, skins and animations; a bone's parent
// comes before it; key times are >= 0 and strictly increasing along each timeline;
// a curve is "linear" (the default), "stepped" or a cubic Bezier [x1, y1, x2, y2]
// with x1 and x2 in 0..1; every attachment key a slot can show (its setup key and
// the keys of its attachment timelines) resolves in every skin other than "default",
// directly or through "default" (which is checked alone only when it is the only
// skin); with `imageKnown` set, every image must pass it.
// Limits: 256 bones, 256 slots, 64 skins, 64 attachment keys per slot of a skin, 64
// animations, 1024 keys per timeline and events per animation; a field over its limit
// is refused before its entries are read.
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/assets/asset_error.h"
#include "engine/skeleton/skeleton_data.h"

namespace eng {

using ImageKnown = std::function<bool(std::string_view image)>;

// Reads `doc`, naming `file` in every error.
AssetResult<SkeletonData> readSkeleton(const nlohmann::json& doc, const std::string& file,
                                       const ImageKnown& imageKnown = {});
// Reads and parses the file at `path`.
AssetResult<SkeletonData> loadSkeletonFile(const std::filesystem::path& path,
                                           const ImageKnown& imageKnown = {});

}  // namespace eng
