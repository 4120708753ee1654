#include "game/meta/menu_control.h"

#include "engine/core/world.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/services/audio_manager.h"
#include "game/services/game_save_data.h"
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
}

void MenuControl::ShowSetting(bool show) {
  click();
  // An unfinished fold the other way is dropped: left running, a fold-in's end would
  // hide the switches of a panel that has just been opened again.
  eng::Tweens& tweens = world().system<eng::Tweens>();
  tweens.kill(kFoldId);
  eng::RectTransform* bg = SettingBG.get();
  const float w = bg ? bg->sizeDelta.x : 0.0f;
  if (bg) eng::tweenSizeDelta(*bg, {w, show ? 400.0f : 123.0f}, 1.0f).id(kFoldId);
  if (eng::Toggle* gear = Setting.get()) {
    eng::tweenRotate(gear->object(), glm::vec3(0.0f, 0.0f, show ? 90.0f : 0.0f), 1.0f).id(kFoldId);
  }
  struct Switch {
    eng::Toggle* toggle;
    float seconds;
  };
  for (const Switch& s : {Switch{Shock.get(), 0.5f}, Switch{Music.get(), 1.0f}}) {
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

MenuControl& BuildMenuControl(eng::World& w, eng::Object& menu) {
  // The panel hangs from the top right corner; its background grows downwards.
  eng::Object& bg = ui_factory::makePanel(w, menu, "SettingBG", {990, 1800}, {140, 123},
                                          {0.1f, 0.12f, 0.16f, 0.85f}, 30);
  auto* bgRect = bg.get<eng::RectTransform>();
  bgRect->pivot = {0.5f, 1.0f};
  bgRect->anchoredPosition = {990, 1860};
  bg.get<eng::Image>()->raycastTarget = false;

  eng::Object& gear = ui_factory::makePanel(w, menu, "Setting", {990, 1800}, {100, 100},
                                            {0.85f, 0.85f, 0.9f, 1.0f}, 20);
  eng::Toggle& gearToggle = gear.add<eng::Toggle>();
  ui_factory::makeLabel(w, gear, "Label", "设置", {50, 50}, {100, 100}, 34, {0.1f, 0.1f, 0.15f, 1});

  auto makeSwitch = [&](const char* name, const char* label, float y) -> eng::Toggle& {
    eng::Object& o =
        ui_factory::makePanel(w, menu, name, {990, y}, {110, 110}, {0.25f, 0.55f, 0.9f, 0.0f}, 24);
    eng::Toggle& t = o.add<eng::Toggle>();
    ui_factory::makeLabel(w, o, "Label", label, {55, 55}, {110, 110}, 34, {1, 1, 1, 1});
    // The cross shows while the toggle is on: that setting is switched off.
    eng::Object& cross =
        ui_factory::makePanel(w, o, "Off", {55, 55}, {100, 12}, {0.95f, 0.25f, 0.2f, 1}, 4);
    cross.transform().setLocalEulerAngles({0, 0, 45});
    cross.get<eng::Image>()->raycastTarget = false;
    t.checkmark = &cross;
    o.setActive(false);
    return t;
  };
  eng::Toggle& shock = makeSwitch("Shock", "震动", 1640);
  eng::Toggle& music = makeSwitch("Music", "音乐", 1510);

  eng::Object& badge = ui_factory::makePanel(w, menu, "Level", {540, 1400}, {360, 90},
                                             {0.95f, 0.55f, 0.12f, 0.9f}, 45);
  ui_factory::makeLabel(w, badge, "Label", "新的章节", {180, 45}, {360, 90}, 48, {1, 1, 1, 1});
  badge.setActive(false);

  MenuControl& control = menu.add<MenuControl>();
  control.SettingBG = bgRect;
  control.Setting = &gearToggle;
  control.Shock = &shock;
  control.Music = &music;
  control.Level = &badge;
  return control;
}
