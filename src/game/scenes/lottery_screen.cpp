/*
 * Builds the weapon lottery as a hidden object tree under the HUD and hands the created parts to
 * one LotteryManager. Build lays down the shade first, then the title, coin display, pictures,
 * reels and buttons above it, storing pointers in the manager as it goes. Positions are written
 * for a 1080 by 1920 column. Names matter as much as pointers, because parts are also looked up by
 * name.
 */
#include "game/scenes/lottery_screen.h"

#include <array>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/economy/lottery_manager.h"
#include "game/economy/particle_control.h"
#include "game/economy/prop_icons.h"
#include "game/economy/wallet_labels.h"
#include "game/services/ui_factory.h"
#include "game/services/ui_manager.h"
#include "game/services/ui_widgets.h"

namespace lottery_screen {
namespace {

constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kFrame{0.12f, 0.1f, 0.16f, 1.0f};
constexpr glm::vec4 kUnlock{0.2f, 0.62f, 0.3f, 1.0f};
constexpr glm::vec4 kVideo{0.95f, 0.55f, 0.12f, 1.0f};
constexpr glm::vec4 kSkip{0.45f, 0.45f, 0.5f, 1.0f};
constexpr glm::vec4 kGold{1.0f, 0.8f, 0.1f, 1.0f};
// Centre x of each reel, shared by its unlock button. With 300 wide reels the 340 step leaves gaps
// of 40. The array length follows kReels, so a change there needs matching columns here.
constexpr std::array<float, LotteryManager::kReels> kColumns = {200.0f, 540.0f, 880.0f};
constexpr glm::vec2 kReelSize{300.0f, 420.0f};

// Lets pointer hits pass through a decorative picture to whatever lies behind it; an object
// without an image is left alone.
void noHits(eng::Object& o) {
  if (eng::Image* image = o.get<eng::Image>()) image->raycastTarget = false;
}

eng::Object& reel(eng::World& w, eng::Object& lotter, int i) {
  eng::Object& r =
      ui_factory::makePanel(w, lotter, "Reel_" + std::to_string(i), {0, 0}, kReelSize, kFrame, 24);
  noHits(r);
  // Anchored at the foot of its column, so its anchored position is (0, height).
  auto& rt = *r.get<eng::RectTransform>();
  // The column becomes a share of the parent's width: 200 / 1080 is about 0.185, so the reel keeps
  // its relative place when the parent is wider.
  const glm::vec2 anchor(kColumns[static_cast<std::size_t>(i)] / 1080.0f, 0.0f);
  rt.setAnchors(anchor, anchor);
  rt.anchoredPosition = {0.0f, LotteryManager::kStartY[static_cast<std::size_t>(i)]};
  // The card is centred in the frame and 28 smaller each way, 272 by 392, which leaves a border of
  // 14. Its children use x 136, half of that width.
  eng::Object& card =
      ui_factory::makePanel(w, r, "Card", kReelSize * 0.5f, kReelSize - glm::vec2(28), kWhite, 18);
  noHits(card);
  eng::Object& icon = ui_factory::makePanel(w, card, "Image", {136, 250}, {210, 210}, kWhite);
  noHits(icon);
  ui_factory::makeLabel(w, card, "Text", "", {136, 70}, {260, 90}, 64, kWhite).bold = true;
  return r;
}

eng::Button& unlockButton(eng::World& w, eng::Object& lotter, int i) {
  const float x = kColumns[static_cast<std::size_t>(i)];
  // No click handler is given here; LotteryManager gets the button through btn_Unlock.
  eng::Button& b = ui_factory::makeButton(w, lotter, "Unlock_" + std::to_string(i), "", {x, 500},
                                          {290, 130}, kUnlock, nullptr);
  eng::Object& coin = ui_factory::makePanel(w, b.object(), "Icon", {62, 65}, {64, 64}, kWhite);
  coin.get<eng::Image>()->sprite = "icon_coin";
  // The icon lies on the button, so it must not catch the press meant for it.
  noHits(coin);
  eng::Text& price =
      ui_factory::makeLabel(w, b.object(), "PropPrice", "0", {175, 65}, {180, 110}, 62, kWhite);
  price.bold = true;
  // Starts hidden, with the placeholder price "0".
  b.object().setActive(false);
  return b;
}

}  // namespace

LotteryManager& Build(eng::World& w, eng::Object& hud) {
  AddPropIcons(w);
  eng::Object& lotter = eng::createUiObject(w, "Lotter", &hud);
  lotter.get<eng::RectTransform>()->stretch();
  // Created before the other children, so it lies behind them while still covering the HUD.
  eng::Object& shade = ui_factory::makePanel(w, lotter, "Shade", {540, 960}, {1080, 1920},
                                             {0.03f, 0.03f, 0.06f, 0.86f});
  (void)shade;  // it takes pointer hits, so nothing behind the lottery is pressed
  LotteryManager& lottery = lotter.add<LotteryManager>();

  ui_factory::makeLabel(w, lotter, "Title", "武器抽奖", {540, 1620}, {900, 140}, 104, kGold).bold =
      true;
  // The coin display the video's coins fly to.
  eng::Object& coin =
      ui_factory::makePanel(w, lotter, "Coin", {180, 1840}, {300, 84}, {0, 0, 0, 0.45f}, 42);
  noHits(coin);
  eng::Object& coinIcon = ui_factory::makePanel(w, coin, "Icon", {42, 42}, {64, 64}, kWhite);
  coinIcon.get<eng::Image>()->sprite = "icon_coin";
  noHits(coinIcon);
  coin.add<CoinShow>().coinValue =
      &ui_factory::makeLabel(w, coin, "Value", "0", {180, 42}, {220, 84}, 50, kWhite);
  lottery.coin = coin.get<eng::RectTransform>();

  // The decorative props that change at every draw.
  for (int k = 0; k < 4; ++k) {
    // Centres fall at x 195, 425, 655 and 885, symmetric about the middle, 540.
    eng::Object& pic = ui_factory::makePanel(w, lotter, "Rand_" + std::to_string(k),
                                             {195.0f + 230.0f * k, 1380}, {170, 170}, kFrame, 26);
    noHits(pic);
    eng::Object& image = ui_factory::makePanel(w, pic, "Image", {85, 85}, {130, 130}, kWhite);
    noHits(image);
    // Zero alpha keeps the picture invisible, so just the frame shows until a colour is set.
    image.get<eng::Image>()->color = glm::vec4(0.0f);
    pic.add<LotterRand>();
  }

  for (int i = 0; i < LotteryManager::kReels; ++i) {
    lottery.lottery[static_cast<std::size_t>(i)] = &reel(w, lotter, i);
    lottery.btn_Unlock[static_cast<std::size_t>(i)] = &unlockButton(w, lotter, i);
  }
  // The click given here just calls Btn_Select; the manager holds the pointer, as it does for the
  // skip button below.
  lottery.Video_Addcoin =
      &ui_factory::makeButton(w, lotter, "Video_Addcoin", "看视频得300金币", {540, 300}, {640, 150},
                              kVideo, [] { UImanager::Instant().Btn_Select(); });
  lottery.Btn_LotterySkip =
      &ui_factory::makeButton(w, lotter, "Btn_LotterySkip", "放弃", {940, 1840}, {200, 100}, kSkip,
                              [] { UImanager::Instant().Btn_Select(); });
  lottery.Controlled = ParticleControl::Template();
  // Hidden once everything is wired; the caller keeps this object as the HUD's Lotter.
  lotter.setActive(false);
  return lottery;
}

}  // namespace lottery_screen
