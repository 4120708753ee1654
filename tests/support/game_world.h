#pragma once
// The one fixture for tests that build a game's world by hand: a fresh run state on a
// fresh world, made current, with an in-memory preference store, the data assets and
// the stage files of a content folder. Making one is a fresh start of the application
// (nothing of an earlier test's game is left); dropping it drops the whole game.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/assets/data_assets.h"
#include "engine/core/world.h"
#include "engine/store/pref_store.h"
#include "game/services/run_state.h"
#include "support/quiet_log.h"

class GameWorld {
 public:
  // A game with no content yet (its data assets find nothing). Its log is quiet while it
  // lives (QuietLog): the lines stay in the world's ring for the test to read.
  explicit GameWorld(std::uint64_t seed = 1);
  // A game that has opened `content` as the game does at start-up.
  explicit GameWorld(const std::filesystem::path& content, std::uint64_t seed = 1);
  ~GameWorld();
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  // Opens the data assets and stage files of `content`, replacing what was open.
  void openContent(const std::filesystem::path& content);
  // A new start of the application on the same saved progress: a new world and run
  // state, the store kept, the content opened again if it was.
  void restart(std::uint64_t seed = 1);

  eng::World& world() { return *world_; }
  RunState& run() { return *run_; }
  eng::PrefStore& store() { return *store_; }
  eng::DataAssets& assets() { return *assets_; }
  // Frames of 1/60 s, with this game's world current.
  void step(int frames = 1);

 private:
  void makeWorld(std::uint64_t seed);

  QuietLog quiet_;  // first made, last gone: the world's teardown is quiet too
  // Declared before the world: its teardown hooks may still read all of them.
  std::unique_ptr<eng::PrefStore> store_;
  std::unique_ptr<eng::DataAssets> assets_;
  std::optional<std::filesystem::path> content_;
  std::unique_ptr<RunState> run_;
  std::unique_ptr<eng::World> world_;
};
