#include "game/scenes/main_scene.h"

#include "engine/core/world.h"
#include "engine/input/virtual_joystick.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/popup.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toast.h"
#include "game/combat/effects.h"
#include "game/economy/coin_fvx.h"
#include "game/economy/compate_screen.h"
#include "game/economy/fail_control.h"
#include "game/economy/lottery_manager.h"
#include "game/economy/particle_control.h"
#include "game/economy/ui_show_coin.h"
#include "game/economy/wallet_labels.h"
#include "game/hud/exit_marker.h"
#include "game/hud/game_ui_control.h"
#include "game/hud/guard_alerts.h"
#include "game/hud/pause_control.h"
#include "game/levels/level_control.h"
#include "game/levels/map_creat_manager.h"
#include "game/meta/menu_control.h"
#include "game/player/attack_range.h"
#include "game/player/haemal_control.h"
#include "game/player/key_icon.h"
#include "game/player/player_builder.h"
#include "game/player/player_control.h"
#include "game/scenes/lottery_screen.h"
#include "game/services/ad_manager.h"
#include "game/services/audio_manager.h"
#include "game/services/camera_control.h"
#include "game/services/cutscene_control.h"
#include "game/services/sdk.h"
#include "game/services/ui_factory.h"
#include "game/services/ui_manager.h"

