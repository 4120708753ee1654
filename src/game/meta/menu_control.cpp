#include "game/meta/menu_control.h"

#include "engine/core/world.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/services/audio_manager.h"
#include "game/services/game_save_data.h"
#include "game/services/game_text.h"
#include "game/services/object_names.h"
#include "game/services/sdk.h"
#include "game/services/ui_factory.h"
#include "game/services/ui_manager.h"

namespace {

constexpr const char* kMusic = "Umbrastep_gameplay_3";
constexpr const char* kFoldId = "MenuSettingFold";

void click() { UImanager::Instant().Btn_Select(); }

}  // namespace

void MenuControl::onEnable() {
  UImanager::DelMenu().add(this, "Menu", [this] { Menu(); });
}
void MenuControl::onDisable() { UImanager::DelMenu().remove(this, "Menu"); }

void MenuControl::onStart() {
  eng::Ref<MenuControl> self(this);
  if (eng::Toggle* t = Setting.get()) {
    // The listener holds a handle rather than this, and does nothing once the handle no longer
    // leads to the component.
    t->addListener([self](bool show) {
      if (MenuControl* m = self.get()) m->ShowSetting(show);
    });
  }
  if (eng::Toggle* t = Shock.get()) {
    t->addListener([](bool isOn) {
      click();
      GameSaveData::ShockStat(!isOn);
    });
  }
  if (eng::Toggle* t = Music.get()) {
    t->addListener([](bool isOn) {
      click();
      // Saves the inverse: switching the toggle on stores false and stops the music, switching it
      // off stores true and starts it again.
      GameSaveData::MusicStat(!isOn);
      if (Audio_Manager* audio = Audio_Manager::instance()) {
        if (isOn)
          audio->stop(kMusic);
        else
          audio->play(kMusic);
      }
    });
  }
}

void MenuControl::Menu() {
  if (eng::Object* badge = Level.get()) badge->setActive(GameSaveData::Secen() != 0);
  if (SDK::HasInstance()) SDK::Instance().Banner("0");
  if (eng::Toggle* t = Setting.get()) {
    t->setIsOn(false);
    ShowSetting(t->isOn());
  }
  if (eng::Toggle* t = Shock.get()) t->setIsOn(!GameSaveData::ShockStat());
  if (eng::Toggle* t = Music.get()) t->setIsOn(!GameSaveData::MusicStat());
  syncLanguage();
}

void MenuControl::syncLanguage() {
  // Silently: a language given for one run (--lang) is shown, not stored.
  if (eng::Toggle* t = Language.get()) t->setIsOn(GameText::Language() == "en", false);
}

eng::Toggle* MenuControl::languageSwitch() {
  if (eng::Toggle* t = Language.get()) return t;
  // Built on the panel's first opening, so a run that never opens it holds the objects
  // it always held.
  eng::Object* built = ui_factory::Build(world(), object_names::kLanguage, &object());
  eng::Toggle* t = built ? built->get<eng::Toggle>() : nullptr;
  if (!t) return nullptr;
  Language = t;
  syncLanguage();
  eng::Ref<MenuControl> self(this);
  t->addListener([self](bool english) {
    click();
    MenuControl* m = self.get();
    // The run plays on in the chosen language; a choice the store refused is said once,
    // as any refused switch is.
    if (m && !GameText::Choose(m->world(), english ? "en" : "zh"))
      GameSaveData::TellProgressNotKept();
  });
  return t;
}

void MenuControl::ShowSetting(bool show) {
  click();
  // An unfinished fold the other way is dropped: left running, a fold-in's end would
  // hide the switches of a panel that has just been opened again.
  eng::Tweens& tweens = world().system<eng::Tweens>();
  tweens.kill(kFoldId);
  eng::RectTransform* bg = SettingBG.get();
  const float w = bg ? bg->sizeDelta.x : 0.0f;
  if (bg) eng::tweenSizeDelta(*bg, {w, show ? 530.0f : 123.0f}, 1.0f).id(kFoldId);
  if (eng::Toggle* gear = Setting.get()) {
    eng::tweenRotate(gear->object(), glm::vec3(0.0f, 0.0f, show ? 90.0f : 0.0f), 1.0f).id(kFoldId);
  }
  struct Switch {
    eng::Toggle* toggle;
    float seconds;
  };
  eng::Toggle* language = show ? languageSwitch() : Language.get();
  for (const Switch& s :
       {Switch{Shock.get(), 0.5f}, Switch{Music.get(), 1.0f}, Switch{language, 1.0f}}) {
    if (!s.toggle) continue;
    eng::Image* image = s.toggle->object().get<eng::Image>();
    if (!image) continue;
    eng::Ref<eng::Object> o(&s.toggle->object());
    // The fade starts at once, and a fade of a hidden object would not run: the switch
    // is shown as the fade begins.
    if (show) s.toggle->object().setActive(true);
    auto fade = eng::tweenFade(*image, show ? 1.0f : 0.0f, s.seconds);
    fade.id(kFoldId);
    if (!show) {
      fade.onComplete([o] {
        if (eng::Object* t = o.get()) t->setActive(false);
      });
    }
  }
}

MenuControl& AddMenuControl(eng::Object& menu) {
  namespace on = object_names;
  MenuControl& control = menu.add<MenuControl>();
  // The panel hangs from the top right corner; its background grows downwards.
  control.SettingBG = ui_factory::Part<eng::RectTransform>(menu, "SettingBG");
  control.Setting = ui_factory::Part<eng::Toggle>(menu, on::kSetting);
  // The gear is painted at run time (economy/prop_icons): its turn reads as a gear's.
  if (eng::Toggle* gear = control.Setting.get()) {
    if (eng::Image* face = gear->object().get<eng::Image>()) face->sprite = "icon_gear";
  }
  control.Shock = ui_factory::Part<eng::Toggle>(menu, on::kShock);
  control.Music = ui_factory::Part<eng::Toggle>(menu, on::kMusic);
  control.Level = ui_factory::Part(menu, "Level");
  return control;
}
