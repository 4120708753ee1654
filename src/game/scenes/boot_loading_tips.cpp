/*
 * Turns the tips list of the content asset into checked text keys, handing back either the filled
 * asset or the errors gathered on the way.
 */
#include "game/scenes/boot_loading_tips.h"

#include "engine/assets/data_assets.h"
#include "engine/assets/json_reader.h"
#include "engine/assets/text_reader.h"
#include "game/services/game_content.h"

eng::AssetResult<LoadingTipsAsset> LoadingTipsAsset::Load() {
  return GameContent::Assets().read(kResourceName, [](eng::JsonReader& r) {
    LoadingTipsAsset asset;
    const std::size_t n = r.array("tips", [&](eng::JsonReader& t) {
      std::string tip = t.asString();
      if (!t.value().is_string()) return;
      if (!eng::isValidTextKey(tip)) {
        t.fail(
            "a tip is the key of a text of content/text/ (1 to 64 characters of A-Z a-z 0-9 _ .)");
      }
      asset.tips.push_back(std::move(tip));
    });
    // The length is judged only when the field is present and an array, so 0 or 101 entries fail
    // here while a missing or mistyped list gets no length message.
    if (r.has("tips") && r.value().at("tips").is_array() &&
        (n == 0 || n > static_cast<std::size_t>(kMaxTips))) {
      r.failField("tips", "the list holds 1 to " + std::to_string(kMaxTips) + " tips");
    }
    r.rejectUnknownFields();
    return asset;
  });
}

eng::AssetErrors LoadingTipsAsset::Check() {
  auto a = Load();
  return a ? eng::AssetErrors{} : a.errors();
}