namespace main_scene {
namespace {

using GS = UImanager::GameStat;
constexpr glm::vec4 kStartColor{0.95f, 0.55f, 0.12f, 1.0f};
constexpr glm::vec4 kSecondaryColor{0.22f, 0.36f, 0.62f, 1.0f};
constexpr glm::vec4 kBackColor{0.45f, 0.45f, 0.5f, 1.0f};
constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kSheet{0.08f, 0.09f, 0.12f, 0.92f};

// Each button plays the shared click before its screen operation.
std::function<void()> clickThen(void (UImanager::*op)()) {
  return [op] {
    UImanager& ui = UImanager::Instant();
    ui.Btn_Select();
    (ui.*op)();
  };
}

eng::Object& screen(eng::World& w, eng::Object& canvas, UImanager& ui, const char* name, GS stat) {
  eng::Object& s = ui_factory::makeScreen(w, canvas, name);
  // Hidden until the first frame's screen switch picks the current state.
  eng::CanvasGroup* group = s.get<eng::CanvasGroup>();
  group->alpha = 0;
  group->interactable = group->blocksRaycasts = false;
  ui.staicCanvas.push_back({stat, group});
  return s;
}

// A full sheet with a title and a back button to the menu: the screens later work fills.
eng::Object& sheetScreen(eng::World& w, eng::Object& canvas, UImanager& ui, const char* name,
                         GS stat, const char* title, const char* backButton) {
  eng::Object& s = screen(w, canvas, ui, name, stat);
  ui_factory::makePanel(w, s, "Sheet", {540, 960}, {1080, 1920}, kSheet);
  ui_factory::makeLabel(w, s, "Title", title, {540, 1700}, {1000, 160}, 96, kWhite);
  if (backButton) {
    ui_factory::makeButton(w, s, backButton, "返回", {540, 220}, {520, 160}, kBackColor,
                           clickThen(&UImanager::onMenu));
  }
  return s;
}

// The game screen's own objects: the guard count, the all-clear, the idle hint and the
// boss bar, run by GameUiControl on the screen itself.
void buildHud(eng::World& w, eng::Object& hud, eng::Object& stick, eng::Object& bar) {
  // The guards' "?", "!" and off-screen arrows, under the HUD's labels.
  eng::Object& marks = eng::createUiObject(w, "AlertMarks", &hud);
  marks.get<eng::RectTransform>()->stretch();
  marks.add<GuardAlerts>().enemyCont = w.findObject(MapCreatManager::kEnemysName);
  GameUiControl& game = hud.add<GameUiControl>();
  game.haemal = &bar;
  game.Joystick = &stick;
  game.enemyCont = w.findObject(MapCreatManager::kEnemysName);
  game.TaskNum =
      &ui_factory::makeLabel(w, hud, "TaskNum", "0", {540, 1760}, {600, 140}, 110, kWhite);
  // What the number counts; it hides with the number.
  ui_factory::makeLabel(w, game.TaskNum->object(), "TaskLabel", "剩余目标", {300, 150}, {400, 60},
                        42, {1, 1, 1, 0.8f});
  ExitMarker::Build(w, hud);
  KeyIcon::Build(w, hud, {120, 1745});
  eng::Object& over = ui_factory::makeLabel(w, hud, "over", "目标全部清除", {540, 1760}, {900, 140},
                                            84, {1.0f, 0.85f, 0.3f, 1.0f})
                          .object();
  over.setActive(false);
  game.over = &over;
  eng::Object& hint = ui_factory::makeLabel(w, hud, "indication", "按住屏幕拖动来移动", {540, 640},
                                            {900, 120}, 60, {1, 1, 1, 0.85f})
                          .object();
  hint.setActive(false);
  game.indication = &hint;
  eng::Object& boss =
      ui_factory::makePanel(w, hud, "Health", {540, 1620}, {720, 44}, {0.1f, 0.1f, 0.1f, 0.8f}, 10);
  boss.get<eng::Image>()->raycastTarget = false;
  eng::Object& red = ui_factory::makePanel(w, boss, "RedHealth", {360, 22}, {700, 30},
                                           {0.85f, 0.12f, 0.1f, 1.0f}, 8);
  eng::Image& redImage = *red.get<eng::Image>();
  redImage.raycastTarget = false;
  redImage.fillMethod = eng::FillMethod::Horizontal;
  game.RedHealth = &redImage;
  eng::Object& face =
      ui_factory::makePanel(w, boss, "face", {-30, 22}, {64, 64}, {0.6f, 0.1f, 0.1f, 1.0f}, 32);
  face.get<eng::Image>()->raycastTarget = false;
  game.face = face.get<eng::Image>();
  boss.setActive(false);
  game.Health = &boss;
}

// The lottery on the game screen: the HUD opens it and runs its draw, and the lottery
// equips the player and hands the screen back to the HUD.
void wireLottery(LotteryManager& lottery, GameUiControl& game) {
  game.Lotter = &lottery.object();
  eng::Ref<LotteryManager> draw(&lottery);
  game.StartLotter = [draw] {
    if (LotteryManager* l = draw.get()) l->StartLotter();
  };
  eng::Ref<GameUiControl> hud(&game);
  lottery.EneveColose = [hud] {
    if (GameUiControl* h = hud.get()) h->EneveColose();
  };
  lottery.ChooseWeapon = [](WeaponType type) {
    if (PlayerControl::HasInstant()) PlayerControl::Instant().ChooseWeapon(type);
  };
  lottery.Camouflage = [] {
    if (PlayerControl::HasInstant()) PlayerControl::Instant().isParterre = true;
  };
}

// A balance label: a coin icon and the number; named "Gem" it shows the gems.
eng::Object& walletLabel(eng::World& w, eng::Object& parent, const char* name, glm::vec2 at,
                         glm::vec4 color) {
  eng::Object& o = ui_factory::makePanel(w, parent, name, at, {300, 84}, {0, 0, 0, 0.45f}, 42);
  o.get<eng::Image>()->raycastTarget = false;
  eng::Object& icon = ui_factory::makePanel(w, o, "Icon", {42, 42}, {60, 60}, color, 30);
  icon.get<eng::Image>()->raycastTarget = false;
  eng::Text& value = ui_factory::makeLabel(w, o, "Value", "0", {180, 42}, {220, 84}, 50, kWhite);
  o.add<CoinShow>().coinValue = &value;
  return o;
}

}  // namespace

bool Build(eng::World& w, eng::Scene& /*scene*/) {
  // The sound manager normally arrives from the loading screen and survives; a main
  // scene started on its own brings one.
  if (!Audio_Manager::instance()) w.createObject("AudioManager").add<Audio_Manager>();

  eng::Object& managers = w.createObject("UImanager");
  UImanager& ui = managers.add<UImanager>();
  // The level manager, and the container its stages' guards move into.
  w.createObject("MapCreatManager").add<MapCreatManager>();
  w.createObject(MapCreatManager::kEnemysName);
  // The camera rig and the one player character live as long as the main scene.
  CameraControl::BuildRig(w);
  BuildPlayer(w);
  BuildAttackRangeMarker(w, 1.2f);

  eng::Object& canvas = ui_factory::makeCanvas(w, "Canvas", 0);

  eng::Object& menu = screen(w, canvas, ui, "Menu", GS::OnMenu);
  ui_factory::makeLabel(w, menu, "Title", "无声刺客", {540, 1560}, {1000, 200}, 130, {1, 1, 1, 1});
  ui_factory::makeButton(w, menu, "Btn_Start", "开始游戏", {540, 460}, {640, 190}, kStartColor,
                         clickThen(&UImanager::onGame));
  ui_factory::makeButton(w, menu, "Btn_Weapon", "武器", {290, 220}, {400, 150}, kSecondaryColor,
                         clickThen(&UImanager::onWeapon));
  ui_factory::makeButton(w, menu, "Btn_Post", "英雄", {790, 220}, {400, 150}, kSecondaryColor,
                         clickThen(&UImanager::onPost));
  BuildMenuControl(w, menu);
  walletLabel(w, menu, "Coin", {180, 1840}, {1.0f, 0.8f, 0.1f, 1.0f});
  ui.gema = walletLabel(w, menu, "Gem", {180, 1740}, {0.45f, 0.85f, 1.0f, 1.0f})
                .get<eng::RectTransform>();
  ui.Controlled = ParticleControl::Template();

  eng::Object& hud = screen(w, canvas, ui, "GameHud", GS::OnGame);
  // The virtual joystick of play: it appears where a press lands in the play area.
  eng::Object& stick = eng::createUiObject(w, "Operating", &hud);
  stick.get<eng::RectTransform>()->stretch();
  eng::VirtualJoystick& joystick = stick.add<eng::VirtualJoystick>();
  eng::Object& base =
      ui_factory::makePanel(w, stick, "StickBase", {540, 360}, {300, 300}, {1, 1, 1, 0.18f}, 150);
  base.get<eng::Image>()->raycastTarget = false;
  eng::Object& knob =
      ui_factory::makePanel(w, stick, "StickKnob", {540, 360}, {130, 130}, {1, 1, 1, 0.55f}, 65);
  knob.get<eng::Image>()->raycastTarget = false;
  joystick.baseObject = &base;
  joystick.knobObject = &knob;
  // The player's health bar hangs above him at his screen point.
  eng::Object& bar =
      ui_factory::makePanel(w, hud, "haemal", {540, 1100}, {170, 26}, {0.1f, 0.1f, 0.1f, 0.75f}, 8);
  bar.get<eng::Image>()->raycastTarget = false;
  eng::Object& fill =
      ui_factory::makePanel(w, bar, "Fill", {85, 13}, {160, 18}, {0.3f, 0.9f, 0.35f, 1.0f}, 6);
  eng::Image& fillImage = *fill.get<eng::Image>();
  fillImage.raycastTarget = false;
  fillImage.fillMethod = eng::FillMethod::Horizontal;
  bar.add<haemalControl>().health = &fillImage;
  walletLabel(w, hud, "Coin", {180, 1840}, {1.0f, 0.8f, 0.1f, 1.0f});
  // The floating count of coins just picked up, over the player.
  eng::Object& pickup = eng::createUiObject(w, "UiShowCoin", &hud);
  pickup.get<eng::RectTransform>()->sizeDelta = {220, 80};
  eng::Object& pickupIcon =
      ui_factory::makePanel(w, pickup, "Icon", {40, 40}, {56, 56}, {1, 0.8f, 0.1f, 1}, 28);
  pickupIcon.get<eng::Image>()->raycastTarget = false;
  eng::Text& pickupText =
      ui_factory::makeLabel(w, pickup, "Count", "0", {140, 40}, {160, 80}, 56, {1, 1, 1, 1});
  UiShowCoin& shown = pickup.add<UiShowCoin>();
  shown.coin = &pickupText;
  shown.icon = pickupIcon.get<eng::Image>();
  buildHud(w, hud, stick, bar);
  wireLottery(lottery_screen::Build(w, hud), *hud.get<GameUiControl>());
  sheetScreen(w, canvas, ui, "WeaponScreen", GS::OnWeapon, "武器", "Btn_WeaponBack");
  // The bounty board is not built yet: its screen only leads back to the menu, as its
  // button would.
  eng::Object& task = sheetScreen(w, canvas, ui, "TaskScreen", GS::OnTask, "悬赏", nullptr);
  ui_factory::makeButton(w, task, "Btn_TaskStart", "开始", {540, 460}, {640, 190}, kStartColor,
                         clickThen(&UImanager::onMenu));
  // The level-complete chest, built in code (economy/compate_screen).
  eng::Object& compate =
      sheetScreen(w, canvas, ui, "CompateScreen", GS::OnCompate, "关卡完成", nullptr);
  eng::Object& compateCoin = walletLabel(w, compate, "Coin", {180, 1840}, {1.0f, 0.8f, 0.1f, 1.0f});
  eng::Object& compateGem = walletLabel(w, compate, "Gem", {180, 1740}, {0.45f, 0.85f, 1.0f, 1.0f});
  compate_screen::Build(w, compate, compateCoin.get<eng::RectTransform>(),
                        compateGem.get<eng::RectTransform>(), ParticleControl::Template());
  eng::Object& fail = sheetScreen(w, canvas, ui, "FailScreen", GS::OnFail, "任务失败", nullptr);
  FailControl& failControl = fail.add<FailControl>();
  failControl.Rect =
      &ui_factory::makeButton(w, fail, "Btn_Revive", "看视频复活", {540, 700}, {640, 190},
                              kStartColor, [] { UImanager::Instant().Btn_Select(); });
  failControl.NoThanke =
      &ui_factory::makeButton(w, fail, "Btn_NoThanke", "不了，谢谢", {540, 460}, {520, 150},
                              kBackColor, [] { UImanager::Instant().Btn_Select(); });
  sheetScreen(w, canvas, ui, "PostScreen", GS::OnPost, "英雄", "Btn_PostBack");
  // Drawn over the screens: it shows on the menu and on the failure screen.
  BuildLevelStrip(w, canvas);

  // The pause panel of play, over the screens and under the wipe.
  PauseControl::Build(w, 60);

  // The transition wipe above the screens and below the overlays; it rests off screen,
  // active, so the first call finds it.
  CutsceneControl::Build(w, 90);

  // The 3D coin burst and its pool of coins.
  CoinFVX::Build(w, 8);

  // Overlays above every screen: the modal pop-up and the toast.
  eng::Object& overlays = ui_factory::makeCanvas(w, "OverlayCanvas", 100);
  // The gem offer: gems for a watched video, opened when a purchase lacks gems.
  eng::Object& noCoin =
      ui_factory::makePanel(w, overlays, "NoCoin", {540, 960}, {860, 620}, kSheet, 40);
  ui_factory::makeLabel(w, noCoin, "Title", "观看视频获得 50 龙晶", {430, 480}, {800, 120}, 60,
                        kWhite);
  ui.addCoin = &ui_factory::makeButton(w, noCoin, "Btn_AddGem", "观看视频", {430, 280}, {520, 150},
                                       kStartColor, [] { UImanager::Instant().Btn_Select(); });
  ui.Nothanke =
      &ui_factory::makeButton(w, noCoin, "Btn_NoGem", "不了，谢谢", {430, 100}, {420, 120},
                              kBackColor, [] { UImanager::Instant().Btn_Select(); });
  noCoin.setActive(false);
  ui.NoCoin = &noCoin;
  overlays.add<eng::Popup>();
  overlays.add<eng::Toast>();

  // The ad facade and the receiver of the host's login news; the bridge the facade
  // attaches on its first frame keeps the facade across scene loads.
  w.createObject("AdManager").add<AdManager>();
  SDK& sdk = w.createObject("SDK").add<SDK>();
  sdk.isAd = true;
  eng::Object& tips =
      ui_factory::makePanel(w, overlays, "Tips", {540, 1400}, {900, 160}, {0, 0, 0, 0.7f}, 40);
  tips.get<eng::Image>()->raycastTarget = false;
  ui_factory::makeLabel(w, tips, "Text", "", {450, 80}, {860, 140}, 50, kWhite);
  sdk.tips = &tips;
  // Debug-mode stand-ins for the host's banner and interstitial.
  struct Stand {
    const char* name;
    const char* text;
    glm::vec2 center, size;
    eng::Ref<eng::Object>& slot;
  };
  for (const Stand& s : {Stand{"DebugBanner", "调试横幅", {540, 90}, {1080, 180}, sdk.banner_},
                         Stand{"DebugInter", "调试插屏", {540, 1000}, {800, 500}, sdk.inter_}}) {
    eng::Object& o =
        ui_factory::makePanel(w, overlays, s.name, s.center, s.size, {0.8f, 0.2f, 0.6f, 0.5f});
    o.get<eng::Image>()->raycastTarget = false;
    ui_factory::makeLabel(w, o, "Text", s.text, s.size * 0.5f, {760, 140}, 56, kWhite);
    o.setActive(false);
    s.slot = &o;
  }
  return true;
}

}  // namespace main_scene
