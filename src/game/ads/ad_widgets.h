#pragma once
// The ad placement and host-link widgets the screens carry. Screens switch by their
// canvas group, not by activation, so each widget belongs to the screen state it sits
// on and one driver, AdWidgets, tells it when that screen is shown or hidden. The driver
// waits until the facade knows the channel before the first showing (a flag read earlier
// would read false everywhere), and after every switch it runs the hides before the
// shows; the banner is hidden only when no shown screen wants it, so one screen's hide
// can never undo the next screen's banner.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/services/ui_manager.h"

namespace eng {
class Object;
class World;
}  // namespace eng

class AdWidget : public eng::Component {
 public:
  UImanager::GameStat screen = UImanager::GameStat::OnMenu;
  // Whether the driver last found its screen shown.
  bool shown() const { return shown_; }
  // What the widget does when its screen is shown or hidden.
  virtual void Show() {}
  virtual void Hide() {}
  // A banner widget wants the banner while its screen shows.
  virtual bool wantsBanner() const { return false; }

 private:
  friend class AdWidgets;
  bool shown_ = false;
};

// The banner while its screen shows (asked for unless already requested).
class bannerControl : public AdWidget {
 public:
  void Show() override;
  bool wantsBanner() const override { return true; }
};

// The large native ad while its screen shows (where the channel has one).
class navdioControl : public AdWidget {
 public:
  void Show() override;
  void Hide() override;
};

// An interstitial at every showing of its screen.
class InsterControl : public AdWidget {
 public:
  void Show() override;
};

// The contact entry: shown on channels that have one.
class Contanct : public AdWidget {
 public:
  static Contanct* Instance();
  void SwitchContanct(bool on);
  void Show() override;

 protected:
  void onCreate() override;
};

// The more-games entry: shown on the channel that has one; a click opens the host page.
class openGame : public AdWidget {
 public:
  static openGame* Instance();
  void SwitchOpenGame(bool on);
  void Click_Game();
  void Show() override;

 protected:
  void onCreate() override;
};

// The privacy-agreement entry.
class openProtocol : public AdWidget {
 public:
  void OpenProtocol();
};

class AdWidgets : public eng::Component {
 public:
  std::vector<eng::Ref<AdWidget>> widgets;
  unsigned seenSwitches = 0;
  // "Screen/Widget" of each widget whose screen shows and whose object is active.
  std::vector<std::string> Visible() const;
  // Brings every widget in line with the screen state now.
  void Refresh();

  struct Shared {
    eng::Ref<Contanct> contact;
    eng::Ref<openGame> moreGames;
  };

 protected:
  void onLateUpdate() override { Refresh(); }
};

// Builds the widgets of the game's screens: `screens` maps each state to its screen
// object; the driver goes on `canvas`.
struct WidgetScreens {
  eng::Object* menu = nullptr;
  eng::Object* task = nullptr;
  eng::Object* fail = nullptr;
  eng::Object* post = nullptr;
  eng::Object* weapon = nullptr;
};
AdWidgets& BuildAdWidgets(eng::World& world, eng::Object& canvas, const WidgetScreens& screens);
