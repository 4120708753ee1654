#pragma once
// The headless runner: plays a JSON-lines script against the game on the simulated
// clock (1/60 s frames). Exit codes: 0 done, 1 the run could not start, 2 a malformed
// or unknown script line, 3 an expectation failed (until timed out, click refused).
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/options.h"

class GameApp;

struct ScriptLine {
  int number = 0;  // 1-based line in the file
  nlohmann::json command;
};

struct ScriptParse {
  std::vector<ScriptLine> lines;
  std::string error;  // "line N: reason" for the first bad line
};

// Parses and checks every line before anything runs; blank lines and lines starting
// with '#' or '//' are skipped.
ScriptParse parseScript(const std::string& text);

// True when `state` has every key of `condition` with an equal value; nested objects
// match recursively and an array in the condition matches when the state's array
// holds each of its elements.
bool conditionHolds(const nlohmann::json& condition, const nlohmann::json& state);

class ScriptRunner {
 public:
  ScriptRunner(GameApp& app, std::ostream& out, std::ostream& err)
      : app_(app), out_(out), err_(err) {}
  // Runs lines from `first` on; returns an exit code.
  int run(const std::vector<ScriptLine>& lines, std::size_t first = 0);
  // Applies the `pref` lines at the head of the script (before the game starts) and
  // returns the index of the first other line.
  std::size_t applyLeadingPrefs(const std::vector<ScriptLine>& lines);

 private:
  int execute(const ScriptLine& line);
  void steps(int frames);
  void applyPrefs(const nlohmann::json& prefs);
  int fail(const ScriptLine& line, const std::string& why);

  GameApp& app_;
  std::ostream& out_;
  std::ostream& err_;
};

// The whole headless script run of `quietus --headless --script FILE`.
int runScriptFile(const AppOptions& options, std::ostream& out, std::ostream& err);
// The headless demo of `quietus --headless` without a script.
int runHeadlessDemo(const AppOptions& options, std::ostream& out, std::ostream& err);
