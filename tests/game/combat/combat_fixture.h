#pragma once
// A small world with the game's sound list, projectile templates and screen state, for
// the fighting rules that are easier to see one by one than through a whole stage.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/data_assets.h"
#include "engine/assets/stage_description.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/pref_store.h"
#include "game/levels/stage_content.h"
#include "game/opponents/opponent_builders.h"
#include "game/services/audio_manager.h"
#include "game/services/object_names.h"
#include "game/services/ui_manager.h"
#include "support/game_fixture.h"
#include "support/game_world.h"

class CombatWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    world.createObject("AudioManager").add<Audio_Manager>();
    ui = &world.createObject("UImanager").add<UImanager>();
    world.createObject(object_names::kEnemys);
    step(1);
    UImanager::GStat() = UImanager::GameStat::OnGame;
  }
  void step(int frames) {
    for (int i = 0; i < frames; ++i) world.step(1.0f / 60.0f);
  }
  void seconds(float s) { step(static_cast<int>(s * 60.0f + 0.5f)); }
  bool audible(const std::string& name) {
    for (const auto& n : world.system<eng::AudioSystem>().backend().audibleClipNames()) {
      if (n == name) return true;
    }
    return false;
  }
  // A guard of the stage kind "Guard" with weapon `weapon`, standing at `at` facing `yaw`.
  eng::Object& guard(const std::string& weapon, glm::vec3 at, float yaw = 0.0f) {
    eng::Object& o = world.createObject("Guard");
    o.setLayer(2);
    o.setTag("Enemy");
    o.transform().setPosition(at);
    o.transform().setEulerAngles({0, yaw, 0});
    eng::StageObject d;
    d.kind = "Guard";
    d.position = at;
    d.yaw = yaw;
    d.fields = {{"weapon", weapon}};
    BuildGuard(o, d);
    return o;
  }

  GameWorld game{contentDir()};
  eng::World& world = game.world();
  UImanager* ui = nullptr;
};
