/*
 * Handles the two ways off the failure screen. The buttons are bound on start; one asks for a
 * rewarded video whose success clears the stage and opens the menu, the other resets the level and
 * reloads the main scene. The video answers later through callbacks, so they hold a handle to the
 * component and do nothing once it is gone.
 */
#include "game/economy/fail_control.h"

#include "engine/core/world.h"
#include "engine/ui/popup.h"
#include "game/services/areward.h"
#include "game/services/game_save_data.h"
#include "game/services/game_text.h"
#include "game/services/object_names.h"
#include "game/services/scene_names.h"
#include "game/services/sdk.h"
#include "game/services/ui_manager.h"

void FailControl::onStart() {
  if (bound_) return;
  bound_ = true;
  eng::Ref<FailControl> self(this);
  if (eng::Button* b = Rect.get()) {
    b->addListener([self] {
      if (FailControl* f = self.get()) f->OnRect();
    });
  }
  if (eng::Button* b = NoThanke.get()) {
    b->addListener([self] {
      if (FailControl* f = self.get()) f->OnNoThanke();
    });
  }
}

void FailControl::OnRect() {
  eng::Ref<FailControl> self(this);
  auto success = [self] {
    FailControl* f = self.get();
    if (!f) return;
    UImanager::Maprect().raise();
    if (eng::Object* enemys = f->world().findObject(object_names::kEnemys)) {
      // Only the children go; the parent object stays, so it can be found by name again.
      for (eng::Transform* child : enemys->transform().children())
        f->world().destroy(child->object());
    }
    UImanager::Instant().onMenu();
  };
  auto failure = [self] {
    FailControl* f = self.get();
    if (!f) return;
    if (eng::Popup* popup = f->world().findComponent<eng::Popup>())
      popup->show(GameText::Get(kVideoFailedText));
  };
  SDK::Instance().Video(AReward::ADStructure(success, failure, AReward::ADtype::Vides));
}

void FailControl::OnNoThanke() {
  // The level is reset before the load is requested, so the new scene does not start from the
  // failed one.
  GameSaveData::Level(0);
  world().loadScene(main_scene::kBuildIndex, eng::LoadMode::Single);
}
