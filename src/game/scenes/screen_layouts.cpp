/*
 * Holds the table of layout files the scenes build, with the element paths their wiring looks up,
 * and compares a parsed layout tree against one entry of it. A path is walked down the tree child
 * by child, and the element it ends on must exist and, where the table names a kind, be of that
 * kind. The lottery's rows are generated from number patterns; the others are written out. The
 * tables are function-local statics, built on first use and then shared, so callers hold
 * references into them rather than copies.
 */
#include "game/scenes/screen_layouts.h"

#include <string>

#include "game/services/object_names.h"

namespace {

namespace on = object_names;
using K = eng::UiElementKind;

// Descends one path segment per turn: "Coin/Value" first picks the child "Coin" of the root, then
// the child "Value" of that. An empty path never enters the loop and gives the root itself, so
// null always means that some segment had no match. The result points into `root` and is good only
// as long as that tree is.
const eng::UiElement* find(const eng::UiElement& root, std::string_view path) {
  const eng::UiElement* at = &root;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const eng::UiElement* next = nullptr;
    // The scan does not stop at a match, so among siblings of the same name the last one is taken.
    for (const eng::UiElement& c : at->children) {
      if (c.name == part) next = &c;
    }
    if (!next) return nullptr;
    at = next;
    // The last segment has no slash and needs its own case: npos + 1 wraps to 0, so substr would
    // hand back the same segment and the walk would look for it again one level down.
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return at;
}

// The lottery wires its parts per reel and per picture, and LotteryManager fills the
// cards and prices it finds by these names.
std::vector<LayoutPart> LotterParts() {
  // LayoutPart keeps a bare const char*, so the generated strings must outlive this call; being
  // static they do. The vector is also complete before any pointer is taken from it, since growing
  // it could move the strings and leave earlier pointers dangling.
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> p;
    // Two paths for each of four cells make 8, and seven for each of three reels make 21; with the
    // six fixed parts below, the lottery has 35 parts to check.
    for (const char* n : {"0", "1", "2", "3"}) {
      p.push_back(std::string("Rand_") + n);
      p.push_back(std::string("Rand_") + n + "/Image");
    }
    for (const char* n : {"0", "1", "2"}) {
      const std::string reel = std::string("Reel_") + n, unlock = std::string("Unlock_") + n;
      for (const std::string& q : {reel, reel + "/Card", reel + "/Card/Image", reel + "/Card/Text",
                                   unlock, unlock + "/Icon", unlock + "/PropPrice"}) {
        p.push_back(q);
      }
    }
    return p;
  }();
  std::vector<LayoutPart> parts = {
      {"", K::Group},           {on::kCoin, K::Panel},          {"Coin/Icon", K::Panel},
      {"Coin/Value", K::Label}, {on::kVideoAddcoin, K::Button}, {on::kBtnLotterySkip, K::Button}};
  for (const std::string& q : paths) {
    // The kind follows from the shape of the path: "Reel_1/Card/Text" and "Unlock_0/PropPrice" are
    // labels, "Unlock_0" itself is a button because it has no slash, and the rest, such as
    // "Unlock_0/Icon", are panels.
    const auto kind = [&]() -> std::optional<K> {
      if (q.ends_with("/Text") || q.ends_with("/PropPrice")) return K::Label;
      if (q.starts_with("Unlock_") && q.find('/') == std::string::npos) return K::Button;
      return K::Panel;
    }();
    parts.push_back({q.c_str(), kind});
  }
  return parts;
}

}  // namespace

// A part with nullopt must exist but may be of any kind, which suits elements the wiring only
// needs to find. Parents and children are listed separately, so one missing parent is reported
// once for itself and again for each listed child: without "Health" the HUD gives three faults,
// for "Health", "Health/RedHealth" and "Health/face".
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
        {"Gem/Value", K::Label},
        {on::kBannerControl, std::nullopt},
        {on::kContanct, K::Button},
        {on::kOpenGame, K::Button},
        {on::kOpenProtocol, K::Button}}},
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
      {on::kWeaponScreen, {{"", K::Screen}, {on::kBannerControl, std::nullopt}}},
      {on::kTaskScreen,
       {{"", K::Screen},
        {on::kTaskSign, K::Panel},
        {on::kTaskStack, K::Panel},
        {on::kBtnStart, K::Button},
        {on::kBannerControl, std::nullopt},
        {on::kInsterControl, std::nullopt}}},
      {on::kCompateScreen,
       {{"", K::Screen},
        {on::kCoin, K::Panel},
        {"Coin/Value", K::Label},
        {on::kGem, K::Panel},
        {"Gem/Value", K::Label},
        {on::kDiguang, K::Panel},
        {on::kBox, std::nullopt},
        {on::kAward, std::nullopt},
        {on::kFlights, std::nullopt},
        {on::kOpen, K::Button},
        {on::kVideoOpen, K::Button},
        {on::kNoThanke, K::Button}}},
      {on::kFailScreen,
       {{"", K::Screen},
        {on::kBtnRevive, K::Button},
        {on::kBtnNoThanke, K::Button},
        {on::kBannerControl, std::nullopt},
        {on::kNavdioControl, std::nullopt}}},
      {on::kPostScreen,
       {{"", K::Screen},
        {on::kPostBack, K::Panel},
        {on::kBtnPostBack, K::Button},
        {on::kRoles, K::Group},
        {on::kBannerControl, std::nullopt}}},
      {on::kLotter, LotterParts()},
      {on::kLevelStrip, {{"Signs", std::nullopt}}},
      {on::kSign, {{"", K::Panel}, {"Letter", K::Label}}},
      {on::kLanguage, {{"", K::Toggle}, {"Label", K::Label}}},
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

// Goes through all the parts without stopping at the first fault, so one run reports everything
// wrong with a file; an empty result means the layout fits. Elements the table does not list are
// not looked at, so a layout may hold more than the wiring needs.
eng::AssetErrors CheckLayoutParts(const LayoutInUse& use, const eng::UiElement& layout,
                                  const std::string& file) {
  eng::AssetErrors errors;
  for (const LayoutPart& part : use.parts) {
    // The first character of an empty path is its terminator, which tests false, so the root gets
    // words in the message instead of a pair of empty quotes.
    const std::string shown = *part.path ? std::string("\"") + part.path + "\"" : "the root";
    // The root path always finds an element, so for "" only the kind test can fail.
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
