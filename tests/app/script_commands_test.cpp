/*
 * Holds the command table in docs/headless.md and the one from scriptCommands() to each other, so
 * a command or key changed in only one of them fails the test. readmeCommands() walks the table's
 * rows and hands the backquoted example of a row to topLevelKeys(), which finds key names with a
 * small scan; the examples hold placeholders such as {...} that a JSON parser would reject. The
 * last test checks that scan on fixed examples.
 */
#include "app/script_commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#ifndef QUIETUS_TEST_DIR
#define QUIETUS_TEST_DIR "tests"
#endif

namespace {

using Keys = std::set<std::string>;

// The top-level keys of a command's example in docs/headless.md (`{"until": {...}, "timeout": S}`
// gives until and timeout); the first is the command's name. Nested keys (the host's) and
// strings that are values are skipped.
std::vector<std::string> topLevelKeys(const std::string& example) {
  std::vector<std::string> keys;
  int depth = 0;
  for (std::size_t i = 0; i < example.size(); ++i) {
    const char ch = example[i];
    if (ch == '{' || ch == '[') ++depth;
    if (ch == '}' || ch == ']') --depth;
    if (ch != '"') continue;
    const std::size_t close = example.find('"', i + 1);
    if (close == std::string::npos) break;
    const std::size_t after = example.find_first_not_of(' ', close + 1);
    // A key is a string directly inside the outer braces with a colon after it. In {"click": "name
    // or path"} the second string is followed by a brace, so only click is kept.
    if (depth == 1 && after != std::string::npos && example[after] == ':')
      keys.push_back(example.substr(i + 1, close - i - 1));
    // Going on from the closing quote keeps brackets inside a string from changing the depth.
    i = close;
  }
  return keys;
}

// Command name -> its other keys, from the table under "| command | meaning |".
std::map<std::string, Keys> readmeCommands() {
  std::ifstream file(std::string(QUIETUS_TEST_DIR) + "/../docs/headless.md");
  EXPECT_TRUE(file) << "docs/headless.md not found";
  std::map<std::string, Keys> out;
  std::string line;
  bool inTable = false;
  while (std::getline(file, line)) {
    if (line.rfind("| command | meaning |", 0) == 0) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    // The first line without a leading bar ends the table, so later tables are not read.
    if (line.rfind("|", 0) != 0) break;
    if (line.rfind("|---", 0) == 0) continue;
    const std::size_t open = line.find('`'), close = line.find('`', open + 1);
    if (open == std::string::npos || close == std::string::npos) {
      ADD_FAILURE() << "a command row without an example: " << line;
      continue;
    }
    const std::vector<std::string> keys = topLevelKeys(line.substr(open + 1, close - open - 1));
    if (keys.empty()) {
      ADD_FAILURE() << "a command example without a key: " << line;
      continue;
    }
    // As sets, keys compare without regard to their order; an example with one key gives an empty
    // set.
    out[keys.front()] = Keys(keys.begin() + 1, keys.end());
  }
  EXPECT_FALSE(out.empty()) << "docs/headless.md has no command table";
  return out;
}

TEST(ScriptCommandsTest, TheDocumentedTableAndTheRunnerTableAgree) {
  std::map<std::string, Keys> runner;
  for (const ScriptCommand& c : scriptCommands())
    runner[std::string(c.name)] = Keys(c.keys.begin(), c.keys.end());
  const std::map<std::string, Keys> readme = readmeCommands();
  for (const auto& [name, keys] : runner) {
    auto it = readme.find(name);
    if (it == readme.end()) {
      ADD_FAILURE() << "the runner knows \"" << name << "\"; docs/headless.md's table does not";
      continue;
    }
    EXPECT_EQ(it->second, keys) << "the keys of \"" << name << "\"";
  }
  // Keys of shared names were compared above; this pass finds names that only the document has.
  for (const auto& [name, keys] : readme) {
    EXPECT_TRUE(runner.count(name))
        << "docs/headless.md lists \"" << name << "\"; the runner does not";
  }
}

TEST(ScriptCommandsTest, ReadmeExamplesGiveTheirTopLevelKeys) {
  EXPECT_EQ(topLevelKeys(R"({"until": {...}, "timeout": S})"),
            (std::vector<std::string>{"until", "timeout"}));
  EXPECT_EQ(topLevelKeys(R"({"host": {"video_ready": bool, "video_result": "1"\|"0"}})"),
            (std::vector<std::string>{"host"}));
  EXPECT_EQ(topLevelKeys(R"({"click": "name or path"})"), (std::vector<std::string>{"click"}));
}

}  // namespace
