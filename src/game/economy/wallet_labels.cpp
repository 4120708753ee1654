#include "game/economy/wallet_labels.h"

#include <string>

#include "engine/core/object.h"
#include "game/services/game_save_data.h"
#include "game/services/object_names.h"
#include "game/services/ui_manager.h"

void CoinShow::onEnable() {
  UImanager::UPCoin().add(this, "updataCoin", [this] { updataCoin(); });
  // A label that appears (the lottery's, the chest's) shows the balance at once rather
  // than its layout's text until the wallet next changes.
  updataCoin();
}
void CoinShow::onDisable() { UImanager::UPCoin().remove(this, "updataCoin"); }

void CoinShow::updataCoin() {
  if (eng::Text* t = coinValue.get()) {
    t->text = std::to_string(object().name() == object_names::kGem ? GameSaveData::GameGem()
                                                                   : GameSaveData::GameCoin());
  }
}

void GemShow::onEnable() {
  UImanager::UPGem().add(this, "updataGem", [this] { updataGem(); });
  updataGem();
}
void GemShow::onDisable() { UImanager::UPGem().remove(this, "updataGem"); }

void GemShow::updataGem() {
  if (eng::Text* t = gemValue.get()) t->text = std::to_string(GameSaveData::GameGem());
}
