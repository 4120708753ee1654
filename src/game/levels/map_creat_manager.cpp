#include "game/levels/map_creat_manager.h"

#include <climits>

#include "engine/assets/content_refusals.h"
#include "engine/core/scene.h"
#include "game/levels/level_scene_names.h"
#include "game/levels/stage_content.h"
#include "game/opponents/enemy_control.h"
#include "game/services/events.h"
#include "game/services/game_save_data.h"
#include "game/services/object_names.h"
#include "game/services/tool.h"
#include "game/services/ui_manager.h"

void MapCreatManager::onCreate() {
  // Every start of the main scene begins at chapter 0, stage 0.
  GameSaveData::Secen(0);
  GameSaveData::Level(0);
  // A stage's end (the exit lift, a store stage's lottery) comes once its wipe is closed.
  Events::Current().on<StageFinished>(*this, [this](const StageFinished&) { MapFinish(); });
}

void MapCreatManager::onEnable() {
  UImanager::DelMenu().add(this, "SecenManager", [this] { SecenManager(); });
}

// Leaving the list on deactivation (not only on destruction) keeps a manager that is
// switched off and on again from loading every stage twice.
void MapCreatManager::onDisable() { UImanager::DelMenu().remove(this, "SecenManager"); }

bool MapCreatManager::LevelInRange(int level) const {
  return level >= 0 && static_cast<std::size_t>(level) < levels.size() &&
         static_cast<std::size_t>(level) < SceneName.size();
}

void MapCreatManager::GameSceneLoad() {
  auto list = LevelSceneNamesAsset::Load();
  if (!list) {
    Tool::Log(
        &object(),
        "the level-scene list \"LevelSceneNames\" was refused; the chapter stays as it was:\n" +
            list.errorText(),
        Tool::LogType::Error);
    world().system<eng::ContentRefusals>().add(
        "the level-scene list \"LevelSceneNames\" was refused:\n" + list.errorText());
    return;
  }
  const auto& items = list->LevelItems;
  // Past the last chapter the game starts again with chapter 0.
  if (GameSaveData::Secen() >= static_cast<int>(items.size()) || GameSaveData::Secen() < 0) {
    GameSaveData::Secen(0);
  }
  LevelSign.clear();
  const int chapter = GameSaveData::Secen();
  for (const LevelSceneItem& item : items) {
    if (item.Level == chapter) {
      SceneName = item.Scenes;
      break;
    }
  }
  for (const std::string& name : SceneName) LevelSign.push_back(LevelLetterOf(name));
  levels.assign(LevelSign.size(), levelStat{});
  for (std::size_t k = 0; k < LevelSign.size(); ++k)
    levels[k].type = LevelTypeOfLetter(LevelSign[k]);

  const int level = GameSaveData::Level();
  if (LevelInRange(level)) {
    for (int k = 0; k < level; ++k) levels[static_cast<std::size_t>(k)].Stat = LevelStat::present;
    levels[static_cast<std::size_t>(level)].Stat = LevelStat::Past;
  } else {
    Tool::Log(&object(),
              "stage index " + std::to_string(level) + " is outside chapter " +
                  std::to_string(chapter) + " (" + std::to_string(SceneName.size()) +
                  " stages); no stage is current",
              Tool::LogType::Error);
  }
  UImanager::Maprect().raise();
}

void MapCreatManager::ClearEnemys() {
  eng::Object* enemys = world().findObject(object_names::kEnemys);
  if (!enemys) {
    Tool::Log(
        &object(),
        std::string("no object named \"") + object_names::kEnemys + "\"; no guards were cleared",
        Tool::LogType::Warning);
    return;
  }
  for (eng::Transform* child : enemys->transform().children()) world().destroy(child->object());
}

void MapCreatManager::ClearEnemysOf(const eng::Scene& stage) {
  eng::Object* enemys = world().findObject(object_names::kEnemys);
  if (!enemys) return;
  for (eng::Transform* child : enemys->transform().children()) {
    const EnemyControl* guard = child->object().get<EnemyControl>();
    const eng::Object* home = guard ? guard->homeStage() : nullptr;
    if (home && home->scene() == &stage) world().destroy(child->object());
  }
}

