#include "game/economy/gem_offer.h"

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/popup.h"
#include "game/services/areward.h"
#include "game/services/game_text.h"
#include "game/services/sdk.h"
#include "game/services/ui_manager.h"

namespace {

// The watched video's gems: flown to the gem display when there is a flight to make,
// credited at once otherwise; the gem labels hear of it as the flight ends.
void payVideoGems(UImanager& ui) {
  eng::Object* panel = ui.NoCoin.get();
  eng::Object* canvas = panel ? panel->parent() : nullptr;
  if (!ui.Controlled || !canvas) {
    UImanager::AddCoinOrGem(0, UImanager::kVideoGems);
    UImanager::UPGem().raise();
    return;
  }
  ui.Controlled(*canvas).PlayControlledParticles(ui.gema.get(), UImanager::kVideoGems, 1,
                                                 [] { UImanager::UPGem().raise(); });
}

}  // namespace

void GemOffer::onStart() {
  UImanager* ui = object().get<UImanager>();
  if (!ui) return;
  eng::Ref<UImanager> self(ui);
  if (eng::Button* b = ui->addCoin.get()) {
    b->addListener([self] {
      SDK::Instance().Video(AReward::ADStructure(
          [self] {
            if (UImanager* u = self.get()) payVideoGems(*u);
          },
          [] {
            if (eng::Popup* popup = eng::World::current()->findComponent<eng::Popup>()) {
              popup->show(GameText::Get("Popup.VideoFailed"));
            }
          },
          AReward::ADtype::Vides));
    });
  }
  if (eng::Button* b = ui->Nothanke.get()) {
    b->addListener([self] {
      if (UImanager* u = self.get()) {
        if (eng::Object* panel = u->NoCoin.get()) panel->setActive(false);
      }
    });
  }
}
