#pragma once
// Runs the real game in-process through the headless runner, on the simulated clock.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/options.h"
#include "app/script_runner.h"
#include "support/quiet_log.h"
#include "support/temp_dir.h"

struct ScriptResult {
  int exitCode = -1;
  std::vector<nlohmann::json> dumps;  // every line the runner printed, parsed
  std::string out;
  std::string err;
  const nlohmann::json& last() const { return dumps.back(); }
};

// Options for a test run: the repository's content, the given data folder, seed 1.
AppOptions testOptions(const std::filesystem::path& dataDir);
// Runs `script` (JSON lines) as `quietus --headless --script` would.
ScriptResult runScript(const std::string& script, const AppOptions& options);
// Path of the repository's content folder.
std::filesystem::path contentDir();

// A stage file of one w x d m room: floor and four walls, the objects given as a JSON
// array and `extraGeometry` (a JSON array) added to the room's geometry.
std::string walledRoom(const std::string& name, double w, double d, const std::string& objects,
                       const std::string& extraGeometry = "[]");
// The same room without its far wall (at z = d): the floor there is an open edge, with
// nothing past it.
std::string roomOpenAtTheFar(const std::string& name, double w, double d,
                             const std::string& objects, const std::string& extraGeometry = "[]");

// A copy of the repository's content in a temporary folder, with extra stage files and
// a level list of the test's own, so a scenario can play a stage made for it.
class TestContent {
 public:
  // `stages`: file stem -> stage JSON; `chapters`: the level list's chapters of stage names.
  TestContent(const std::vector<std::pair<std::string, std::string>>& stages,
              const std::vector<std::vector<std::string>>& chapters);
  const std::filesystem::path& path() const { return dir_.path(); }
  // testOptions() for this content.
  AppOptions options(const std::filesystem::path& dataDir) const;

 private:
  TempDir dir_;
};

// The real game, headless and in-process: opened and started with a test's options,
// scripts run one after another in the same run (so a test can change the machine
// between them), and the world stays open for a look. Its log is quiet while it lives.
class HeadlessGame {
 public:
  HeadlessGame() : runner_(app_, out_, err_) {}
  // Opens and starts the game; false, with the reason in err(), when it cannot.
  bool open(const AppOptions& options);
  // Runs `script` (JSON lines) and gives the runner's exit code; a line that does not
  // parse fails the test and runs nothing (exit code 2).
  int run(const std::string& script);
  // Every dump line the scripts have printed so far.
  std::vector<nlohmann::json> dumps() const;
  GameApp& app() { return app_; }
  // The game's world, made current for a look.
  eng::World& world();
  std::string err() const { return err_.str(); }

 private:
  QuietLog quiet_;
  GameApp app_;
  std::ostringstream out_, err_;
  ScriptRunner runner_;
};

// The real game as HeadlessGame plays it, on a test's own content and data folder.
class LiveGame {
 public:
  LiveGame(const std::vector<std::pair<std::string, std::string>>& stages,
           const std::vector<std::vector<std::string>>& chapters);
  bool open() { return game_.open(content_.options(data_.path())); }
  int run(const std::string& script) { return game_.run(script); }
  GameApp& app() { return game_.app(); }
  eng::World& world() { return game_.world(); }
  std::string err() const { return game_.err(); }

 private:
  TestContent content_;
  TempDir data_;
  HeadlessGame game_;
};
