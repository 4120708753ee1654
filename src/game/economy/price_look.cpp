/*
 * Each late update compares the wallet's coins with the price behind every reel's unlock button
 * and picks the colours of button and label from the result. The first pass over a reel stores its
 * normal colours, which later passes put back once the price can be paid.
 */
#include "game/economy/price_look.h"

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/services/game_save_data.h"

void PriceLook::onLateUpdate() {
  const LotteryManager* lottery = object().get<LotteryManager>();
  if (!lottery) return;
  const long long coins = GameSaveData::GameCoin();
  for (std::size_t k = 0; k < LotteryManager::kReels; ++k) {
    eng::Button* button = lottery->btn_Unlock[k].get();
    if (!button) continue;
    eng::Image* face = button->object().get<eng::Image>();
    eng::Object* label = button->object().find("PropPrice");
    eng::Text* price = label ? label->get<eng::Text>() : nullptr;
    if (!face || !price) continue;
    // Stored before the first overwrite; read later, a dimmed button would pass for the normal
    // look.
    if (!seen_[k]) {
      buttonColour_[k] = face->color;
      priceColour_[k] = price->color;
      seen_[k] = true;
    }
    const int prize = lottery->prizeOf(static_cast<int>(k));
    bool isShort = false;
    // A prize index outside the list, or one with an empty entry, counts as affordable.
    if (prize >= 0 && static_cast<std::size_t>(prize) < lottery->propsconfiguration.size()) {
      if (const auto& prop = lottery->propsconfiguration[static_cast<std::size_t>(prize)])
        isShort = coins < prop->PropPrice;
    }
    short_[k] = isShort;
    face->color = isShort ? kDimButton : buttonColour_[k];
    price->color = isShort ? kShortPrice : priceColour_[k];
  }
}
