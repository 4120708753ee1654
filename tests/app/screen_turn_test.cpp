// The real game's screens when the window changes shape under them: each screen turned
// to landscape lays out at once as one opened in a landscape window, and turned upright
// again as one that never turned; a resize that keeps the shape turns nothing, and one
// that turns it turns each placement on show once.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/landscape_placement.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_canvas.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/wide_canvas.h"
#include "game/economy/ui_show_coin.h"
#include "support/game_fixture.h"
#include "support/menu_script.h"
#include "support/object_path.h"

namespace {

constexpr glm::vec2 kUpright{540.0f, 960.0f};
constexpr glm::vec2 kWide{960.0f, 540.0f};
const std::string kFrame = "{\"wait\": 0.0167}\n";

bool inCoinGain(const eng::Object& o) {
  for (const eng::Object* at = &o; at; at = at->parent()) {
    if (at->get<UiShowCoin>()) return true;
  }
  return false;
}

// Where every element on show is drawn, by its path. The coin gain over the hero is left
// out when play is paused: it follows him in play's fixed steps, which a pause does not
// take, whatever the window does.
std::map<std::string, eng::Rect> drawnRects(eng::World& world, bool paused = false) {
  std::map<std::string, eng::Rect> out;
  for (const auto& o : world.objects()) {
    if (o->isDestroyed() || !o->activeInHierarchy() || (paused && inCoinGain(*o))) continue;
    if (const auto* rt = o->get<eng::RectTransform>()) out[objectPath(*o)] = rt->displayedRect();
  }
  return out;
}

std::string show(const eng::Rect& r) {
  return "[" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + " .. " +
         std::to_string(r.max.x) + ", " + std::to_string(r.max.y) + "]";
}

void expectSameLayout(eng::World& got, eng::World& want, bool paused, const std::string& what) {
  const auto g = drawnRects(got, paused);
  const auto w = drawnRects(want, paused);
  EXPECT_EQ(g.size(), w.size()) << what << ": as many elements on show";
  for (const auto& [path, rect] : w) {
    const auto it = g.find(path);
    if (it == g.end()) {
      ADD_FAILURE() << what << ": " << path << " is not on show";
      continue;
    }
    const bool same =
        glm::all(glm::lessThan(glm::abs(it->second.min - rect.min), glm::vec2(0.01f))) &&
        glm::all(glm::lessThan(glm::abs(it->second.max - rect.max), glm::vec2(0.01f)));
    EXPECT_TRUE(same) << what << ": " << path << " is drawn at " << show(it->second) << ", not "
                      << show(rect);
  }
}

// Every layer laid out by the screen is at the screen's size now, with no frame stepped
// (a screen's layer that also reaches the window's sides, the stage wipe's, is a wide one).
void expectLayersFitTheScreen(eng::World& world, const std::string& what) {
  const eng::UiSystem& ui = world.system<eng::UiSystem>();
  for (eng::ScreenCanvas* s : world.findComponents<eng::ScreenCanvas>()) {
    if (s->object().get<eng::WideCanvas>()) continue;
    const glm::vec2 ref = s->object().get<eng::Canvas>()->referenceResolution;
    EXPECT_EQ(ref, ui.reference()) << what << ": " << objectPath(s->object());
  }
  for (eng::WideCanvas* c : world.findComponents<eng::WideCanvas>()) {
    const glm::vec2 ref = c->object().get<eng::Canvas>()->referenceResolution;
    EXPECT_EQ(ref, c->sceneArea().size()) << what << ": " << objectPath(c->object());
  }
}

struct Screen {
  const char* name;
  std::string lines;  // from a fresh start
  bool paused = false;
};

const Screen kScreens[] = {
    {"menu", std::string(kMenu) + "\n{\"wait\": 1}"},
    {"settings open",
     std::string(kMenu) + "\n{\"toggle\": \"Setting\", \"on\": true}\n{\"wait\": 1.2}"},
    {"lottery", std::string(kMenu) + "\n{\"click\": \"Btn_Start\"}\n{\"wait\": 6}"},
    {"game HUD",
     std::string(kMenu) +
         "\n{\"click\": \"Btn_Start\"}\n{\"wait\": 0.3}\n{\"click\": \"Btn_LotterySkip\"}\n"
         "{\"wait\": 1}"},
    {"pause",
     std::string(kMenu) +
         "\n{\"click\": \"Btn_Start\"}\n{\"wait\": 0.3}\n{\"click\": \"Btn_LotterySkip\"}\n"
         "{\"wait\": 1}\n{\"key\": \"back\"}\n{\"wait\": 0.5}",
     true},
    {"roster", std::string(kMenu) + "\n{\"click\": \"Btn_Post\"}\n{\"wait\": 1}"},
    {"weapon", std::string(kMenu) + "\n{\"click\": \"Btn_Weapon\"}\n{\"wait\": 1}"},
    {"chest", std::string(kMenu) + "\n{\"call\": \"UImanager.onCompate\"}\n{\"wait\": 3}"},
    {"failure", std::string(kMenu) + "\n{\"call\": \"UImanager.onFail\"}\n{\"wait\": 1}"},
};

// Three games walk to the screen: one in an upright window, one in a landscape window
// from the start, and one that turns from upright to landscape and back there. The
// turned one lays out as the landscape one, then as the upright one, a frame after each
// turn (what follows play, the hero's health over him, takes its frame), and its
// placements and layers turn at once, before any frame.
TEST(ScreenTurnTest, AScreenTurnedWithTheWindowLaysOutAsOneOpenedInIt) {
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.name);
    TempDir dataUpright, dataWide, dataTurned;
    HeadlessGame upright, wide, turned;
    ASSERT_TRUE(upright.open(testOptions(dataUpright.path()))) << upright.err();
    ASSERT_TRUE(wide.open(testOptions(dataWide.path()))) << wide.err();
    ASSERT_TRUE(turned.open(testOptions(dataTurned.path()))) << turned.err();
    upright.world().system<eng::UiSystem>().setScreenPixels(kUpright);
    wide.world().system<eng::UiSystem>().setScreenPixels(kWide);
    turned.world().system<eng::UiSystem>().setScreenPixels(kUpright);
    for (HeadlessGame* g : {&upright, &wide, &turned}) ASSERT_EQ(g->run(s.lines + "\n"), 0);

