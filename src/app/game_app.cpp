#include "app/game_app.h"

#include <filesystem>
#include <ostream>

#include "app/content_path.h"
#include "app/data_dir_lock.h"
#include "engine/assets/content_refusals.h"
#include "engine/assets/data_assets.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "engine/host/host_system.h"
#include "engine/host/simulated_host.h"
#include "engine/physics/physics_system.h"
#include "engine/store/pref_store.h"
#include "engine/vision/line_of_sight.h"
#include "engine/vision/vision_registry.h"
#include "game/levels/stage_content.h"
#include "game/scenes/boot_scene.h"
#include "game/scenes/main_scene.h"
#include "game/services/game_layers.h"
#include "game/services/game_text.h"

GameApp::GameApp() = default;

GameApp::~GameApp() {
  // The world's teardown runs the game's destruction hooks, which may still read the
  // run state, preferences and content: all of them go after it.
  world_.reset();
}

bool GameApp::open(const AppOptions& options, std::unique_ptr<eng::AudioBackend> audio,
                   std::string& error) {
  options_ = options;
  contentDir_ = options.contentDir.empty() ? defaultContentDir() : options.contentDir;
  std::error_code ec;
  if (!std::filesystem::is_directory(std::filesystem::path(contentDir_) / "data", ec)) {
    error = "content folder \"" + contentDir_ + "\" has no data/ folder (use --content DIR)";
    return false;
  }
  // A new world starts with an empty log ring: a run's dumps show its own lines only.
  world_ = std::make_unique<eng::World>(options.seed);
  run_.attach(*world_);
  world_->makeCurrent();
  // A game alone draws nothing (headless runs, tests, benchmarks): the window frontend,
  // which draws every frame, says so.
  world_->setFramesDrawn(false);
  if (audio) world_->system<eng::AudioSystem>().setBackend(std::move(audio));
  world_->system<eng::PhysicsSystem>().physics().setLayerNames(GameLayers::kNames);
  // Bolts, darts and knives react to walls, guards and the player only: pairs of them
  // would cost a contact test each step (squared in their number) for nothing.
  world_->system<eng::PhysicsSystem>().physics().setLayersCollide(GameLayers::Bullets,
                                                                  GameLayers::Bullets, false);
  // Walls block sight: perception rays go through the physics world's "Obstacle" layer.
  world_->system<eng::VisionRegistry>().setLineOfSight(
      std::make_unique<eng::PhysicsLineOfSight>(world_->system<eng::PhysicsSystem>().physics()));
  // The phone's host application stands in as the simulated host; leaving the
  // application is its business, which here ends the run.
  auto host = std::make_unique<eng::SimulatedHost>(
      options.channel.empty() ? eng::SimulatedHost::kDefaultChannel : options.channel);
  host->setExitHandler([this] { requestQuit(); });
  host->setLabelledBoxes(options.adBoxes);
  world_->system<eng::HostSystem>().install(*world_, std::move(host));

  const std::string dataDir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
  // One game per folder: a second one would write over the first one's progress.
  std::string busy;
  dataDirLock_ = DataDirLock::take(dataDir, busy);
  if (!busy.empty()) {
    error = busy;
    return false;
  }
  prefs_ = eng::PrefStore::open(std::filesystem::path(dataDir) / kStoreFileName);
  run_.store = prefs_.get();

  assets_ = std::make_unique<eng::DataAssets>(std::filesystem::path(contentDir_));
  run_.assets = assets_.get();
  StageContent::Open(std::filesystem::path(contentDir_), defaultBakedNavDir(contentDir_));
  return true;
}

bool GameApp::openHeadless(const AppOptions& options, std::ostream& err) {
  std::string error;
  if (open(options, nullptr, error)) return true;
  err << eng::validUtf8(error) << "\n";
  return false;
}

void GameApp::start() {
  activate();
  // After the script's leading pref lines, so a saved Language they write counts.
  if (!options_.language.empty()) GameText::UseForRun(options_.language);
  if (eng::HostApplication* host = world_->system<eng::HostSystem>().host())
    host->useTexts(GameText::Table());
  world_->registerScene(boot_scene::kBuildIndex, boot_scene::kName, boot_scene::Build);
  world_->registerScene(main_scene::kBuildIndex, main_scene::kName, main_scene::Build);
  // Stage scenes load by name; only stage files of content/scenes/ resolve.
  world_->setSceneProvider([](const std::string& name) { return StageContent::BuilderFor(name); });
  world_->loadScene(options_.skipBoot ? main_scene::kBuildIndex : boot_scene::kBuildIndex);
}

void GameApp::frame(float dt) {
  activate();
  world_->step(dt);
}

std::string GameApp::contentRefusal() const {
  const eng::ContentRefusals* r = world_ ? world_->findSystem<eng::ContentRefusals>() : nullptr;
  return r && !r->reasons().empty() ? r->reasons().front() : std::string();
}
