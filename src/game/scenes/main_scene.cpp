#include "game/scenes/main_scene.h"

#include "engine/core/presentation.h"
#include "engine/core/world.h"
#include "engine/input/virtual_joystick.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/popup.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toast.h"
#include "engine/ui/wide_backdrop.h"
#include "engine/ui/wide_canvas.h"
#include "game/ads/ad_widgets.h"
#include "game/combat/effects.h"
#include "game/economy/coin_fvx.h"
#include "game/economy/compate_screen.h"
#include "game/economy/fail_control.h"
#include "game/economy/gem_offer.h"
#include "game/economy/lottery_manager.h"
#include "game/economy/particle_control.h"
#include "game/economy/ui_show_coin.h"
#include "game/economy/wallet_labels.h"
#include "game/hud/exit_marker.h"
#include "game/hud/game_ui_control.h"
#include "game/hud/goal_hint.h"
#include "game/hud/guard_alerts.h"
#include "game/hud/pause_control.h"
#include "game/levels/death_view.h"
#include "game/levels/level_control.h"
#include "game/levels/map_creat_manager.h"
#include "game/meta/game_post_control.h"
#include "game/meta/menu_control.h"
#include "game/meta/task_control.h"
#include "game/meta/weapon_screen.h"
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
#include "game/services/game_text.h"
#include "game/services/guide_texts.h"
#include "game/services/object_names.h"
#include "game/services/sdk.h"
#include "game/services/ui_factory.h"
#include "game/services/ui_manager.h"
#include "game/services/ui_shapes.h"

