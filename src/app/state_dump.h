#pragma once
// The headless state dump: one JSON object describing what a player would see and what
// the game has saved. Keys are part of the headless contract (docs/headless.md).
#include <nlohmann/json.hpp>

class GameApp;

nlohmann::json dumpState(GameApp& app);
