#include "game/services/game_content.h"

namespace {
eng::DataAssets* g_assets = nullptr;
}

void GameContent::SetAssets(eng::DataAssets* assets) { g_assets = assets; }

eng::DataAssets& GameContent::Assets() {
  static eng::DataAssets none{std::filesystem::path{}};
  return g_assets ? *g_assets : none;
}