namespace main_scene {
namespace {

namespace on = object_names;
using GS = UImanager::GameStat;
using ui_factory::Part;

// Makes `o` a layer of its own over the whole view, drawn just above the screens.
void wideLayer(eng::Object& o) {
  o.add<eng::Canvas>().sortOrder = 1;
  o.add<eng::WideCanvas>();
}

// A screen's backdrop that shades or hides the whole view: in a window wider than the
// column it is carried on beside the column, so the stage there does not show through.
void wideBackdrop(eng::Object& screen, const char* path) {
  if (eng::Object* backdrop = screen.find(path)) eng::WideBackdrop::Attach(*backdrop);
}

// A screen of the screen table from its layout file, hidden until the first frame's
// screen switch picks the current state.
eng::Object* screen(eng::World& w, eng::Object& canvas, UImanager& ui, const char* name, GS stat) {
  eng::Object* s = ui_factory::Build(w, name, &canvas);
  eng::CanvasGroup* group = s ? Part<eng::CanvasGroup>(*s, "") : nullptr;
  if (!group) return nullptr;
  group->alpha = 0;
  group->interactable = group->blocksRaycasts = false;
  ui.staicCanvas.push_back({stat, group});
  return s;
}

// A balance label of a screen: its Value shows the coins, or the gems when it is "Gem".
void walletLabel(eng::Object& screen, const char* name) {
  eng::Object* label = Part(screen, name);
  eng::Text* value = Part<eng::Text>(screen, std::string(name) + "/Value");
  if (label && value) label->add<CoinShow>().coinValue = value;
}

// The game screen's components: the virtual joystick, the player's health bar, the
// wallet, the pickup count over the player, and GameUiControl with the guard count, the
// all-clear, the idle hint and the boss bar.
void wireHud(eng::World& w, eng::Object& hud) {
  eng::Object* stick = Part(hud, on::kOperating);
  if (stick) {
    eng::VirtualJoystick& joystick = stick->add<eng::VirtualJoystick>();
    joystick.baseObject = Part(*stick, "StickBase");
    joystick.knobObject = Part(*stick, "StickKnob");
  }
  // The player's health bar hangs above him at his screen point.
  eng::Object* bar = Part(hud, "haemal");
  if (bar) bar->add<haemalControl>().health = Part<eng::Image>(*bar, "Fill");
  walletLabel(hud, on::kCoin);
  // The floating count of coins just picked up, over the player.
  if (eng::Object* pickup = Part(hud, "UiShowCoin")) {
    UiShowCoin& shown = pickup->add<UiShowCoin>();
    shown.coin = Part<eng::Text>(*pickup, "Count");
    shown.icon = Part<eng::Image>(*pickup, "Icon");
    // The painted coin (economy/prop_icons), as on the wallet.
    if (eng::Image* icon = shown.icon.get()) {
      icon->sprite = "icon_coin";
      icon->color = {1, 1, 1, icon->color.a};
    }
  }
  // The guards' "?", "!" and off-screen arrows, the exit marker and the key icon: made in
  // code, as their number and places follow the stage. The marks and the exit marker hang
  // over the stage, which a landscape window draws beyond the screens' column: each is a
  // layer over the whole view (above the screens, below the pause panel) that hides with
  // the game screen.
  eng::Object& marks = eng::createUiObject(w, "AlertMarks", &hud);
  marks.get<eng::RectTransform>()->stretch();
  wideLayer(marks);
  marks.add<GuardAlerts>().enemyCont = w.findObject(on::kEnemys);
  wideLayer(ExitMarker::Build(w, hud).object());
  KeyIcon::Build(w, hud, {120, 1745});
  GoalHint::Build(w, hud);
  GameUiControl& game = hud.add<GameUiControl>();
  game.haemal = bar;
  game.Joystick = stick;
  game.enemyCont = w.findObject(on::kEnemys);
  game.TaskNum = Part<eng::Text>(hud, "TaskNum");
  game.over = Part(hud, "over");
  game.indication = Part(hud, "indication");
  game.Health = Part(hud, "Health");
  game.RedHealth = Part<eng::Image>(hud, "Health/RedHealth");
  // The boss bar says whose health it is. Shown, never simulated.
  if (eng::Object* bar = game.Health.get()) {
    eng::Text& title = ui_shapes::Label(w, *bar, "BossTitle", guide_texts::Say(guide_texts::kBoss),
                                        {360, 70}, {400, 56}, 44, {0.95f, 0.8f, 0.35f, 1.0f});
    title.object().add<eng::PresentationOnly>();
    game.bossTitle = &title;
  }
  game.face = Part<eng::Image>(hud, "Health/face");
  if (eng::Object* coin = Part(hud, on::kCoin)) game.wallet = &coin->add<eng::CanvasGroup>();
}

// The lottery on the game screen: the HUD shows it; the two talk over the run's event
// channel (LotteryOpened, LotteryClosed), and the player hears its prizes there.
void wireLottery(LotteryManager& lottery, GameUiControl& game) { game.Lotter = &lottery.object(); }

// The overlays' components: the gem offer's buttons, the modal pop-up and the toast.
void wireOverlays(UImanager& ui, eng::Object& overlays) {
  ui.NoCoin = Part(overlays, on::kNoCoin);
  ui.addCoin = Part<eng::Button>(overlays, std::string(on::kNoCoin) + "/" + on::kBtnAddGem);
  ui.Nothanke = Part<eng::Button>(overlays, std::string(on::kNoCoin) + "/" + on::kBtnNoGem);
  overlays.add<eng::Popup>().setOkLabel(GameText::Get("Common.OK"), "Common.OK");
  overlays.add<eng::Toast>();
}

}  // namespace

bool Build(eng::World& w, eng::Scene& /*scene*/) {
  // The sound manager normally arrives from the loading screen and survives; a main
  // scene started on its own brings one.
  if (!Audio_Manager::instance()) w.createObject("AudioManager").add<Audio_Manager>();

  eng::Object& managers = w.createObject(on::kUImanager);
  UImanager& ui = managers.add<UImanager>();
  managers.add<GemOffer>();
  // The level manager, and the container its stages' guards move into.
  w.createObject(on::kMapCreatManager).add<MapCreatManager>();
  w.createObject(on::kEnemys);
  // The camera rig and the one player character live as long as the main scene.
  CameraControl::BuildRig(w);
  BuildPlayer(w);
  BuildAttackRangeMarker(w, 1.2f);

  // The screens, each from its file in content/ui/, in the order they draw.
  eng::Object* canvas = ui_factory::Build(w, on::kCanvas);
  if (!canvas) return false;
  eng::Object* menu = screen(w, *canvas, ui, on::kMenu, GS::OnMenu);
  eng::Object* hud = screen(w, *canvas, ui, on::kGameHud, GS::OnGame);
  eng::Object* weapon = screen(w, *canvas, ui, on::kWeaponScreen, GS::OnWeapon);
  // The bounty board, the hero roster and the level-complete chest build their moving
  // parts in code (meta/task_control, meta/game_post_control, economy/compate_screen).
  eng::Object* task = screen(w, *canvas, ui, on::kTaskScreen, GS::OnTask);
  eng::Object* compate = screen(w, *canvas, ui, on::kCompateScreen, GS::OnCompate);
  eng::Object* fail = screen(w, *canvas, ui, on::kFailScreen, GS::OnFail);
  eng::Object* post = screen(w, *canvas, ui, on::kPostScreen, GS::OnPost);
  // Drawn over the screens: it shows on the menu and on the failure screen.
  eng::Object* strip = ui_factory::Build(w, on::kLevelStrip, canvas);
  if (!menu || !hud || !weapon || !task || !compate || !fail || !post || !strip) return false;

  wideBackdrop(*weapon, "Sheet");
  wideBackdrop(*task, "Sheet");
  wideBackdrop(*compate, "Sheet");
  wideBackdrop(*fail, "Sheet");
  wideBackdrop(*post, "Back");

  AddMenuControl(*menu);
  WeaponScreenControl::Build(w, *weapon);
  walletLabel(*menu, on::kCoin);
  walletLabel(*menu, on::kGem);
  ui.gema = Part<eng::RectTransform>(*menu, on::kGem);
  ui.Controlled = ParticleControl::Template();
  wireHud(w, *hud);
  if (GameUiControl* game = hud->get<GameUiControl>()) {
    wireLottery(lottery_screen::Build(w, *hud), *game);
    wideBackdrop(*hud, "Lotter/Shade");
  }
  walletLabel(*compate, on::kCoin);
  walletLabel(*compate, on::kGem);
  compate_screen::Build(w, *compate, Part<eng::RectTransform>(*compate, on::kCoin),
                        Part<eng::RectTransform>(*compate, on::kGem), ParticleControl::Template());
  FailControl& failControl = fail->add<FailControl>();
  failControl.Rect = Part<eng::Button>(*fail, on::kBtnRevive);
  failControl.NoThanke = Part<eng::Button>(*fail, on::kBtnNoThanke);
  AddLevelControl(*strip);
  DeathView::Build(w, *canvas);
  BuildTaskScreen(w, *task);
  BuildPostScreen(w, *post, HeroLooks());
  // The banner, the native ad, the interstitial and the host links of each screen.
  BuildAdWidgets(w, *canvas, {menu, task, fail, post, weapon});

  // The pause panel of play, over the screens and under the wipe.
  if (!PauseControl::Build(w)) return false;

  // The transition wipe above the screens and below the overlays; it rests off screen,
  // active, so the first call finds it.
  if (!CutsceneControl::Build(w)) return false;

  // The 3D coin burst and its pool of coins.
  CoinFVX::Build(w, 8);

  // Overlays above every screen: the gem offer (gems for a watched video, opened when a
  // purchase lacks gems), the host's tips, the debug stand-ins for the host's banner and
  // interstitial, the modal pop-up and the toast.
  eng::Object* overlays = ui_factory::Build(w, on::kOverlayCanvas);
  if (!overlays) return false;
  wireOverlays(ui, *overlays);

  // The ad facade and the receiver of the host's login news; the bridge the facade
  // attaches on its first frame keeps the facade across scene loads.
  w.createObject("AdManager").add<AdManager>();
  SDK& sdk = w.createObject("SDK").add<SDK>();
  sdk.isAd = true;
  sdk.tips = Part(*overlays, on::kTips);
  sdk.banner_ = Part(*overlays, "DebugBanner");
  sdk.inter_ = Part(*overlays, "DebugInter");
  return true;
}

}  // namespace main_scene
