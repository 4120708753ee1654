#include "app/game_app.h"

#include <filesystem>

#include "engine/assets/data_assets.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "game/shell/class_state.h"
#include "game/shell/game_content.h"
#include "game/shell/game_save_data.h"
#include "game/shell/main_scene.h"

#ifndef QUIETUS_DEFAULT_CONTENT
#define QUIETUS_DEFAULT_CONTENT "content"
#endif

GameApp::GameApp() = default;

GameApp::~GameApp() {
  // The world's teardown runs the game's destruction hooks, which may still read
  // preferences and content: both go after it.
  world_.reset();
  GameSaveData::SetStore(nullptr);
  GameContent::SetAssets(nullptr);
}

bool GameApp::open(const AppOptions& options, std::unique_ptr<eng::AudioBackend> audio,
                   std::string& error) {
  options_ = options;
  contentDir_ = options.contentDir.empty() ? QUIETUS_DEFAULT_CONTENT : options.contentDir;
  std::error_code ec;
  if (!std::filesystem::is_directory(std::filesystem::path(contentDir_) / "data", ec)) {
    error = "content folder \"" + contentDir_ + "\" has no data/ folder (use --content DIR)";
    return false;
  }
  ResetGameClassState();
  world_ = std::make_unique<eng::World>(options.seed);
  world_->makeCurrent();
  if (audio) world_->system<eng::AudioSystem>().setBackend(std::move(audio));

  const std::string dataDir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
  prefs_ = eng::PrefStore::open(std::filesystem::path(dataDir) / "prefs.db");
  GameSaveData::SetStore(prefs_.get());

  assets_ = std::make_unique<eng::DataAssets>(std::filesystem::path(contentDir_));
  GameContent::SetAssets(assets_.get());
  return true;
}

void GameApp::start() {
  world_->registerScene(main_scene::kBuildIndex, main_scene::kName, main_scene::Build);
  world_->loadScene(main_scene::kBuildIndex);
}

void GameApp::frame(float dt) {
  world_->makeCurrent();
  GameSaveData::SetStore(prefs_.get());
  GameContent::SetAssets(assets_.get());
  world_->step(dt);
}
