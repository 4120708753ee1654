/*
 * Keeps one non-owning pointer, null until a game is set.
 */
#include "app/live_game.h"

namespace {
GameApp* live = nullptr;
}  // namespace

GameApp* liveGame() { return live; }
void setLiveGame(GameApp* game) { live = game; }
