#pragma once
// A content folder of small stages and a bare World with the level manager, the screen
// manager and the guards container, run frame by frame on the simulated clock.
#include <gtest/gtest.h>
#include <stdlib.h>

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
#include "game/services/class_state.h"
#include "game/services/game_content.h"
#include "game/services/game_save_data.h"
#include "game/services/ui_manager.h"
#include "support/game_fixture.h"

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

class Content {
 public:
  Content() {
    std::string pattern = (fs::temp_directory_path() / "quietus-levels-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    root_ = pattern;
    for (const char* d : {"scenes", "templates", "data"}) fs::create_directories(root_ / d);
    for (const auto& e : fs::directory_iterator(contentDir() / "templates")) {
      fs::copy_file(e.path(), root_ / "templates" / e.path().filename());
    }
    for (const char* name :
         {"Room_1_O", "Room_2_s", "Room_3_G", "Room_5_x", "Room_6_9", "Level_03_S"}) {
      write(std::string("scenes/") + name + ".json", room());
    }
    write("scenes/Room_4_B.json", room(kBoss));
    write("data/LevelSceneNames.json", kTwoChapters);
  }
  ~Content() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  Content(const Content&) = delete;
  Content& operator=(const Content&) = delete;
  void write(const std::string& relative, const std::string& text) const {
    std::ofstream(root_ / relative, std::ios::binary) << text;
  }
  std::string path(const std::string& relative) const { return (root_ / relative).string(); }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

// Counts raises of a notification.
struct Counter {
  int count = 0;
};

class LevelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::setEcho(false);
    eng::Log::clear();
    ResetGameClassState();
    store = eng::PrefStore::openInMemory();
    GameSaveData::SetStore(store.get());
    // A start somewhere else: the manager's creation must bring it back to 0, 0.
    GameSaveData::Secen(1);
    GameSaveData::Level(1);
  }
  void TearDown() override {
    world.reset();
    StageContent::Close();
    GameContent::SetAssets(nullptr);
    GameSaveData::SetStore(nullptr);
    ResetGameClassState();
  }
  // Opens the content as it is now and makes the main scene's level objects.
  void start() {
    assets = std::make_unique<eng::DataAssets>(content.root());
    GameContent::SetAssets(assets.get());
    StageContent::Open(content.root());
    world = std::make_unique<eng::World>(1);
    world->makeCurrent();
    world->setSceneProvider([](const std::string& n) { return StageContent::BuilderFor(n); });
    world->createObject("UImanager").add<UImanager>();
    maps = &world->createObject("MapCreatManager").add<MapCreatManager>();
    enemys = &world->createObject(MapCreatManager::kEnemysName);
    UImanager::Maprect.add(nullptr, "count", [this] { ++maprect.count; });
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
  bool logged(const std::string& part) const {
    for (const std::string& line : eng::Log::recent(40)) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

  Content content;
  std::unique_ptr<eng::PrefStore> store;
  std::unique_ptr<eng::DataAssets> assets;
  std::unique_ptr<eng::World> world;
  MapCreatManager* maps = nullptr;
  eng::Object* enemys = nullptr;
  Counter maprect;
};

}  // namespace levelstest
