#pragma once
// A throwaway content folder for stage loader tests, with a few kinds of our own: the
// engine knows no game kinds, so its tests register some.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/stage_kinds.h"
#include "support/temp_dir.h"
#include "support/test_layers.h"

namespace stagetest {

namespace fs = std::filesystem;

// The temporary content folder of the test support.
using ContentDir = TempContent;

// Kinds: Start (exactly one, no fields), Marker (label required, count 1..10, default 1),
// Gate (a navigation obstacle with an id).
inline void registerTestKinds(eng::StageKinds& kinds) {
  kinds.layers().setNames(testlayers::kNames);
  kinds.add({"Start", [](eng::JsonReader& f) { f.rejectUnknownFields(); }, 1, 1, false, {}});
  kinds.add({"Marker",
             [](eng::JsonReader& f) {
               f.requireString("label");
               f.optionalInt("count", 1, 1, 10);
               f.rejectUnknownFields();
             },
             0,
             INT_MAX,
             false,
             {}});
  kinds.add({"Gate",
             [](eng::JsonReader& f) {
               f.requireString("id");
               f.rejectUnknownFields();
             },
             0,
             INT_MAX,
             true,
             {}});
}

inline void writeTemplates(const ContentDir& c) {
  c.write("templates/start.json", R"({"kind": "Start"})");
  c.write("templates/marker.json",
          R"({"kind": "Marker", "layer": "Enemy", "tag": "Enemy",
              "visual": {"primitive": "Capsule", "size": [0.6, 1.8, 0.6], "color": [1, 0, 0]},
              "fields": {"count": 3}})");
  c.write("templates/gate.json",
          R"({"kind": "Gate", "layer": "Obstacle",
              "visual": {"primitive": "Box", "size": [2, 2.5, 0.2]}, "collider": {}})");
  c.write(
      "templates/pickup.json",
      R"({"kind": "Marker", "collider": {"shape": "Sphere", "size": [0.5, 0.5, 0.5], "trigger": true}})");
}

// A 20 x 10 m room cut in two at x = 10 by a wall with a 2 m doorway at z in [4, 6],
// holding a Gate; Start in the west half.
inline const char* kTwoRooms = R"({
  "name": "TwoRooms",
  "geometry": [
    {"type": "floor", "position": [10, -0.1, 5], "size": [20, 0.2, 10]},
    {"type": "wall", "name": "WestPart", "position": [10, 1.5, 2], "size": [0.3, 3, 4]},
    {"type": "wall", "position": [10, 1.5, 8], "size": [0.3, 3, 4]},
    {"type": "prop", "position": [4, 0.5, 8], "size": [1, 1, 1], "yaw": 45, "texture": "noise"}
  ],
  "objects": [
    {"template": "start", "name": "Start", "position": [2, 0, 5]},
    {"template": "marker", "position": [16, 0, 5], "yaw": 90, "fields": {"label": "east"}},
    {"template": "gate", "name": "Gate_1", "position": [10, 0, 5], "yaw": 90, "fields": {"id": "g1"}}
  ]
})";

}  // namespace stagetest
