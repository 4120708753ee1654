// Every screen as a player reaches it in the real game: the controls that take clicks
// keep out of the host's banner strip and out of each other's way, so no press lands on
// the wrong control and the banner never hides one.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_app.h"
#include "app/script_runner.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/host/simulated_host.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/clickable.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "support/game_fixture.h"
#include "support/menu_script.h"

namespace {

struct Control {
  std::string path;
  eng::Rect rect;
};

std::string pathOf(const eng::Object& o) {
  std::string p = o.name();
  for (const eng::Object* at = o.parent(); at; at = at->parent()) p = at->name() + "/" + p;
  return p;
}

bool underHostOverlay(const eng::Object& o) {
  for (const eng::Object* at = &o; at; at = at->parent()) {
    if (at->name() == eng::SimulatedHost::kOverlayName) return true;
  }
  return false;
}

// The object that isClickable found on top of a control, from its reason
// ("'A/B' is covered by 'C/D'"); null for any other reason.
const eng::Object* coverer(eng::World& world, const std::string& why) {
  const std::string mark = " is covered by '";
  const std::size_t at = why.find(mark);
  if (at == std::string::npos || why.back() != '\'') return nullptr;
  const std::size_t from = at + mark.size();
  return world.findByPath(why.substr(from, why.size() - 1 - from));
}

// The game's controls a player can press now, in canvas units of the reference canvas
// (every canvas layer is one, so rectangles of different layers compare directly).
// The host's own overlay is the reference the controls keep clear of, not one of them.
std::vector<Control> pressable(eng::World& world) {
  std::vector<Control> out;
  for (const auto& owned : world.objects()) {
    const eng::Object& o = *owned;
    if (o.isDestroyed() || underHostOverlay(o)) continue;
    if (!o.get<eng::Button>() && !o.get<eng::Toggle>()) continue;
    const auto* rt = o.get<eng::RectTransform>();
    if (!rt) continue;
    std::string why;
    if (eng::isClickable(o, &why)) {
      out.push_back({pathOf(o), rt->displayedRect()});
    } else if (const eng::Object* top = coverer(world, why);
               top && !underHostOverlay(*top) &&
               (top->get<eng::Button>() || top->get<eng::Toggle>())) {
      // Under a pop-up's shade is fine; a control whose middle another control covers
      // is the fault this test is for.
      ADD_FAILURE() << why;
    }
  }
  return out;
}

bool overlap(const eng::Rect& a, const eng::Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::string show(const eng::Rect& r) {
  std::ostringstream s;
  s << "[" << r.min.x << ", " << r.min.y << " .. " << r.max.x << ", " << r.max.y << "]";
  return s.str();
}

struct Screen {
  const char* name;
  std::string lines;             // script lines after the menu of a fresh start
  std::vector<const char*> has;  // controls that must be among the pressable ones
};

TEST(ScreenLayoutTest, NoControlOfAnyScreenOverlapsTheBannerStripOrAnotherControl) {
  const Screen screens[] = {
      {"menu", R"({"wait": 1})", {"Btn_Start", "Btn_Weapon", "Btn_Post", "Setting", "Contanct"}},
      {"settings open",
       "{\"toggle\": \"Setting\", \"on\": true}\n{\"wait\": 1}",
       {"Setting", "Shock", "Music", "Btn_Start"}},
      {"game HUD",
       "{\"click\": \"Btn_Start\"}\n{\"wait\": 0.3}\n{\"click\": \"Btn_LotterySkip\"}\n"
       "{\"wait\": 1}",
       {}},
      {"lottery",
       "{\"click\": \"Btn_Start\"}\n{\"wait\": 6}",
       {"Unlock_0", "Unlock_1", "Unlock_2", "Video_Addcoin", "Btn_LotterySkip"}},
      {"shortage pop-up",
       "{\"click\": \"Btn_Start\"}\n{\"wait\": 6}\n{\"click\": \"Unlock_0\"}\n"
       "{\"wait\": 1}",
       {"PopupOk"}},
      {"gem offer",
       "{\"click\": \"Btn_Start\"}\n{\"wait\": 6}\n{\"click\": \"Unlock_0\"}\n{\"wait\": 1}\n"
       "{\"click\": \"PopupOk\"}\n{\"wait\": 1}\n{\"click\": \"AdInterClose\"}\n"
       "{\"wait\": 0.5}",
       {"Btn_AddGem", "Btn_NoGem"}},
      {"contact pop-up", "{\"click\": \"Contanct\"}\n{\"wait\": 1}", {"PopupOk"}},
      {"chest",
       "{\"call\": \"UImanager.onCompate\"}\n{\"wait\": 3}\n{\"click\": \"AdInterClose\"}\n"
       "{\"wait\": 0.5}",
       {"Open"}},
      {"board",
       "{\"call\": \"UImanager.onTask\"}\n{\"wait\": 6}\n{\"click\": \"AdInterClose\"}\n"
       "{\"wait\": 0.5}",
       {"TaskScreen/Btn_Start"}},
      {"roster", "{\"click\": \"Btn_Post\"}\n{\"wait\": 1}", {"Btn_PostBack", "Card_0"}},
      {"weapon", "{\"click\": \"Btn_Weapon\"}\n{\"wait\": 1}", {"Btn_WeaponBack"}},
      {"failure",
       "{\"call\": \"UImanager.onFail\"}\n{\"wait\": 1}",
       {"Btn_Revive", "Btn_NoThanke"}},
  };
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    TempDir data;
    GameApp app;
    std::ostringstream out, err;
    ScriptRunner runner(app, out, err);
    ASSERT_TRUE(app.openHeadless(testOptions(data.path()), err)) << err.str();
    ScriptParse parsed = parseScript(std::string(kMenu) + "\n" + s.lines + "\n");
    ASSERT_EQ(parsed.error, "");
    const std::size_t first = runner.applyLeadingPrefs(parsed.lines);
    app.start();
    ASSERT_EQ(runner.run(parsed.lines, first), 0) << err.str();

    app.activate();
    eng::World& world = app.world();
    // The overlay hides while the host shows nothing; its banner keeps its place.
    eng::Object* overlay = nullptr;
    for (const auto& o : world.objects()) {
      if (!o->isDestroyed() && o->name() == eng::SimulatedHost::kOverlayName) overlay = o.get();
    }
    ASSERT_NE(overlay, nullptr) << "the simulated host's overlay";
    const eng::Object* bannerObject = overlay->find("AdBanner");
    ASSERT_NE(bannerObject, nullptr) << "the host's banner placeholder";
    const eng::Rect banner = bannerObject->get<eng::RectTransform>()->rect();
    ASSERT_GT(banner.max.y, 0.0f);

    const std::vector<Control> controls = pressable(world);
    for (const char* name : s.has) {
      bool found = false;
      for (const Control& c : controls) {
        found = found || c.path.ends_with(std::string("/") + name);
      }
      std::string why = "found";
      if (eng::Object* o = eng::findClickable(world, name, &why)) eng::isClickable(*o, &why);
      EXPECT_TRUE(found) << name << " is pressable on this screen: " << why;
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const Control& a = controls[i];
      EXPECT_FALSE(overlap(a.rect, banner))
          << a.path << " " << show(a.rect) << " reaches into the banner strip " << show(banner);
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        const Control& b = controls[j];
        EXPECT_FALSE(overlap(a.rect, b.rect))
            << a.path << " " << show(a.rect) << " overlaps " << b.path << " " << show(b.rect);
      }
    }
  }
}

}  // namespace
