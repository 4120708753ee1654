#pragma once
// Runs the real game in-process through the headless runner, on the simulated clock.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"

// A fresh temporary folder, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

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
