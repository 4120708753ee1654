/*
 * Hands out the run state's value by reference, so callers can assign it.
 */
#include "game/services/game_stat.h"

#include "game/services/run_state.h"

namespace {
struct ScreenState {
  GameStat GStat = GameStat::OnMenu;
};
}  // namespace

GameStat& CurrentGameStat() { return RunState::Current().part<ScreenState>().GStat; }
