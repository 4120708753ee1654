#include "game/scenes/screen_layouts.h"

#include <string>

#include "game/services/object_names.h"

namespace {

namespace on = object_names;
using K = eng::UiElementKind;

const eng::UiElement* find(const eng::UiElement& root, std::string_view path) {
  const eng::UiElement* at = &root;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const eng::UiElement* next = nullptr;
    for (const eng::UiElement& c : at->children) {
      if (c.name == part) next = &c;
    }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return at;
}

}  // namespace

const std::vector<LayoutInUse>& LayoutsInUse() {
  static const std::vector<LayoutInUse> layouts = {
      {on::kLoadingCanvas,
       {{"Back", K::Panel}, {"Load", K::Panel}, {"LoadShow", K::Label}, {"LoadT", K::Label}}},
      {on::kCanvas, {{"", K::Canvas}}},
      {on::kMenu,
       {{"", K::Screen},
        {"SettingBG", std::nullopt},
        {on::kSetting, K::Toggle},
        {on::kShock, K::Toggle},
        {on::kMusic, K::Toggle},
        {"Level", std::nullopt},
        {on::kCoin, std::nullopt},
        {"Coin/Value", K::Label},
        {on::kGem, std::nullopt},
        {"Gem/Value", K::Label}}},
      {on::kPauseCanvas,
       {{"", K::Canvas},
        {on::kPausePanel, K::Panel},
        {on::kBtnContinue, K::Button},
        {on::kBtnPauseMenu, K::Button}}},
      {on::kGameHud,
       {{"", K::Screen},
        {on::kOperating, std::nullopt},
        {"Operating/StickBase", std::nullopt},
        {"Operating/StickKnob", std::nullopt},
        {"haemal", std::nullopt},
        {"haemal/Fill", K::Panel},
        {on::kCoin, std::nullopt},
        {"Coin/Value", K::Label},
        {"UiShowCoin", std::nullopt},
        {"UiShowCoin/Count", K::Label},
        {"UiShowCoin/Icon", K::Panel},
        {"TaskNum", K::Label},
        {"over", std::nullopt},
        {"indication", std::nullopt},
        {"Health", std::nullopt},
        {"Health/RedHealth", K::Panel},
        {"Health/face", K::Panel}}},
      {on::kWeaponScreen, {{"", K::Screen}}},
      {on::kTaskScreen, {{"", K::Screen}}},
      {on::kCompateScreen,
       {{"", K::Screen},
        {on::kCoin, K::Panel},
        {"Coin/Value", K::Label},
        {on::kGem, K::Panel},
        {"Gem/Value", K::Label}}},
      {on::kFailScreen,
       {{"", K::Screen}, {on::kBtnRevive, K::Button}, {on::kBtnNoThanke, K::Button}}},
      {on::kPostScreen, {{"", K::Screen}}},
      {on::kLevelStrip, {{"Signs", std::nullopt}}},
      {on::kSign, {{"", K::Panel}, {"Letter", K::Label}}},
      {on::kCutsceneCanvas,
       {{"CutsceneControl", K::Panel},
        {"CutsceneControl/fei", std::nullopt},
        {"CutsceneControl/feibiao", std::nullopt},
        {"CutsceneControl/yinzi", std::nullopt}}},
      {on::kOverlayCanvas,
       {{"", K::Canvas},
        {on::kNoCoin, std::nullopt},
        {"NoCoin/Btn_AddGem", K::Button},
        {"NoCoin/Btn_NoGem", K::Button},
        {on::kTips, std::nullopt},
        {"Tips/Text", K::Label},
        {"DebugBanner", std::nullopt},
        {"DebugInter", std::nullopt}}},
  };
  return layouts;
}

eng::AssetErrors CheckLayoutParts(const LayoutInUse& use, const eng::UiElement& layout,
                                  const std::string& file) {
  eng::AssetErrors errors;
  for (const LayoutPart& part : use.parts) {
    const std::string shown = *part.path ? std::string("\"") + part.path + "\"" : "the root";
    const eng::UiElement* e = find(layout, part.path);
    if (!e) {
      errors.push_back({file, "", "the game wires " + shown + ", which the file does not have"});
    } else if (part.kind && e->kind != *part.kind) {
      errors.push_back({file, "",
                        "the game wires " + shown + " as a " +
                            std::string(eng::uiElementKindName(*part.kind)) + ", not a " +
                            std::string(eng::uiElementKindName(e->kind))});
    }
  }
  return errors;
}
