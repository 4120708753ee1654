#pragma once
// The headless state dump: one JSON object describing what a player would see and what
// the game has saved. Keys are part of the headless contract (docs/headless.md).
#include <iosfwd>
#include <nlohmann/json.hpp>

class GameApp;

nlohmann::json dumpState(GameApp& app);
// --dump-at-exit: the state as the run ends, one line on `out`.
void printExitDump(GameApp& app, std::ostream& out);
