#pragma once
// The level-scene list, data asset "LevelSceneNames": which stage scenes make up each
// chapter, in play order.
//
//   {"LevelItems": [{"Level": 0, "Scenes": ["Level_01_O", "Level_02_O", "Level_03_S"]},
//                   {"Level": 1, "Scenes": ["Level_05_O", "Level_06_G", "Level_07_B"]}]}
//
// The list is refused whole when anything is wrong with it: no chapters, a chapter
// without its number or without scenes, chapter numbers that do not run 0, 1, 2, ...
// (each once), a scene name that is not a stage file of content/scenes/, or a missing
// store scene.
#include <string>
#include <vector>

#include "engine/assets/asset_error.h"

struct LevelSceneItem {
  int Level = 0;                    // the chapter number
  std::vector<std::string> Scenes;  // the chapter's stages in play order
  LevelSceneItem() = default;
  LevelSceneItem(int level, std::vector<std::string> scenes)
      : Level(level), Scenes(std::move(scenes)) {}
};

struct LevelSceneNamesAsset {
  std::vector<LevelSceneItem> LevelItems;

  static constexpr const char* kResourceName = "LevelSceneNames";
  // The one scene every stage of type Store is played in (MapCreatManager::kStoreScene).
  static constexpr const char* kStoreScene = "Level_03_S";
  // Most chapters and stages per chapter a list may hold.
  static constexpr int kMaxChapters = 1000;
  static constexpr int kMaxScenes = 100;

  // Reads and checks the list of the run's content (GameContent) against the run's
  // stage files (StageContent).
  static eng::AssetResult<LevelSceneNamesAsset> Load();
  // Every fault of the list, for the content checker; empty when it is sound.
  static eng::AssetErrors Check();
};
