/*
 * Plays the game for tests in two ways: a single call that passes a script through a temporary
 * file and gathers its exit code, text and parsed dump lines, or a game object that stays open
 * while several scripts run on it. The room builders produce stage JSON, which a temporary copy of
 * the content folder takes in together with its own level list. Options made from that copy then
 * point the game at it.
 */
#include "support/game_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/script_runner.h"
#include "engine/core/log.h"
#include "support/quiet_log.h"

#ifndef QUIETUS_TEST_DIR
#define QUIETUS_TEST_DIR "tests"
#endif

std::filesystem::path contentDir() {
  return std::filesystem::path(QUIETUS_TEST_DIR) / ".." / "content";
}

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
  // The unnamed stream closes at the end of this statement, so the script is written out before
  // the runner opens the file.
  std::ofstream(file) << script;
  AppOptions o = options;
  o.scriptFile = file.string();
  std::ostringstream out, err;
  const QuietLog quiet;
  ScriptResult r;
  r.exitCode = runScriptFile(o, out, err);
  r.out = out.str();
  r.err = err.str();
  std::istringstream lines(r.out);
  std::string line;
  while (std::getline(lines, line)) {
    // Exceptions are off, so a line that is not JSON is skipped and stays only in `out`. If no
    // line parses, dumps is empty and last() must not be called.
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_discarded()) r.dumps.push_back(std::move(j));
  }
  return r;
}

TestContent::TestContent(const std::vector<std::pair<std::string, std::string>>& stages,
                         const std::vector<std::vector<std::string>>& chapters) {
  // Working on a copy leaves the repository's content untouched; a stage with the stem of a copied
  // file overwrites that copy.
  std::filesystem::copy(contentDir(), dir_.path(), std::filesystem::copy_options::recursive);
  for (const auto& [name, json] : stages)
    std::ofstream(dir_.path() / "scenes" / (name + ".json")) << json;
  nlohmann::json items = nlohmann::json::array();
  for (std::size_t i = 0; i < chapters.size(); ++i)
    items.push_back({{"Level", i}, {"Scenes", chapters[i]}});
  std::ofstream(dir_.path() / "data" / "LevelSceneNames.json")
      << nlohmann::json{{"LevelItems", items}}.dump(2);
}

AppOptions TestContent::options(const std::filesystem::path& dataDir) const {
  AppOptions o = testOptions(dataDir);
  o.contentDir = dir_.path().string();
  return o;
}

namespace {

std::string room(const std::string& name, double w, double d, bool farWall,
                 const std::string& objects, const std::string& extraGeometry) {
  // Read as box centres, these positions put the floor's top at y = 0 and the walls from y = 0 to
  // 3. With w = 8 and d = 14 the floor is centred at (4, -0.1, 7) and covers x 0 to 8, z 0 to 14.
  nlohmann::json geo = nlohmann::json::array({
      {{"type", "floor"},
       {"name", "Floor"},
       {"position", {w / 2, -0.1, d / 2}},
       {"size", {w, 0.2, d}}},
      {{"type", "wall"}, {"position", {w / 2, 1.5, 0}}, {"size", {w, 3, 0.3}}},
  });
  if (farWall)
    geo.push_back({{"type", "wall"}, {"position", {w / 2, 1.5, d}}, {"size", {w, 3, 0.3}}});
  geo.push_back({{"type", "wall"}, {"position", {0, 1.5, d / 2}}, {"size", {0.3, 3, d}}});
  geo.push_back({{"type", "wall"}, {"position", {w, 1.5, d / 2}}, {"size", {0.3, 3, d}}});
  for (const auto& g : nlohmann::json::parse(extraGeometry)) geo.push_back(g);
  return nlohmann::json{
      {"name", name}, {"geometry", geo}, {"objects", nlohmann::json::parse(objects)}}
      .dump();
}

}  // namespace

std::string walledRoom(const std::string& name, double w, double d, const std::string& objects,
                       const std::string& extraGeometry) {
  return room(name, w, d, true, objects, extraGeometry);
}

std::string roomOpenAtTheFar(const std::string& name, double w, double d,
                             const std::string& objects, const std::string& extraGeometry) {
  return room(name, w, d, false, objects, extraGeometry);
}

bool HeadlessGame::open(const AppOptions& options) {
  if (!app_.openHeadless(options, err_)) return false;
  app_.start();
  return true;
}

int HeadlessGame::run(const std::string& script) {
  ScriptParse parsed = parseScript(script);
  EXPECT_EQ(parsed.error, "");
  // EXPECT_EQ records the failure but does not leave the function, so this return is what stops
  // the script.
  if (!parsed.error.empty()) return 2;  // nothing runs, as the runner refuses such a script
  return runner_.run(parsed.lines);
}

// Parses all output since the game was made on each call, so earlier dumps keep their indexes.
// Unlike runScript, a line that is not JSON throws here.
std::vector<nlohmann::json> HeadlessGame::dumps() const {
  std::vector<nlohmann::json> dumps;
  std::istringstream lines(out_.str());
  for (std::string l; std::getline(lines, l);) dumps.push_back(nlohmann::json::parse(l));
  return dumps;
}

eng::World& HeadlessGame::world() {
  app_.activate();
  return app_.world();
}

LiveGame::LiveGame(const std::vector<std::pair<std::string, std::string>>& stages,
                   const std::vector<std::vector<std::string>>& chapters)
    : content_(stages, chapters) {}
