#pragma once
// The ad facade in a small world of its own: the simulated host, the login receiver,
// the pop-up and toast overlays and the tip panel, as the main scene wires them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/data_assets.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/host/host_bridge.h"
#include "engine/host/host_system.h"
#include "engine/host/simulated_host.h"
#include "engine/ui/canvas.h"
#include "engine/ui/popup.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toast.h"
#include "game/services/ad_manager.h"
#include "game/services/android_honor.h"
#include "game/services/game_content.h"
#include "game/services/sdk.h"
#include "support/game_fixture.h"
#include "support/log_lines.h"
#include "support/quiet_log.h"

class AdsFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override { open("1007"); }

  // A fresh world whose host reports `channel`; the facade has had its first frame.
  void open(const std::string& channel) {
    sdk = nullptr;
    world.reset();  // a new world is a new game: its own run state and log
    world = std::make_unique<eng::World>();
    world->makeCurrent();
    // The pop-ups read their words from the repository's texts, as the game's do.
    GameContent::SetAssets(&assets);
    auto owned = std::make_unique<eng::SimulatedHost>(channel);
    host = owned.get();
    world->system<eng::HostSystem>().install(*world, std::move(owned));
    eng::Object& overlays = eng::createUiObject(*world, "OverlayCanvas", nullptr);
    overlays.add<eng::Canvas>();
    popup = &overlays.add<eng::Popup>();
    toast = &overlays.add<eng::Toast>();
    eng::Object& tips = eng::createUiObject(*world, "Tips", &overlays);
    eng::createUiObject(*world, "Text", &tips).add<eng::Text>();
    banner = &eng::createUiObject(*world, "DebugBanner", &overlays);
    inter = &eng::createUiObject(*world, "DebugInter", &overlays);
    banner->setActive(false);
    inter->setActive(false);
    world->createObject("AdManager").add<AdManager>();
    sdk = &world->createObject("SDK").add<SDK>();
    sdk->isAd = true;
    sdk->tips = &tips;
    sdk->banner_ = banner;
    sdk->inter_ = inter;
    eng::Log::clear();
    step(1);
  }
  void step(int frames) {
    for (int i = 0; i < frames; ++i) world->step(kFrame);
  }
  void seconds(float s) { step(static_cast<int>(s * 60.0f + 0.5f)); }
  std::string tipsText() const {
    eng::Object* t = sdk->Tips();
    return t && t->activeInHierarchy() ? t->find("Text")->get<eng::Text>()->text
                                       : std::string("<hidden>");
  }
  bool logged(const std::string& line) const { return LoggedLines(line, 200) > 0; }
  int requests(const char* name) const { return host->requestCount(name); }

  QuietLog quiet_;
  eng::DataAssets assets{contentDir()};
  std::unique_ptr<eng::World> world;
  eng::SimulatedHost* host = nullptr;
  eng::Popup* popup = nullptr;
  eng::Toast* toast = nullptr;
  eng::Object* banner = nullptr;
  eng::Object* inter = nullptr;
  SDK* sdk = nullptr;
};
