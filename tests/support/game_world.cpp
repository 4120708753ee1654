/*
 * Builds a game's world and run state by hand and wires them to a store and data assets that this
 * object owns. The store outlives a restart, while the remembered content path lets the new run
 * open the same files.
 */
#include "support/game_world.h"

#include "engine/core/log.h"
#include "game/levels/stage_content.h"

GameWorld::GameWorld(std::uint64_t seed)
    : store_(eng::PrefStore::openInMemory()),
      assets_(std::make_unique<eng::DataAssets>(std::filesystem::path{})) {
  makeWorld(seed);
}

GameWorld::GameWorld(const std::filesystem::path& content, std::uint64_t seed) : GameWorld(seed) {
  openContent(content);
}

GameWorld::~GameWorld() { world_.reset(); }

void GameWorld::makeWorld(std::uint64_t seed) {
  // The old world goes first, while the run state it was attached to still exists.
  world_.reset();
  run_ = std::make_unique<RunState>();
  world_ = std::make_unique<eng::World>(seed);
  run_->attach(*world_);
  world_->makeCurrent();
  run_->store = store_.get();
  run_->assets = assets_.get();
  if (content_) openContent(*content_);
}

void GameWorld::openContent(const std::filesystem::path& content) {
  world_->makeCurrent();
  content_ = content;
  assets_ = std::make_unique<eng::DataAssets>(content);
  // The assignment above destroyed the old assets, so the run's raw pointer must be renewed.
  run_->assets = assets_.get();
  StageContent::Open(content);
}

void GameWorld::restart(std::uint64_t seed) { makeWorld(seed); }

void GameWorld::step(int frames) {
  world_->makeCurrent();
  for (int i = 0; i < frames; ++i) world_->step(1.0f / 60.0f);
}
