/*
 * Ties ad placements and host links to the screens that carry them. BuildAdWidgets attaches a
 * widget to each named layout element it finds and lists it in one AdWidgets driver, whose late
 * update runs Refresh. Refresh compares each widget's screen with its stored shown_ flag, collects
 * the changes, then calls Hide and Show, which pass the request on to the SDK or switch the
 * widget's object. Link buttons bypass the driver: their clicks call the widget directly.
 */
#include "game/ads/ad_widgets.h"

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/popup.h"
#include "engine/ui/rect_transform.h"
#include "game/services/android_honor.h"
#include "game/services/game_text.h"
#include "game/services/object_names.h"
#include "game/services/run_state.h"
#include "game/services/sdk.h"
#include "game/services/ui_factory.h"

namespace {

AdWidgets::Shared& shared() { return RunState::Current().part<AdWidgets::Shared>(); }

}  // namespace

void bannerControl::Show() {
  // Moving between two screens that both carry a banner reaches this with the request still
  // standing, so no second one is sent.
  SDK& sdk = SDK::Instance();
  if (!sdk.BannerRequested()) sdk.Banner("0");
}

void navdioControl::Show() { SDK::Instance().NativeAd("show"); }
void navdioControl::Hide() { SDK::Instance().NativeAd("hide"); }

void InsterControl::Show() { SDK::Instance().Inters(); }

void Contanct::onCreate() { shared().contact = this; }
Contanct* Contanct::Instance() { return shared().contact.get(); }
void Contanct::SwitchContanct(bool on) { object().setActive(on); }
// The channel flag is read again at each showing, so a SwitchContanct call holds only until then.
void Contanct::Show() { object().setActive(SDK::Instance().Contact()); }

void openGame::onCreate() { shared().moreGames = this; }
openGame* openGame::Instance() { return shared().moreGames.get(); }
void openGame::SwitchOpenGame(bool on) { object().setActive(on); }
void openGame::Click_Game() { SDK::Instance().OpenMoreGame(); }
void openGame::Show() { object().setActive(SDK::Instance().OpenGame()); }

void openProtocol::OpenProtocol() { SDK::Instance().OpenProtocol(); }

void AdWidgets::Refresh() {
  // Flags and requests wait for the facade's first frame: the channel decides them.
  if (AndroidHonor::Honornumber().empty()) return;
  const UImanager::GameStat now = UImanager::GStat();
  // A screen left and entered again since the last look is shown anew.
  const bool switched = UImanager::Switches() != seenSwitches;
  // Stored only once the channel is known; the early return above leaves the count and each shown_
  // untouched, so the first full pass still shows what is visible.
  seenSwitches = UImanager::Switches();
  std::vector<AdWidget*> hiding, showing;
  bool bannerWanted = false;
  for (auto& ref : widgets) {
    AdWidget* w = ref.get();
    if (!w) continue;
    // The screen shows when its canvas group does (the state may name an overlay, such
    // as the lottery, over the screen that is drawn).
    const eng::CanvasGroup* group = nullptr;
    // The search starts at the widget's own object and stops at the nearest group; groups further
    // up are not consulted.
    for (eng::Object* o = &w->object(); o && !group; o = o->parent())
      group = o->get<eng::CanvasGroup>();
    const bool visible = group ? group->alpha > 0.0f : w->screen == now;
    if (visible && w->wantsBanner()) bannerWanted = true;
    // shown_ stays true here, so without this branch a re-entered screen would look unchanged and
    // its interstitial would not run again.
    if (visible && w->shown_ && switched) {
      hiding.push_back(w);
      showing.push_back(w);
      continue;
    }
    if (visible == w->shown_) continue;
    w->shown_ = visible;
    (visible ? showing : hiding).push_back(w);
  }
  for (AdWidget* w : hiding) {
    w->Hide();
    // bannerWanted is complete only after the loop above, hence the separate pass. From task to
    // fail, the fail banner has set it, so the task banner's hide sends nothing.
    if (w->wantsBanner() && !bannerWanted && SDK::Instance().BannerRequested()) {
      SDK::Instance().Banner("2");
    }
  }
  for (AdWidget* w : showing) w->Show();
}

std::vector<std::string> AdWidgets::Visible() const {
  std::vector<std::string> out;
  for (const auto& ref : widgets) {
    const AdWidget* w = ref.get();
    // shown_ follows the screen, while Show may have switched the object off for this channel, so
    // both are checked.
    if (!w || !w->shown_ || !w->object().activeInHierarchy()) continue;
    const eng::Object* parent = w->object().parent();
    out.push_back((parent ? parent->name() + "/" : std::string()) + w->object().name());
  }
  return out;
}

namespace {

// The widgets' places are elements of their screens' layout files, found by name.
template <class W>
void widget(eng::Object& screen, const char* name, UImanager::GameStat stat, AdWidgets& driver) {
  eng::Object* o = ui_factory::Part(screen, name);
  // A layout without this element simply goes without the widget.
  if (!o) return;
  W& made = o->add<W>();
  made.screen = stat;
  driver.widgets.push_back(&made);
}

template <class W>
void linkButton(eng::Object& screen, const char* name, UImanager::GameStat stat, AdWidgets& driver,
                std::function<void(W&)> onClick) {
  eng::Button* b = ui_factory::Part<eng::Button>(screen, name);
  if (!b) return;
  W& made = b->object().add<W>();
  made.screen = stat;
  driver.widgets.push_back(&made);
  // The listener holds a Ref, not a pointer, so a click after the widget is gone does nothing.
  eng::Ref<W> ref(&made);
  // A host link opens the host's page and nothing else: no shared click sound.
  b->removeAllListeners();
  b->addListener([ref, onClick] {
    if (W* m = ref.get()) onClick(*m);
  });
}

}  // namespace

// Null screens are skipped. The order of the calls is the order in which Refresh hides and shows,
// so the task screen's banner comes before its interstitial.
AdWidgets& BuildAdWidgets(eng::World& /*world*/, eng::Object& canvas, const WidgetScreens& s) {
  using GS = UImanager::GameStat;
  AdWidgets& driver = canvas.add<AdWidgets>();
  namespace on = object_names;
  if (s.menu) {
    widget<bannerControl>(*s.menu, on::kBannerControl, GS::OnMenu, driver);
    linkButton<Contanct>(*s.menu, on::kContanct, GS::OnMenu, driver, [](Contanct&) {
      // The popup is looked up at click time, so it need not exist when the widgets are built.
      if (eng::Popup* p = eng::World::current()->findComponent<eng::Popup>()) {
        p->show(GameText::Get("Popup.Contact"));
      }
    });
    linkButton<openGame>(*s.menu, on::kOpenGame, GS::OnMenu, driver,
                         [](openGame& g) { g.Click_Game(); });
    linkButton<openProtocol>(*s.menu, on::kOpenProtocol, GS::OnMenu, driver,
                             [](openProtocol& p) { p.OpenProtocol(); });
  }
  if (s.task) {
    widget<bannerControl>(*s.task, on::kBannerControl, GS::OnTask, driver);
    widget<InsterControl>(*s.task, on::kInsterControl, GS::OnTask, driver);
  }
  if (s.fail) {
    widget<bannerControl>(*s.fail, on::kBannerControl, GS::OnFail, driver);
    widget<navdioControl>(*s.fail, on::kNavdioControl, GS::OnFail, driver);
  }
  if (s.post) widget<bannerControl>(*s.post, on::kBannerControl, GS::OnPost, driver);
  if (s.weapon) widget<bannerControl>(*s.weapon, on::kBannerControl, GS::OnWeapon, driver);
  return driver;
}