void MapCreatManager::SecenManager() {
  ClearEnemys();
  if (!ActionSenceName.empty() && current_.op) {
    // The stage in use goes. Its unload is asked for now when it can be; a load still
    // in flight, or a scene of the same name that is still going away, is settled by
    // SweepStages in a later frame, so no stage is ever left behind.
    superseded_.push_back(current_);
    SweepStages();
  }
  current_ = {};
  if (SceneName.empty()) GameSceneLoad();
  const int level = GameSaveData::Level();
  if (!LevelInRange(level)) {
    Tool::Log(&object(),
              "stage index " + std::to_string(level) + " has no stage; nothing was loaded",
              Tool::LogType::Error);
    ActionSenceName.clear();
    return;
  }
  if (levels[static_cast<std::size_t>(level)].type == LevelType::Store) {
    LoadStage(kStoreScene);
    return;
  }
  LoadStage(SceneName[static_cast<std::size_t>(level)]);
}

void MapCreatManager::LoadStage(const std::string& name) {
  if (!StageContent::Knows(name)) {
    Tool::Log(&object(),
              "\"" + name + "\" is not a stage file in content/scenes/; no stage was loaded",
              Tool::LogType::Error);
    ActionSenceName.clear();
    return;
  }
  current_ = {name, world().loadScene(name, eng::LoadMode::Additive)};
  ActionSenceName = name;
}

void MapCreatManager::MapFinish() {
  ClearEnemys();
  // The saved numbers may be anything a damaged save holds: a stage before the chapter's
  // first goes back to the first, one at or past its last finishes the chapter, and no
  // number is ever stepped past the int range.
  const int level = GameSaveData::Level();
  const int stages = static_cast<int>(SceneName.size());
  if (level < 0 && stages > 0) {
    GameSaveData::Level(0);
    levels.front().Stat = LevelStat::Past;
    UImanager::Instant().onMenu();
    return;
  }
  if (level >= 0 && level < stages - 1) {
    GameSaveData::Level(level + 1);
    if (LevelInRange(level)) levels[static_cast<std::size_t>(level)].Stat = LevelStat::present;
    if (LevelInRange(level + 1)) levels[static_cast<std::size_t>(level + 1)].Stat = LevelStat::Past;
    UImanager::Instant().onMenu();
    return;
  }
  // The chest screen still sees the finished chapter and stage.
  UImanager::Instant().onCompate();
  GameSaveData::Level(0);
  const int chapter = GameSaveData::Secen();
  // GameSceneLoad takes a chapter past the list's last back to chapter 0.
  GameSaveData::Secen(chapter >= 0 && chapter < INT_MAX ? chapter + 1 : 0);
  GameSceneLoad();
}

void MapCreatManager::SweepStages() {
  // Scenes of one name are found oldest first, and every request here is older than the
  // current one, so the scene found for a request's name is that request's scene (or an
  // older one of the same name still going away: then wait for it).
  std::vector<StageRequest> waiting;
  for (StageRequest& r : superseded_) {
    if (!r.op || (r.op->done && r.op->failed)) continue;
    if (!r.op->done) {
      waiting.push_back(std::move(r));
      continue;
    }
    eng::Scene* scene = world().findScene(r.name);
    if (!scene) continue;
    if (scene->isUnloading()) {
      waiting.push_back(std::move(r));
      continue;
    }
    ClearEnemysOf(*scene);
    world().unloadSceneAsync(r.name);
  }
  superseded_ = std::move(waiting);
}

void MapCreatManager::onLateUpdate() {
  if (!superseded_.empty()) SweepStages();
}

std::string MapCreatManager::LoadedStage() const {
  if (ActionSenceName.empty() || !current_.op || !current_.op->done || current_.op->failed)
    return "";
  for (eng::Scene* s : world().loadedScenes()) {
    if (s->name() == ActionSenceName && !s->isUnloading()) return ActionSenceName;
  }
  return "";
}
