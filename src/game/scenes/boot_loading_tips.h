#pragma once
// The loading screen's tips, data asset "LoadingTips": {"tips": ["Tip.1", ...]}, each the
// key of a text of content/text/ (the checker finds a key a language lacks).
#include <string>
#include <vector>

#include "engine/assets/asset_error.h"

struct LoadingTipsAsset {
  std::vector<std::string> tips;

  static constexpr const char* kResourceName = "LoadingTips";
  static constexpr int kMaxTips = 100;

  // Reads and checks the asset of the run's content: 1 to kMaxTips tips, each a text key.
  static eng::AssetResult<LoadingTipsAsset> Load();
  // Every fault, for the content checker; empty when sound.
  static eng::AssetErrors Check();
};
