#include "game/scenes/lottery_screen.h"

#include <array>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/landscape_placement.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/economy/lottery_manager.h"
#include "game/economy/particle_control.h"
#include "game/economy/price_look.h"
#include "game/economy/prop_icons.h"
#include "game/economy/wallet_labels.h"
#include "game/scenes/boss_ahead_note.h"
#include "game/services/object_names.h"
#include "game/services/ui_factory.h"

namespace lottery_screen {
namespace {

// The reels' columns; their heights are the spin's, LotteryManager::kStartY.
constexpr std::array<float, LotteryManager::kReels> kColumns = {200.0f, 540.0f, 880.0f};
// In a landscape window the reels stand closer and smaller, hang from their landing height (their
// tops there, under the title) and their foot lies below the canvas's, so the spin keeps
// its heights: the tops land at kLandY less kWideDrop units of the wide canvas.
constexpr std::array<float, LotteryManager::kReels> kWideColumns = {-360.0f, -80.0f, 200.0f};
constexpr float kWideScale = 0.85f;
constexpr float kWideDrop = 50.0f;

// The coin icon is painted at run time (prop_icons), so the file cannot name it.
void coinIcon(eng::Object& root, const std::string& path) {
  if (eng::Image* icon = ui_factory::Part<eng::Image>(root, path)) icon->sprite = "icon_coin";
}

}  // namespace

LotteryManager& Build(eng::World& w, eng::Object& hud) {
  namespace on = object_names;
  AddPropIcons(w);
  eng::Object* built = ui_factory::Build(w, on::kLotter, &hud);
  if (!built) {
    // A refused layout (logged) leaves a lottery without parts, which lets play go on.
    built = &eng::createUiObject(w, on::kLotter, &hud);
    built->get<eng::RectTransform>()->stretch();
  }
  eng::Object& lotter = *built;
  LotteryManager& lottery = lotter.add<LotteryManager>();

  // The coin display the video's coins fly to.
  coinIcon(lotter, "Coin/Icon");
  if (eng::Object* coin = ui_factory::Part(lotter, on::kCoin)) {
    coin->add<CoinShow>().coinValue = ui_factory::Part<eng::Text>(lotter, "Coin/Value");
    lottery.coin = coin->get<eng::RectTransform>();
  }

  // The decorative props that change at every draw.
  for (int k = 0; k < 4; ++k) {
    if (eng::Object* pic = ui_factory::Part(lotter, "Rand_" + std::to_string(k))) {
      pic->add<LotterRand>();
    }
  }

  for (std::size_t i = 0; i < LotteryManager::kReels; ++i) {
    const std::string n = std::to_string(i);
    if (eng::Object* reel = ui_factory::Part(lotter, "Reel_" + n)) {
      // Anchored at the foot of its column, so its anchored position is (0, height).
      auto& rt = *reel->get<eng::RectTransform>();
      const glm::vec2 anchor(kColumns[i] / 1080.0f, 0.0f);
      rt.setAnchors(anchor, anchor);
      rt.anchoredPosition = {0.0f, LotteryManager::kStartY[i]};
      const glm::vec2 wide = eng::UiSystem::landscapeReference();
      const glm::vec2 wideAnchor(0.5f + kWideColumns[i] / wide.x, -kWideDrop / wide.y);
      reel->add<eng::LandscapePlacement>(
          eng::Placement{eng::Placement::kAnchors | eng::Placement::kPivot | eng::Placement::kScale,
                         wideAnchor,
                         wideAnchor,
                         {0.5f, 1.0f},
                         {},
                         {},
                         glm::vec2(kWideScale)});
      lottery.lottery[i] = reel;
    }
    coinIcon(lotter, "Unlock_" + n + "/Icon");
    lottery.btn_Unlock[i] = ui_factory::Part<eng::Button>(lotter, "Unlock_" + n);
  }
  lottery.Video_Addcoin = ui_factory::Part<eng::Button>(lotter, on::kVideoAddcoin);
  lottery.Btn_LotterySkip = ui_factory::Part<eng::Button>(lotter, on::kBtnLotterySkip);
  lottery.Controlled = ParticleControl::Template();
  lotter.add<PriceLook>();
  BossAheadNote::Build(w, lotter);
  lotter.setActive(false);
  return lottery;
}

}  // namespace lottery_screen
