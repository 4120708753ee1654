// Imports run one way. This table is the one place that says which game folder may
// include which; every #include under src/ is checked against it, so a wrong arrow
// fails with its file and line. Change the table only with the design.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Game folder -> the other game folders it may include (its own is always allowed).
// services at the bottom, scenes (the composition root) on top; between them the
// concept folders, which take services and combat, and a few concept edges where one
// concept is built on another: a guard's death pays coins (economy on opponents), the
// player picks coins up (player on economy), the HUD shows guards, the boss and the
// stage (hud on opponents and levels), and a stage assembles all that stands in it.
const std::map<std::string, std::set<std::string>>& allowedEdges() {
  static const std::map<std::string, std::set<std::string>> table = {
      {"services", {}},
      {"combat", {"services"}},
      {"ads", {"services", "combat"}},
      {"opponents", {"services", "combat"}},
      {"economy", {"services", "combat", "opponents"}},
      {"player", {"services", "combat", "economy"}},
      {"levels", {"services", "combat", "opponents", "economy", "player"}},
      {"hud", {"services", "combat", "opponents", "levels"}},
      {"meta", {"services", "combat", "economy", "ads"}},
      {"scenes",
       {"services", "combat", "ads", "opponents", "economy", "player", "levels", "hud", "meta"}},
  };
  return table;
}

struct Include {
  std::string file;  // relative to src/
  int line = 0;
  std::string target;  // the quoted path
};

fs::path sourceRoot() { return fs::path(QUIETUS_TEST_DIR).parent_path() / "src"; }

std::vector<Include> includesUnder(const fs::path& dir) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*["<]([^">]+)[">])");
  std::vector<Include> out;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::ifstream in(entry.path());
    std::string text;
    for (int n = 1; std::getline(in, text); ++n) {
      std::smatch m;
      if (std::regex_search(text, m, kInclude)) {
        out.push_back({fs::relative(entry.path(), sourceRoot()).generic_string(), n, m[1]});
      }
    }
  }
  return out;
}

// "game/levels/x.h" -> "levels"; "" for anything else.
std::string gameFolderOf(const std::string& path) {
  if (path.rfind("game/", 0) != 0) return "";
  const auto slash = path.find('/', 5);
  return slash == std::string::npos ? "" : path.substr(5, slash - 5);
}

// Why `inc` breaks the layers, or "" when it does not.
std::string violation(const Include& inc) {
  const std::string from = gameFolderOf(inc.file);
  const std::string to = gameFolderOf(inc.target);
  if (inc.file.rfind("engine/", 0) == 0) {
    if (inc.target.rfind("game/", 0) == 0 || inc.target.rfind("app/", 0) == 0) {
      return "the engine never includes the game or the app";
    }
    return "";
  }
  if (from.empty()) return "";  // app/ may include every layer
  if (inc.target.rfind("app/", 0) == 0) return "the game never includes the app";
  const auto& table = allowedEdges();
  const auto row = table.find(from);
  if (row == table.end()) return "game folder '" + from + "' is not in the layer table";
  if (to.empty() || to == from) return "";
  if (!table.count(to)) return "game folder '" + to + "' is not in the layer table";
  if (!row->second.count(to)) return "'" + from + "' may not include '" + to + "'";
  return "";
}

TEST(IncludeLayers, EveryIncludeUnderSrcFollowsTheTable) {
  const std::vector<Include> all = includesUnder(sourceRoot());
  ASSERT_GT(all.size(), 100u) << "the source tree was not found at " << sourceRoot();
  for (const Include& inc : all) {
    const std::string why = violation(inc);
    EXPECT_EQ(why, "") << "src/" << inc.file << ":" << inc.line << ": #include \"" << inc.target
                       << "\": " << why;
  }
}

TEST(IncludeLayers, TheTableHasNoCircle) {
  // Depth-first walk; a folder met again while on the current path closes a circle.
  const auto& table = allowedEdges();
  std::map<std::string, int> state;  // 0 new, 1 on the path, 2 done
  std::vector<std::string> path;
  std::function<bool(const std::string&)> visit = [&](const std::string& f) {
    if (state[f] == 1) return false;
    if (state[f] == 2) return true;
    state[f] = 1;
    path.push_back(f);
    for (const std::string& to : table.at(f)) {
      EXPECT_TRUE(table.count(to)) << f << " -> unknown folder " << to;
      if (table.count(to) && !visit(to)) return false;
    }
    path.pop_back();
    state[f] = 2;
    return true;
  };
  for (const auto& [folder, edges] : table) {
    std::string seen;
    ASSERT_TRUE(visit(folder)) << "circle through " << [&] {
      for (const auto& p : path) seen += p + " -> ";
      return seen;
    }();
  }
}

// A file's concept: its path without the extension, so a header and its source are one
// ("game/levels/stage_objects").
std::string conceptOf(const std::string& path) {
  const auto dot = path.rfind('.');
  return dot == std::string::npos ? path : path.substr(0, dot);
}

// The first circle of concepts among the game's includes, as "a -> b -> ... -> a", or
// "" when there is none. The folder table keeps circles out between folders; this
// catches one inside a folder too (a header and its source count as one file).
std::string firstFileCircle(const std::vector<Include>& includes) {
  std::map<std::string, std::set<std::string>> edges;
  for (const Include& inc : includes) {
    if (gameFolderOf(inc.file).empty() || gameFolderOf(inc.target).empty()) continue;
    const std::string from = conceptOf(inc.file);
    const std::string to = conceptOf(inc.target);
    if (from != to) edges[from].insert(to);
  }
  std::map<std::string, int> state;  // 0 new, 1 on the path, 2 done
  std::vector<std::string> path;
  std::string circle;
  std::function<bool(const std::string&)> visit = [&](const std::string& f) {
    state[f] = 1;
    path.push_back(f);
    for (const std::string& to : edges[f]) {
      if (state[to] == 1) {
        auto start = std::find(path.begin(), path.end(), to);
        for (auto it = start; it != path.end(); ++it) circle += *it + " -> ";
        circle += to;
        return false;
      }
      if (state[to] == 0 && !visit(to)) return false;
    }
    path.pop_back();
    state[f] = 2;
    return true;
  };
  std::vector<std::string> roots;
  for (const auto& [from, to] : edges) roots.push_back(from);
  for (const std::string& f : roots) {
    if (state[f] == 0 && !visit(f)) return circle;
  }
  return "";
}

