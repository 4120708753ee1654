#pragma once
// The loading screen's tips, data asset "LoadingTips": {"tips": ["夜幕潜踪", ...]}.
#include <string>
#include <vector>

#include "engine/assets/asset_error.h"

struct LoadingTipsAsset {
  std::vector<std::string> tips;

  static constexpr const char* kResourceName = "LoadingTips";
  static constexpr int kMaxTips = 100;
  static constexpr std::size_t kMaxTipBytes = 200;

  // Reads and checks the asset of the run's content: 1 to kMaxTips tips, each 1 to
  // kMaxTipBytes bytes of text.
  static eng::AssetResult<LoadingTipsAsset> Load();
  // Every fault, for the content checker; empty when sound.
  static eng::AssetErrors Check();
};
