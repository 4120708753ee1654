#pragma once
// The game as the executable, the windowed frontend and the tests see it: one World
// with the game's scenes registered, the game's run state, the preference store, the
// audio output and the input state. The frontend and the headless runner both drive it
// frame by frame.
//
// Several games may live in one process (the tests run two side by side): each frame
// and each outside call (a script command, a dump) starts by making the game's own
// world current, which is what the game's class-wide accessors read.
#include <iosfwd>
#include <memory>
#include <string>

#include "app/options.h"
#include "engine/core/world.h"
#include "game/services/run_state.h"

namespace eng {
class AudioBackend;
class DataAssets;
class PrefStore;
}  // namespace eng

class DataDirLock;

class GameApp {
 public:
  GameApp();
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  // First half of start-up: world, preference store, audio output. Scripts may write
  // preferences between open() and start(). Returns false with `error` set when the
  // game cannot run at all (content folder missing, another game using the data folder).
  bool open(const AppOptions& options, std::unique_ptr<eng::AudioBackend> audio,
            std::string& error);
  // open() with the silent audio output, writing the reason to `err` when it fails.
  bool openHeadless(const AppOptions& options, std::ostream& err);
  // Second half: registers the scenes and loads the first one (the loading screen, or
  // the main scene with skipBoot).
  void start();

  // One frame of `dt` seconds (headless runs use 1/60).
  void frame(float dt);
  // Makes this game's world current, for work on the game between its frames.
  void activate() { world_->makeCurrent(); }

  eng::World& world() { return *world_; }
  RunState& runState() { return run_; }
  eng::PrefStore& prefs() { return *prefs_; }
  const AppOptions& options() const { return options_; }
  const std::string& contentDir() const { return contentDir_; }
  // Set when the back key or the window asks the game to end.
  bool quitRequested() const { return quitRequested_; }
  void requestQuit() { quitRequested_ = true; }
  // The first piece of content the game refused so far (a stage, a layout, a data
  // asset, the chest's skeleton), with the reason; empty while everything loaded whole.
  std::string contentRefusal() const;

  static constexpr float kHeadlessFrame = 1.0f / 60.0f;
  // The preference store's file in the data folder.
  static constexpr const char* kStoreFileName = "prefs.db";

 private:
  RunState run_;  // first: it outlives the world's teardown hooks
  AppOptions options_;
  std::string contentDir_;
  std::unique_ptr<eng::World> world_;
  std::unique_ptr<DataDirLock> dataDirLock_;  // before the store: released after it closes
  std::unique_ptr<eng::PrefStore> prefs_;
  std::unique_ptr<eng::DataAssets> assets_;
  bool quitRequested_ = false;
};