TEST(IncludeLayers, NoCircleOfFilesInTheGame) {
  const std::vector<Include> all = includesUnder(sourceRoot() / "game");
  ASSERT_GT(all.size(), 100u) << "the game's sources were not found under " << sourceRoot();
  EXPECT_EQ(firstFileCircle(all), "") << "files that include each other, round a circle";
}

TEST(IncludeLayers, ACircleOfFilesIsFoundInsideOneFolderAndThroughAHeaderPair) {
  const struct {
    std::vector<Include> includes;
    std::string circle;
  } cases[] = {
      // Three files of one folder, the last header reached from the first source.
      {{{"game/levels/a.cpp", 1, "game/levels/b.h"},
        {"game/levels/b.cpp", 1, "game/levels/c.h"},
        {"game/levels/c.h", 1, "game/levels/a.h"}},
       "game/levels/a -> game/levels/b -> game/levels/c -> game/levels/a"},
      // A source includes its own header, and a header and its source are one file.
      {{{"game/hud/a.cpp", 1, "game/hud/a.h"},
        {"game/hud/a.h", 1, "game/services/x.h"},
        {"game/services/x.cpp", 1, "game/services/y.h"}},
       ""},
      {{{"game/services/x.cpp", 1, "game/services/y.h"},
        {"game/services/y.cpp", 1, "game/services/x.h"}},
       "game/services/x -> game/services/y -> game/services/x"},
      // Engine includes are no part of the game's circles.
      {{{"game/services/x.cpp", 1, "engine/core/world.h"},
        {"engine/core/world.cpp", 1, "game/services/x.h"}},
       ""},
  };
  for (const auto& c : cases) EXPECT_EQ(firstFileCircle(c.includes), c.circle);
}

TEST(IncludeLayers, AWrongArrowIsNamedWithItsFileAndReason) {
  const struct {
    Include inc;
    std::string why;
  } cases[] = {
      {{"game/services/tool.cpp", 3, "game/levels/map_creat_manager.h"},
       "'services' may not include 'levels'"},
      {{"game/combat/projectiles.cpp", 9, "game/player/player_control.h"},
       "'combat' may not include 'player'"},
      {{"game/opponents/enemy_control.cpp", 4, "game/economy/coin_fvx.h"},
       "'opponents' may not include 'economy'"},
      {{"game/hud/game_ui_control.cpp", 1, "app/state_dump.h"}, "the game never includes the app"},
      {{"engine/ui/text.cpp", 2, "game/services/tool.h"},
       "the engine never includes the game or the app"},
      {{"game/newfolder/x.cpp", 1, "game/services/tool.h"},
       "game folder 'newfolder' is not in the layer table"},
      {{"game/scenes/main_scene.cpp", 1, "game/hud/game_ui_control.h"}, ""},
      {{"game/levels/stage_objects.cpp", 1, "engine/core/world.h"}, ""},
      {{"app/script_runner.cpp", 1, "game/scenes/main_scene.h"}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(violation(c.inc), c.why) << c.inc.file << " -> " << c.inc.target;
}

// The table may grow only with the design: these arrows are the design's own "never",
// stated apart from the table so that widening it to allow one fails here too.
TEST(IncludeLayers, TheTableKeepsTheArrowsTheDesignForbids) {
  const std::vector<std::string> concepts = {"combat", "ads",    "opponents", "economy",
                                             "player", "levels", "hud",       "meta"};
  std::vector<std::pair<std::string, std::string>> forbidden = {
      // a guard knows nothing of the hero, the stage or the HUD that shows it
      {"opponents", "player"},
      {"opponents", "levels"},
      {"opponents", "hud"},
      {"opponents", "economy"},
      {"opponents", "meta"},
      {"opponents", "ads"},
      // the HUD shows play and never reaches into the hero, the economy or the meta game
      {"hud", "player"},
      {"hud", "economy"},
      {"hud", "meta"},
      {"hud", "ads"},
      // coins and prizes are paid, not played
      {"economy", "player"},
      {"economy", "levels"},
      {"economy", "hud"},
      {"economy", "meta"},
      {"player", "levels"},
      {"player", "hud"},
      {"player", "meta"},
      {"player", "opponents"},
      {"meta", "player"},
      {"meta", "levels"},
      {"meta", "hud"},
      {"meta", "opponents"},
      {"levels", "hud"},
      {"levels", "meta"},
  };
  for (const std::string& c : concepts) {
    forbidden.push_back({"services", c});  // services are the floor
    forbidden.push_back({c, "scenes"});    // the composition root is on top of all
    if (c != "combat") forbidden.push_back({"combat", c});
    if (c != "combat") forbidden.push_back({"ads", c});
  }
  forbidden.push_back({"services", "scenes"});
  const auto& table = allowedEdges();
  for (const auto& [from, to] : forbidden) {
    const auto it = table.find(from);
    ASSERT_NE(it, table.end()) << from;
    EXPECT_EQ(it->second.count(to), 0u) << "'" << from << "' may not include '" << to << "'";
  }
}

}  // namespace
