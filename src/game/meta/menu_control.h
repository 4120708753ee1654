#pragma once
// The menu screen's own logic: on every entry it shows the banner, folds the settings
// panel in and brings the three switches in line with the saved settings. The switches
// show the switched-off state: a toggle that is on means that setting is off.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"

class MenuControl : public eng::Component {
 public:
  eng::Ref<eng::RectTransform> SettingBG;  // folds between heights 123 and 530
  eng::Ref<eng::Toggle> Setting;           // the gear: on = panel open
  eng::Ref<eng::Toggle> Shock;             // on = vibration off
  eng::Ref<eng::Toggle> Music;             // on = sound off
  eng::Ref<eng::Toggle> Language;          // on = English; built on the panel's first opening
  eng::Ref<eng::Object> Level;             // shown only from the second chapter on

  void Menu();
  void ShowSetting(bool show);
  // The language switch, built from its layout when first asked; null when refused.
  eng::Toggle* languageSwitch();

 private:
  void syncLanguage();

 protected:
  void onEnable() override;
  void onDisable() override;
  void onStart() override;
};

// Puts the MenuControl on the menu screen `menu` (built from content/ui/Menu.json) and
// hands it the settings panel and the chapter badge of that file.
MenuControl& AddMenuControl(eng::Object& menu);
