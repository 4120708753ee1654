#pragma once
// A lottery price the wallet cannot pay looks so: its unlock button dims and the price
// turns red. The button still answers a click as before (the shortage pop-up and the
// gem offer); only its look follows the balance, every frame, as coins come and go.
#include <array>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/economy/lottery_manager.h"

class PriceLook : public eng::Component {
 public:
  static constexpr glm::vec4 kShortPrice{1.0f, 0.32f, 0.28f, 1.0f};
  static constexpr glm::vec4 kDimButton{0.26f, 0.3f, 0.28f, 1.0f};

  // True when reel `reel`'s price is drawn as more than the wallet holds.
  bool Short(int reel) const { return short_[static_cast<std::size_t>(reel)]; }

 protected:
  void onLateUpdate() override;

 private:
  std::array<bool, LotteryManager::kReels> short_{};
  std::array<glm::vec4, LotteryManager::kReels> buttonColour_{};
  std::array<glm::vec4, LotteryManager::kReels> priceColour_{};
  std::array<bool, LotteryManager::kReels> seen_{};
};
