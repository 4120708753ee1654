#pragma once
// The gem offer: the wallet panel (UImanager's NoCoin) that a purchase short of gems
// opens. Its first button (addCoin) asks for a rewarded video and, when it was watched,
// pays UImanager::kVideoGems through the coin flight to the menu's gem display; its
// second (Nothanke) closes the panel. Lives beside the screen manager, whose panel
// fields it wires on its first frame.
#include <string>

#include "engine/core/component.h"

class GemOffer : public eng::Component {
 public:
  std::string typeName() const override { return "GemOffer"; }

 protected:
  void onStart() override;
};
