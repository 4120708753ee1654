#pragma once
// Popup: the modal message box with one OK button and no close button.
//
// Added to any object (usually the main canvas's), it builds its own overlay below
// that object: "PopupOverlay" (its own Canvas layer, sortOrder 1000 unless changed
// before the first show, with a full-screen dimming Image that swallows every
// pointer), "PopupPanel", the label "PopupText" and the Button "PopupOk" (with a
// child Text "Text"), so scripts can find and click OK like any other button.
//
// A show while the pop-up is already open replaces both the text and the OK action:
// what the player reads is what OK does, and the earlier action never runs.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {

class Object;
class Text;

class Popup : public Component {
 public:
  static constexpr int kDefaultSortOrder = 1000;
  int sortOrder = kDefaultSortOrder;
  std::string okLabel = "确定";

  // Opens (or refreshes) the pop-up with `text` (UTF-8) and the action OK runs.
  void show(std::string text, std::function<void()> onOk = {});
  bool isOpen() const { return open_; }
  // The open pop-up's text; empty while closed.
  const std::string& text() const;
  // Closes the pop-up, then runs its action once. Nothing happens while closed. The
  // action may show a new pop-up.
  void pressOk();
  // Sets the OK button's caption and the key of its text (for a change of language).
  void setOkLabel(std::string text, std::string key);
  // The overlay root (built on first need), for tests and the renderer.
  Object* overlay();

 protected:
  void onCreate() override { build(); }
  void onDestroy() override;

 private:
  void build();
  bool open_ = false;
  std::string text_;
  std::function<void()> onOk_;
  Ref<Object> overlay_;
  Ref<Text> label_;
};

}  // namespace eng
