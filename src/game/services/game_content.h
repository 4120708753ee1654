#pragma once
// Where the game's authored content comes from: the data assets folder of this run.
#include <filesystem>

#include "engine/assets/data_assets.h"

class GameContent {
 public:
  // Set by the application at start-up (the run state's link); the game reads every
  // data asset through it.
  static void SetAssets(eng::DataAssets* assets);
  // The run's data assets. Before start-up this is an empty folder that finds nothing.
  static eng::DataAssets& Assets();
};
