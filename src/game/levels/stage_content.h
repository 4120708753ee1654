#pragma once
// The stage scenes of the run: the engine's stage loader over content/scenes/ with the
// game's object kinds registered. The application opens it at start-up; the level
// manager asks it which names are stage files before it loads anything.
#include <filesystem>
#include <string>

#include "engine/core/world.h"

namespace eng {
class StageLoader;
}

class StageContent {
 public:
  // Opens the stages of `contentDir` (replacing the ones opened before), with the baked
  // navigation tiles of `bakedNav` when it is not empty (engine/nav/nav_bake.h).
  static void Open(const std::filesystem::path& contentDir,
                   const std::filesystem::path& bakedNav = {});
  static void Close();
  // The open loader, or null before Open.
  static eng::StageLoader* Loader();
  // True when `name` is a stage file of the open content and not the name of one of the
  // built-in scenes (which a load by name would reach first).
  static bool Knows(const std::string& name);
  // "Loading" and "Main": names no stage may take.
  static bool IsBuiltInSceneName(const std::string& name);
  // The scene builder of stage `name`, empty for names that are not stage files: the
  // scene provider of the World.
  static eng::World::SceneBuilder BuilderFor(const std::string& name);
};
