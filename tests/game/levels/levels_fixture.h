#pragma once
// A content folder of small stages and a bare World with the level manager, the screen
// manager and the guards container, run frame by frame on the simulated clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/assets/data_assets.h"
#include "engine/assets/stage_root.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/pref_store.h"
#include "game/levels/map_creat_manager.h"
#include "game/levels/stage_content.h"
#include "game/services/game_save_data.h"
#include "game/services/object_names.h"
#include "game/services/ui_manager.h"
#include "support/game_fixture.h"
#include "support/game_world.h"
#include "support/log_lines.h"
#include "support/temp_dir.h"

namespace levelstest {

namespace fs = std::filesystem;

// A 10 x 10 m walled room with a spawn point, an exit lift and `extra` objects
// (JSON array elements, comma first).
inline std::string room(const std::string& extra = "") {
  return R"({"geometry": [
    {"type": "floor", "position": [5, -0.1, 5], "size": [10, 0.2, 10]},
    {"type": "wall", "position": [5, 1.5, 0], "size": [10, 3, 0.3]},
    {"type": "wall", "position": [5, 1.5, 10], "size": [10, 3, 0.3]},
    {"type": "wall", "position": [0, 1.5, 5], "size": [0.3, 3, 10]},
    {"type": "wall", "position": [10, 1.5, 5], "size": [0.3, 3, 10]}],
   "objects": [
    {"template": "spawn_point", "name": "SpawnPoint", "position": [2, 0, 2]},
    {"template": "exit_lift", "name": "ExitLift", "position": [8, 0, 8]})" +
         extra + "]}";
}

inline const char* kBoss =
    R"(, {"template": "boss", "name": "Boss", "position": [5, 0, 6], "fields": {"waypoints": [[3, 0, 6], [7, 0, 6]]}})";

// Chapter 0: Room_1_O, Room_2_s (a store stage under another name), Room_3_G, Room_4_B;
// chapter 1: Room_5_x, Room_6_9 (neither letter is a type letter).
inline const char* kTwoChapters = R"({"LevelItems": [
  {"Level": 0, "Scenes": ["Room_1_O", "Room_2_s", "Room_3_G", "Room_4_B"]},
  {"Level": 1, "Scenes": ["Room_5_x", "Room_6_9"]}]})";

// The repository's templates, and the rooms above as stages.
class Content : public TempContent {
 public:
  Content() {
    for (const auto& e : fs::directory_iterator(contentDir() / "templates")) {
      fs::copy_file(e.path(), root() / "templates" / e.path().filename());
    }
    for (const char* name :
         {"Room_1_O", "Room_2_s", "Room_3_G", "Room_5_x", "Room_6_9", "Level_03_S"}) {
      write(std::string("scenes/") + name + ".json", room());
    }
    write("scenes/Room_4_B.json", room(kBoss));
    write("data/LevelSceneNames.json", kTwoChapters);
  }
};

// Counts raises of a notification.
struct Counter {
  int count = 0;
};

class LevelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<GameWorld>(1);
    // A start somewhere else: the manager's creation must bring it back to 0, 0.
    GameSaveData::Secen(1);
    GameSaveData::Level(1);
  }
  void TearDown() override { game.reset(); }
  // Opens the content as it is now and makes the main scene's level objects.
  void start() {
    openContent();
    world = &game->world();
    world->setSceneProvider([](const std::string& n) { return StageContent::BuilderFor(n); });
    world->createObject("UImanager").add<UImanager>();
    maps = &world->createObject("MapCreatManager").add<MapCreatManager>();
    enemys = &world->createObject(object_names::kEnemys);
    UImanager::Maprect().add(nullptr, "count", [this] { ++maprect.count; });
    frames(1);  // the screen manager's first frame enters the menu
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->step(1.0f / 60);
  }
  // Stage scenes loaded now (not on their way out), in load order.
  std::vector<std::string> liveStages() const {
    std::vector<std::string> out;
    for (eng::Scene* s : world->loadedScenes()) {
      if (!s->isUnloading() && eng::StageRoot::find(*world, s->name())) out.push_back(s->name());
    }
    return out;
  }
  int stageRoots() const {
    return static_cast<int>(world->findComponents<eng::StageRoot>().size());
  }
  bool logged(const std::string& part) const { return LogMentions(part, 40); }
  // The content as it is now, opened as the game does (no world objects made).
  void openContent() {
    game->openContent(content.root());
    assets = &game->assets();
  }
  // A new start of the application on the same saved progress (start() again next).
  void restart() {
    game->restart(1);
    world = nullptr;
  }

  Content content;
  std::unique_ptr<GameWorld> game;
  eng::DataAssets* assets = nullptr;
  eng::World* world = nullptr;
  MapCreatManager* maps = nullptr;
  eng::Object* enemys = nullptr;
  Counter maprect;
};

}  // namespace levelstest
