#pragma once
// A digest of the simulated state, for telling two runs apart: the dump's `hash`.
//
// It covers what the game plays with and nothing a frontend adds: every object in
// creation order (name, whether it is active, where a world object stands and how it
// turns), the play and screen keys of the dump, every saved preference and the random
// generator's state. Lengths are taken to the millimetre and angles through the
// rotation's components to a thousandth, so float noise below that does not show;
// sounds and the log are left out (the window's audio output and the headless one
// differ). Equal scripts and seeds give equal digests, run after run.
#include <nlohmann/json.hpp>
#include <string>

class GameApp;

// Each part's digest as 16 hex digits, keyed by part: the dump keys it covers
// ("player", "guards", "screens", ...) and "objects", "saved", "random".
nlohmann::json stateDigests(GameApp& app, const nlohmann::json& dump);
// One digest of all parts (16 hex digits).
std::string combinedDigest(const nlohmann::json& digests);
