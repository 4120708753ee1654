#pragma once
// The script commands of the headless runner, one table entry each: the command's name
// (the line's key that names it), the other keys the line may carry, the check that runs
// before anything is played and the action that plays it. docs/headless.md's command table
// lists the same names and keys (tests/app/script_commands_test.cpp compares them).
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ScriptRunner;
struct ScriptLine;

struct ScriptCommand {
  std::string_view name;
  std::vector<std::string_view> keys;  // the line's other keys, all optional unless `check` asks
  // Why the line is malformed, or "" when it is sound. Sees the whole line, whose keys
  // are already known to be this command's.
  std::string (*check)(const nlohmann::json& line);
  // Plays a checked line; returns 0 to go on, or the run's exit code.
  int (*run)(ScriptRunner& runner, const ScriptLine& line);
};

std::span<const ScriptCommand> scriptCommands();

// The command a line names, or nullptr when none of its keys is a command (`why` says so)
// or more than one is (two commands on one line).
const ScriptCommand* findScriptCommand(const nlohmann::json& line, std::string& why);

// Why a parsed script line is malformed, or "" when it is sound.
std::string checkScriptLine(const nlohmann::json& line);
