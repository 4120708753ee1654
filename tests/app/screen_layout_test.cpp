// Every screen as a player reaches it in the real game: the controls that take clicks
// keep out of the host's banner strip and out of each other's way, so no press lands on
// the wrong control and the banner never hides one; and in either language every text
// on show fits its box, and an English run shows no Chinese character anywhere: not on
// show, not held by a hidden label for later, not in what the dump tells of the screen.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/host/simulated_host.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/clickable.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_measurer.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/wide_backdrop.h"
#include "game/economy/wallet_labels.h"
#include "game/services/game_text.h"
#include "support/game_fixture.h"
#include "support/menu_script.h"
#include "support/object_path.h"

namespace {

struct Control {
  std::string path;
  eng::Rect rect;
};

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

bool inside(const eng::Rect& inner, const eng::Rect& outer) {
  constexpr float kSlack = 1.0f;
  return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
         inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack;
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
    const eng::Status clickable = eng::isClickable(o);
    const std::string& why = clickable.error();
    if (clickable) {
      out.push_back({objectPath(o), rt->displayedRect()});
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
    HeadlessGame game;
    ASSERT_TRUE(game.open(testOptions(data.path()))) << game.err();
    ASSERT_EQ(game.run(std::string(kMenu) + "\n" + s.lines + "\n"), 0) << game.err();
    eng::World& world = game.world();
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
      const eng::Result<eng::Object*> o = eng::findClickable(world, name);
      const eng::Status clickable = o ? eng::isClickable(*o.value()) : o.status();
      const std::string why = clickable ? std::string("found") : clickable.error();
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

// The lottery grows in over the game screen with a wallet of its own at the place of
// the screen's: frame after frame of the grow-in, no two balances are drawn over each
// other, and once grown one coin balance shows.
TEST(ScreenLayoutTest, WhileTheLotteryGrowsInOneWalletShowsAndNoTwoOverlap) {
  TempDir data;
  HeadlessGame game;
  ASSERT_TRUE(game.open(testOptions(data.path()))) << game.err();
  ASSERT_EQ(game.run(std::string(kMenu) + "\n{\"wait\": 1}\n{\"click\": \"Btn_Start\"}\n"), 0)
      << game.err();
  for (int frame = 0; frame < 90; frame += 6) {
    SCOPED_TRACE("frame " + std::to_string(frame) + " of the lottery");
    std::vector<Control> balances;
    for (const auto& owned : game.world().objects()) {
      const eng::Object& o = *owned;
      if (o.isDestroyed() || !o.activeInHierarchy()) continue;
      if (!o.get<CoinShow>() && !o.get<GemShow>()) continue;
      if (eng::effectiveAlpha(o) <= 0.0f) continue;
      const eng::Rect r = o.get<eng::RectTransform>()->displayedRect();
      if (r.max.x <= r.min.x || r.max.y <= r.min.y) continue;  // grown from nothing yet
      balances.push_back({objectPath(o), r});
    }
    EXPECT_LE(balances.size(), 1u) << "one coin balance over the lottery";
    if (frame >= 72) {
      EXPECT_EQ(balances.size(), 1u) << "the grown lottery's own";
    }
    for (std::size_t i = 0; i < balances.size(); ++i) {
      for (std::size_t j = i + 1; j < balances.size(); ++j) {
        EXPECT_FALSE(overlap(balances[i].rect, balances[j].rect))
            << balances[i].path << " " << show(balances[i].rect) << " is drawn over "
            << balances[j].path << " " << show(balances[j].rect);
      }
    }
    ASSERT_EQ(game.run("{\"wait\": 0.1}\n"), 0) << game.err();
  }
}

// True for a character of Chinese script or its punctuation (the CJK blocks, their
// symbols and full-width forms).
bool isChinese(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x2FA1F);
}

struct Shown {
  std::string path, text;
  float fontSize;
  glm::vec2 box;
};

// Every text on show now: its object and every parent active, the text not empty.
std::vector<Shown> textsOnShow(eng::World& world) {
  std::vector<Shown> out;
  for (const auto& owned : world.objects()) {
    const eng::Object& o = *owned;
    if (o.isDestroyed() || !o.activeInHierarchy()) continue;
    const auto* t = o.get<eng::Text>();
    const auto* rt = o.get<eng::RectTransform>();
    if (!t || !rt || t->text.empty()) continue;
    const eng::Rect r = rt->rect();
    out.push_back({objectPath(o), t->text, t->fontSize, r.max - r.min});
  }
  return out;
}

// The screens a player reaches, from the loading screen to the host's own questions.
const Screen kEveryScreen[] = {
    {"loading", R"({"wait": 0.5})", {}},
    {"menu", std::string(kMenu) + "\n{\"wait\": 1}", {}},
    {"settings open",
     std::string(kMenu) + "\n{\"toggle\": \"Setting\", \"on\": true}\n{\"wait\": 1.2}",
     {}},
    {"exit question", std::string(kMenu) + "\n{\"key\": \"back\"}\n{\"wait\": 0.5}", {}},
    {"contact pop-up", std::string(kMenu) + "\n{\"click\": \"Contanct\"}\n{\"wait\": 1}", {}},
    {"more games page", std::string(kMenu) + "\n{\"click\": \"openGame\"}\n{\"wait\": 1}", {}},
    {"lottery", std::string(kMenu) + "\n{\"click\": \"Btn_Start\"}\n{\"wait\": 6}", {}},
    {"shortage pop-up",
     std::string(kMenu) +
         "\n{\"click\": \"Btn_Start\"}\n{\"wait\": 6}\n{\"click\": \"Unlock_0\"}\n{\"wait\": 1}",
     {}},
    {"gem offer",
     std::string(kMenu) +
         "\n{\"click\": \"Btn_Start\"}\n{\"wait\": 6}\n{\"click\": \"Unlock_0\"}\n{\"wait\": 1}\n"
         "{\"click\": \"PopupOk\"}\n{\"wait\": 1}\n{\"click\": \"AdInterClose\"}\n{\"wait\": 0.5}",
     {}},
    {"video overlay",
     std::string(kMenu) + "\n{\"click\": \"Btn_Start\"}\n{\"wait\": 6}\n{\"click\": "
                          "\"Video_Addcoin\"}\n{\"wait\": 0.5}",
     {}},
    {"video playing",
     std::string(kMenu) +
         "\n{\"click\": \"Btn_Start\"}\n{\"wait\": 6}\n{\"click\": \"Video_Addcoin\"}\n"
         "{\"wait\": 0.5}\n{\"click\": \"AdWatch\"}\n{\"wait\": 1}",
     {}},
    {"game HUD",
     std::string(kMenu) + "\n{\"click\": \"Btn_Start\"}\n{\"wait\": 0.3}\n{\"click\": "
                          "\"Btn_LotterySkip\"}\n{\"wait\": 1}",
     {}},
    {"pause",
     std::string(kMenu) +
         "\n{\"click\": \"Btn_Start\"}\n{\"wait\": 0.3}\n{\"click\": \"Btn_LotterySkip\"}\n"
         "{\"wait\": 1}\n{\"key\": \"back\"}\n{\"wait\": 0.5}",
     {}},
    {"chest", std::string(kMenu) + "\n{\"call\": \"UImanager.onCompate\"}\n{\"wait\": 3}", {}},
    {"board",
     std::string(kMenu) + "\n{\"call\": \"UImanager.onTask\"}\n{\"wait\": 6}\n{\"click\": "
                          "\"AdInterClose\"}\n{\"wait\": 0.5}",
     {}},
    {"roster", std::string(kMenu) + "\n{\"click\": \"Btn_Post\"}\n{\"wait\": 1}", {}},
    {"weapon", std::string(kMenu) + "\n{\"click\": \"Btn_Weapon\"}\n{\"wait\": 1}", {}},
    {"failure", std::string(kMenu) + "\n{\"call\": \"UImanager.onFail\"}\n{\"wait\": 1}", {}},
    {"test toast", std::string(kMenu) + "\n{\"call\": \"SDK.ToastTest\"}\n{\"wait\": 0.3}", {}},
    {"locked hero",
     std::string(kMenu) + "\n{\"click\": \"Btn_Post\"}\n{\"wait\": 1}\n"
                          "{\"click\": \"Card_1\"}\n{\"wait\": 0.3}",
     {}},
    {"later chapter's menu", kToSecondChapter + "\n{\"wait\": 1}", {}},
    {"lottery with a boss ahead",
     kToSecondChapter + "\n{\"click\": \"Btn_Start\"}\n{\"wait\": 6}",
     {}},
    {"boss stage",
     kToSecondChapter + R"(
{"call": "MapCreatManager.MapFinish"}
{"until": {"GStat": "OnMenu", "stage": "Level_06_G"}, "timeout": 5}
{"call": "MapCreatManager.MapFinish"}
{"until": {"GStat": "OnMenu", "stage": "Level_03_S"}, "timeout": 5}
{"call": "MapCreatManager.MapFinish"}
{"until": {"GStat": "OnMenu", "stage": "Level_07_B"}, "timeout": 5}
{"click": "Btn_Start"}
{"wait": 0.3}
{"click": "Btn_LotterySkip"}
{"wait": 1})",
     {}},
};

// Every string of a dump a player could be shown (all but the log's lines, which are
// the developer's), each with its place in the dump.
void dumpTexts(const nlohmann::json& j, const std::string& at,
               std::vector<std::pair<std::string, std::string>>& out) {
  if (j.is_string()) {
    out.push_back({at, j.get<std::string>()});
  } else if (j.is_object()) {
    for (const auto& [key, value] : j.items()) {
      if (at.empty() && key == "log") continue;
      dumpTexts(value, at + "/" + key, out);
    }
  } else if (j.is_array()) {
    for (std::size_t i = 0; i < j.size(); ++i) dumpTexts(j[i], at + "/" + std::to_string(i), out);
  }
}

bool hasChinese(const std::string& text) {
  for (char32_t c : eng::decodeUtf8(text)) {
    if (isChinese(c)) return true;
  }
  return false;
}

TEST(ScreenLayoutTest, EveryTextFitsItsBoxAndEnglishShowsNoChinese) {
  const eng::ApproximateTextMeasurer measure;
  for (const char* language : {"zh", "en"}) {
    for (const Screen& s : kEveryScreen) {
      SCOPED_TRACE(std::string(language) + ": " + s.name);
      TempDir data;
      HeadlessGame game;
      AppOptions options = testOptions(data.path());
      options.language = language;
      ASSERT_TRUE(game.open(options)) << game.err();
      ASSERT_EQ(game.run(s.lines + "\n{\"dump\": true}\n"), 0) << game.err();
      eng::World& world = game.world();
      const std::vector<Shown> texts = textsOnShow(world);
      EXPECT_FALSE(texts.empty());
      if (std::string_view(language) == "en") {
        // What the dump tells of the screen: pop-up, toasts, tips, labels, the board's and
        // the roster's and the weapon screen's words, the boss's name.
        const std::vector<nlohmann::json> dumps = game.dumps();
        ASSERT_FALSE(dumps.empty());
        std::vector<std::pair<std::string, std::string>> dumped;
        dumpTexts(dumps.back(), "", dumped);
        for (const auto& [at, text] : dumped) {
          EXPECT_FALSE(hasChinese(text)) << "the dump's " << at << " reads \"" << text << "\"";
        }
        // Every text the world holds, shown or waiting to be: none is left in Chinese.
        for (const auto& o : world.objects()) {
          const eng::Text* t = o->isDestroyed() ? nullptr : o->get<eng::Text>();
          if (t && hasChinese(t->text)) {
            ADD_FAILURE() << objectPath(*o) << (o->activeInHierarchy() ? " shows" : " holds")
                          << " \"" << t->text << "\"";
          }
        }
      }
      for (const Shown& t : texts) {
        // A box of no size is one a fitter sizes to its text (the toast).
        if (t.box.x <= 0.0f) continue;
        const glm::vec2 need = measure.measure(t.text, t.fontSize);
        EXPECT_LE(need.x, t.box.x + 1.0f)
            << t.path << " \"" << t.text << "\" is wider than its box";
        EXPECT_LE(need.y, t.box.y * 1.25f + 1.0f)
            << t.path << " \"" << t.text << "\" is taller than its box";
      }
      // A reel, a card or the loading screen shows one of several texts drawn at random:
      // every one must fit the box the one on show has, and read in the run's language.
      const struct {
        const char* screen;
        const char* label;  // the end of the label's path
        const char* keys;   // the key prefix of the names it may show
      } drawn[] = {{"lottery", "Reel_0/Card/Text", "Prize."},
                   {"board", "TaskBoss/_Name", "Boss."},
                   {"loading", "LoadingCanvas/LoadT", "Tip."}};
      for (const auto& d : drawn) {
        if (std::string_view(s.name) != d.screen) continue;
        const Shown* box = nullptr;
        for (const Shown& t : texts) box = t.path.ends_with(d.label) ? &t : box;
        ASSERT_NE(box, nullptr) << d.label;
        int names = 0;
        for (const auto& [key, text] : GameText::Table().entries()) {
          if (!key.starts_with(d.keys)) continue;
          ++names;
          EXPECT_LE(measure.measure(text, box->fontSize).x, box->box.x + 1.0f)
              << key << " \"" << text << "\" is wider than " << d.label;
          if (std::string_view(language) == "en") {
            EXPECT_FALSE(hasChinese(text)) << key << " reads \"" << text << "\"";
          }
        }
        EXPECT_GT(names, 1) << d.keys;
      }
    }
  }
}

// Each object's place in the frame's drawing, back to front over every layer.
std::unordered_map<const eng::Object*, int> drawIndex(const eng::World& world) {
  std::unordered_map<const eng::Object*, int> out;
  int next = 0;
  for (const eng::Canvas* canvas : eng::canvasesInDrawOrder(world)) {
    for (const eng::Object* o : eng::drawOrder(*canvas)) out.emplace(o, next++);
  }
  return out;
}

bool onShow(const eng::Object& o) {
  return !o.isDestroyed() && o.activeInHierarchy() && eng::CanvasGroup::effectiveAlpha(o) > 0.01f;
}

// Where a text's letters stand on the canvas, as drawn: its measured extent under the
// scales above it (a line's letters an em high, not its spacing), placed in its box by
// its alignment and centred upright.
eng::Rect inkOf(const eng::Text& t, const eng::Rect& box, float scale) {
  glm::vec2 need = eng::ApproximateTextMeasurer().measure(t.text, t.fontSize) * scale;
  need.y -= (eng::ApproximateTextMeasurer::kLineEm - 1.0f) * t.fontSize * scale;
  float x = box.center().x - 0.5f * need.x;
  if (t.align == eng::TextAlign::Left) x = box.min.x;
  if (t.align == eng::TextAlign::Right) x = box.max.x - need.x;
  const float y = box.center().y - 0.5f * need.y;
  return {{x, y}, {x + need.x, y + need.y}};
}

// The screens of the portrait test and the host's stand-in between screens.
std::vector<Screen> landscapeScreens() {
  std::vector<Screen> out(std::begin(kEveryScreen), std::end(kEveryScreen));
  out.push_back({"interstitial",
                 std::string(kMenu) +
                     "\n{\"click\": \"Btn_Start\"}\n{\"wait\": 6}\n{\"click\": \"Unlock_0\"}\n"
                     "{\"wait\": 1}\n{\"click\": \"PopupOk\"}\n{\"wait\": 0.6}",
                 {}});
  // The stage strip shows from the second chapter on: over its menu and its failure.
  const std::string secondChapter =
      std::string(kMenu) +
      "\n{\"call\": \"MapCreatManager.MapFinish\"}\n{\"until\": {\"GStat\": \"OnMenu\"}, "
      "\"timeout\": 8}"
      "\n{\"wait\": 1}\n{\"call\": \"MapCreatManager.MapFinish\"}\n{\"until\": {\"GStat\": "
      "\"OnMenu\"}, \"timeout\": 8}\n{\"wait\": 1}\n{\"call\": \"MapCreatManager.MapFinish\"}\n"
      "{\"until\": {\"GStat\": \"OnMenu\"}, \"timeout\": 8}\n{\"wait\": 1}\n{\"call\": "
      "\"MapCreatManager.MapFinish\"}\n{\"until\": {\"screens\": [\"CompateScreen\"]}, "
      "\"timeout\": "
      "8}\n{\"wait\": 3}\n{\"click\": \"AdInterClose\"}\n{\"click\": \"Open\"}\n{\"until\": "
      "{\"chest\": {\"NoThanke\": true}}, \"timeout\": 5}\n{\"click\": \"NoThanke\"}\n{\"until\": "
      "{\"screens\": [\"TaskScreen\"]}, \"timeout\": 3}\n{\"wait\": 1}\n{\"click\": "
      "\"AdInterClose\"}\n{\"until\": {\"board\": {\"start\": true}}, \"timeout\": 6}\n{\"click\": "
      "\"TaskScreen/Btn_Start\"}\n{\"until\": {\"GStat\": \"OnMenu\"}, \"timeout\": 8}\n{\"wait\": "
      "1.5}";
  out.push_back({"second chapter's menu", secondChapter, {}});
  out.push_back({"second chapter's failure",
                 secondChapter + "\n{\"call\": \"UImanager.onFail\"}\n{\"wait\": 1.5}",
                 {}});
  out.push_back({"chest open",
                 std::string(kMenu) + "\n{\"call\": \"UImanager.onCompate\"}\n{\"wait\": 3}\n"
                                      "{\"click\": \"AdInterClose\"}\n{\"wait\": 0.5}\n"
                                      "{\"click\": \"Open\"}\n{\"wait\": 2}",
                 {}});
  return out;
}

// A landscape window lays the screens out on a wide canvas at the scale its height
// allows: in either language every text on show is drawn 14 px high or more, no two
// texts of one layer cross, no text or control leaves the window, no control covers
// another or the banner strip, and every backdrop that shades the whole view covers
// the whole window.
TEST(ScreenLayoutTest, InALandscapeWindowEveryScreenReadsAndStaysInTheWindow) {
  const glm::vec2 window{960.0f, 540.0f};
  constexpr float kSmallestPixels = 14.0f;
  for (const char* language : {"zh", "en"}) {
    for (const Screen& s : landscapeScreens()) {
      SCOPED_TRACE(std::string(language) + ": " + s.name);
      TempDir data;
      HeadlessGame game;
      AppOptions options = testOptions(data.path());
      options.language = language;
      ASSERT_TRUE(game.open(options)) << game.err();
      // Before the first frame, which builds the screens.
      game.world().system<eng::UiSystem>().setScreenPixels(window);
      ASSERT_EQ(game.run(s.lines + "\n"), 0) << game.err();
      eng::World& world = game.world();

      const glm::vec2 reference = world.system<eng::UiSystem>().reference();
      const eng::Rect whole{glm::vec2(0.0f), reference};
      const float pixels = eng::CanvasViewport::fit(reference, window).scale;
      ASSERT_NEAR(reference.y * pixels, window.y, 0.5f) << "the canvas spans the window's height";
      ASSERT_NEAR(reference.x * pixels, window.x, 0.5f) << "and its width";

      // What hides what is drawn before it: an image on show, mostly opaque.
      const auto order = drawIndex(world);
      struct Drawn {
        std::string path;
        int index;
        eng::Rect rect;
      };
      std::vector<Drawn> covers;
      for (const auto& owned : world.objects()) {
        const eng::Object& o = *owned;
        const auto* image = o.get<eng::Image>();
        const auto it = order.find(&o);
        if (!image || !image->enabled() || it == order.end() || !onShow(o) ||
            eng::drawColor(*image).a < 0.5f)
          continue;
        covers.push_back({objectPath(o), it->second, o.get<eng::RectTransform>()->displayedRect()});
      }
      std::vector<Drawn> inks;
      for (const auto& owned : world.objects()) {
        const eng::Object& o = *owned;
        const auto* t = o.get<eng::Text>();
        const auto* rt = o.get<eng::RectTransform>();
        if (!t || !rt || t->text.empty() || !onShow(o)) continue;
        const eng::Rect laid = rt->rect();
        const eng::Rect drawn = rt->displayedRect();
        const float scale = laid.size().y > 0.0f ? drawn.size().y / laid.size().y : 1.0f;
        const std::string path = objectPath(o);
        EXPECT_GE(t->fontSize * scale * pixels, kSmallestPixels - 0.01f)
            << path << " \"" << t->text << "\" is drawn " << t->fontSize * scale * pixels
            << " px high";
        const eng::Rect ink = inkOf(*t, drawn, scale);
        EXPECT_TRUE(inside(ink, whole)) << path << " \"" << t->text << "\" " << show(ink)
                                        << " leaves the window " << show(whole);
        const auto at = order.find(&o);
        if (at != order.end()) inks.push_back({path, at->second, ink});
      }
      EXPECT_FALSE(inks.empty());
      // Two texts cross when both are seen where they meet: no image drawn between them
      // hides the one beneath there.
      const auto hidden = [&](const Drawn& under, const Drawn& over) {
        for (const Drawn& c : covers) {
          if (c.index > under.index && c.index < over.index && inside(under.rect, c.rect))
            return true;
        }
        return false;
      };
      for (std::size_t i = 0; i < inks.size(); ++i) {
        for (std::size_t j = i + 1; j < inks.size(); ++j) {
          const Drawn& a = inks[i].index < inks[j].index ? inks[i] : inks[j];
          const Drawn& b = inks[i].index < inks[j].index ? inks[j] : inks[i];
          if (!overlap(a.rect, b.rect) || hidden(a, b)) continue;
          EXPECT_FALSE(overlap(a.rect, b.rect))
              << a.path << " " << show(a.rect) << " crosses " << b.path << " " << show(b.rect);
        }
      }

      const std::vector<Control> controls = pressable(world);
      const eng::Object* banner = nullptr;
      for (const auto& o : world.objects()) {
        if (!o->isDestroyed() && o->name() == "AdBanner" && o->parent() &&
            o->parent()->name() == eng::SimulatedHost::kOverlayName)
          banner = o.get();
      }
      // Before the menu the host has drawn nothing yet: no strip to keep clear.
      const eng::Rect strip = banner ? banner->get<eng::RectTransform>()->rect() : eng::Rect{};
      EXPECT_TRUE(!banner || inside(strip, whole)) << "the banner strip " << show(strip);
      for (std::size_t i = 0; i < controls.size(); ++i) {
        const Control& a = controls[i];
        EXPECT_TRUE(inside(a.rect, whole))
            << a.path << " " << show(a.rect) << " leaves the window " << show(whole);
        EXPECT_FALSE(overlap(a.rect, strip))
            << a.path << " " << show(a.rect) << " reaches into the banner strip " << show(strip);
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
          const Control& b = controls[j];
          EXPECT_FALSE(overlap(a.rect, b.rect))
              << a.path << " " << show(a.rect) << " overlaps " << b.path << " " << show(b.rect);
        }
      }

      // A backdrop: one made to reach the window's sides, or any image on show from the
      // window's foot to its top (a sheet or a shade laid out for the tall column too).
      int dims = 0;
      for (const auto& owned : world.objects()) {
        const eng::Object& o = *owned;
        const auto* image = o.get<eng::Image>();
        const auto* rt = o.get<eng::RectTransform>();
        if (!image || !rt || !image->enabled() || !onShow(o) || eng::WideBackdrop::isSide(o))
          continue;
        const eng::Rect r = rt->displayedRect();
        if (!o.get<eng::WideBackdrop>() && (r.min.y > 1.0f || r.max.y < whole.max.y - 1.0f))
          continue;
        // A band parked beside the window (the stage wipe at rest) shades nothing.
        if (!overlap(r, whole)) continue;
        ++dims;
        EXPECT_TRUE(inside(whole, r))
            << objectPath(o) << " " << show(r) << " shades less than the window " << show(whole);
      }
      if (std::string_view(s.name) == "exit question" || std::string_view(s.name) == "pause" ||
          std::string_view(s.name) == "failure") {
        EXPECT_GT(dims, 0) << "a backdrop over the whole view is on show";
      }
    }
  }
}

}  // namespace
