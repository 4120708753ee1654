#include "support/game_fixture.h"

#include <fstream>
#include <random>
#include <sstream>

#include "app/script_runner.h"
#include "engine/core/log.h"

#ifndef QUIETUS_TEST_DIR
#define QUIETUS_TEST_DIR "tests"
#endif

TempDir::TempDir() {
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() /
          ("quietus-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path contentDir() { return std::filesystem::path(QUIETUS_TEST_DIR) / ".." / "content"; }

AppOptions testOptions(const std::filesystem::path& dataDir) {
  AppOptions o;
  o.headless = true;
  o.dataDir = dataDir.string();
  o.contentDir = contentDir().string();
  o.seed = 1;
  return o;
}

ScriptResult runScript(const std::string& script, const AppOptions& options) {
  TempDir dir;
  const auto file = dir.path() / "script.jsonl";
  std::ofstream(file) << script;
  AppOptions o = options;
  o.scriptFile = file.string();
  std::ostringstream out, err;
  eng::Log::setEcho(false);
  ScriptResult r;
  r.exitCode = runScriptFile(o, out, err);
  r.out = out.str();
  r.err = err.str();
  std::istringstream lines(r.out);
  std::string line;
  while (std::getline(lines, line)) {
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_discarded()) r.dumps.push_back(std::move(j));
  }
  return r;
}

TestContent::TestContent(const std::vector<std::pair<std::string, std::string>>& stages,
                         const std::vector<std::vector<std::string>>& chapters) {
  std::filesystem::copy(contentDir(), dir_.path(), std::filesystem::copy_options::recursive);
  for (const auto& [name, json] : stages) std::ofstream(dir_.path() / "scenes" / (name + ".json")) << json;
  nlohmann::json items = nlohmann::json::array();
  for (std::size_t i = 0; i < chapters.size(); ++i) items.push_back({{"Level", i}, {"Scenes", chapters[i]}});
  std::ofstream(dir_.path() / "data" / "LevelSceneNames.json") << nlohmann::json{{"LevelItems", items}}.dump(2);
}

AppOptions TestContent::options(const std::filesystem::path& dataDir) const {
  AppOptions o = testOptions(dataDir);
  o.contentDir = dir_.path().string();
  return o;
}