    eng::World& world = turned.world();
    world.system<eng::UiSystem>().setScreenPixels(kWide);
    int turnedNow = 0;
    for (const eng::LandscapePlacement* p : world.findComponents<eng::LandscapePlacement>()) {
      EXPECT_TRUE(p->wide()) << objectPath(p->object()) << " turned with the window";
      ++turnedNow;
    }
    EXPECT_GT(turnedNow, 0) << "the screen has elements placed for landscape";
    expectLayersFitTheScreen(world, "turned to landscape");
    for (HeadlessGame* g : {&upright, &wide, &turned}) ASSERT_EQ(g->run(kFrame), 0);
    expectSameLayout(turned.world(), wide.world(), s.paused, "turned to landscape");

    turned.world().system<eng::UiSystem>().setScreenPixels(kUpright);
    for (const eng::LandscapePlacement* p :
         turned.world().findComponents<eng::LandscapePlacement>()) {
      EXPECT_FALSE(p->wide()) << objectPath(p->object()) << " turned back with the window";
    }
    expectLayersFitTheScreen(turned.world(), "turned upright");
    for (HeadlessGame* g : {&upright, &wide, &turned}) ASSERT_EQ(g->run(kFrame), 0);
    expectSameLayout(turned.world(), upright.world(), s.paused, "turned upright again");
  }
}

// A window dragged from one size to another: each size it passes is reported once. Sizes
// of the same shape re-lay nothing; the layers follow every change of proportion; each
// placement on show turns once where the window turns, and one hidden then turns when it
// shows (the roster, opened after the turn).
TEST(ScreenTurnTest, AResizeTurnsEachPlacementOnShowOnceWhereTheWindowTurns) {
  TempDir data;
  HeadlessGame game;
  ASSERT_TRUE(game.open(testOptions(data.path()))) << game.err();
  game.world().system<eng::UiSystem>().setScreenPixels(kUpright);
  ASSERT_EQ(game.run(std::string(kMenu) + "\n{\"wait\": 1}\n"), 0);
  eng::World& world = game.world();

  struct Step {
    glm::vec2 pixels;
    bool turns;  // from the size before
  };
  const Step sweep[] = {
      {{720, 1280}, false}, {{800, 1100}, false}, {{1000, 1000}, false}, {{1001, 1000}, true},
      {{1280, 540}, false}, {{960, 540}, false},  {{720, 1280}, true},   {{540, 960}, false},
  };
  std::map<const eng::LandscapePlacement*, bool> was;
  for (const eng::LandscapePlacement* p : world.findComponents<eng::LandscapePlacement>(true))
    was[p] = p->wide();
  auto before = drawnRects(world);
  for (const Step& step : sweep) {
    const std::string size =
        std::to_string(int(step.pixels.x)) + "x" + std::to_string(int(step.pixels.y));
    SCOPED_TRACE(size);
    const bool landscape = step.pixels.x > step.pixels.y;
    world.system<eng::UiSystem>().setScreenPixels(step.pixels);
    int turnedNow = 0;
    for (const eng::LandscapePlacement* p : world.findComponents<eng::LandscapePlacement>(true)) {
      if (p->isActiveAndEnabled()) {
        EXPECT_EQ(p->wide(), landscape) << objectPath(p->object());
      } else {
        EXPECT_EQ(p->wide(), was[p]) << objectPath(p->object()) << " is hidden: left alone";
      }
      turnedNow += p->wide() != was[p];
      was[p] = p->wide();
    }
    if (step.turns) {
      EXPECT_GT(turnedNow, 0);
    } else {
      EXPECT_EQ(turnedNow, 0) << "nothing turns while the window keeps its shape";
    }
    expectLayersFitTheScreen(world, size);
    // Upright, another size of the same proportions is the same layout.
    const auto now = drawnRects(world);
    if (!landscape && step.pixels.x / step.pixels.y == kUpright.x / kUpright.y) {
      for (const auto& [path, rect] : before) {
        const auto it = now.find(path);
        ASSERT_NE(it, now.end()) << path;
        EXPECT_EQ(it->second.min, rect.min) << path;
        EXPECT_EQ(it->second.max, rect.max) << path;
      }
    }
  }

  // The roster was hidden through every turn; shown in landscape it is laid out so.
  world.system<eng::UiSystem>().setScreenPixels(kWide);
  ASSERT_EQ(game.run("{\"click\": \"Btn_Post\"}\n{\"wait\": 1}\n"), 0);
  int roster = 0;
  for (const eng::LandscapePlacement* p : game.world().findComponents<eng::LandscapePlacement>()) {
    if (objectPath(p->object()).find("PostScreen") == std::string::npos) continue;
    ++roster;
    EXPECT_TRUE(p->wide()) << objectPath(p->object());
  }
  EXPECT_GT(roster, 0) << "the roster has elements placed for landscape";
}

}  // namespace
