#include "game/services/game_content.h"

#include "game/services/run_state.h"

namespace {
// What a run reads before start-up: an empty folder that finds nothing.
struct NoAssets {
  eng::DataAssets none{std::filesystem::path{}};
};
}  // namespace

void GameContent::SetAssets(eng::DataAssets* assets) { RunState::Current().assets = assets; }

eng::DataAssets& GameContent::Assets() {
  RunState& run = RunState::Current();
  return run.assets ? *run.assets : run.part<NoAssets>().none;
}
