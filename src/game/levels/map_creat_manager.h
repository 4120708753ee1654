#pragma once
// The level manager of the main scene: builds the current chapter's stage list from the
// level-scene list, loads the current stage's scene on every entry to the menu, and
// advances to the next stage, or after a chapter's last stage to the next chapter.
//
// Chapter and stage are the saved "SenceNum" and "LevelNum" (GameSaveData::Secen and
// Level). Stage scenes are loaded additively by name and unloaded asynchronously; only
// names of stage files in content/scenes/ are ever loaded.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/levels/level_scene_names.h"
#include "game/levels/level_stat.h"
#include "game/services/game_instant.h"

class MapCreatManager : public GameInstant<MapCreatManager> {
 public:
  // Every stage of type Store is played in this one scene, whatever its name in the list.
  static constexpr const char* kStoreScene = LevelSceneNamesAsset::kStoreScene;

  std::vector<std::string> SceneName;  // the current chapter's stage scenes, in play order
  std::vector<std::string> LevelSign;  // the type letter of every stage, same order
  std::string ActionSenceName;         // the stage scene loaded now; "" for none
  std::vector<levelStat> levels;       // type and status of every stage, same order

  // (Re)builds the current chapter from the level-scene list and raises Maprect. Past
  // the last chapter the chapter number returns to 0. A list that cannot be read is
  // logged and leaves the chapter as it was.
  void GameSceneLoad();
  // Loads the current stage (subscribed to DelMenu): clears the guards, unloads the
  // stage loaded before and loads the current one (a store stage loads kStoreScene).
  void SecenManager();
  // The current stage is finished: on to the next stage and the menu, or after the
  // chapter's last stage to the chest screen and the next chapter. A saved stage number
  // before the chapter's first returns to the first; one past its last ends the chapter.
  void MapFinish();

  // Name of the stage scene that is loaded and in use now; "" while none is (before the
  // first load, between a load request and the frame it completes, after a refusal).
  std::string LoadedStage() const;

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onLateUpdate() override;

 private:
  void ClearEnemys();
  // Clears only the guards that were loaded with `stage` (a superseded load completes
  // after the guards of its time were cleared).
  void ClearEnemysOf(const eng::Scene& stage);
  // Asks for the unloading of every superseded stage load whose scene can go now.
  void SweepStages();
  void LoadStage(const std::string& name);
  bool LevelInRange(int level) const;

  struct StageRequest {
    std::string name;
    std::shared_ptr<eng::SceneOperation> op;
  };
  StageRequest current_;                  // the last stage load this manager asked for
  std::vector<StageRequest> superseded_;  // loads asked for before it that were still pending
};
