/*
 * Builds one JSON object by asking the live world for each component it needs and writing that
 * component's state under a fixed key. dumpState drives the work: the helpers each return one
 * value, which it stores, and a component that is not there shows as null, an empty array, false
 * or zero. Order matters in two places. The list of visible screens comes first, because the board
 * and the roster are shown or withheld by it, and the hash comes last, because it digests keys
 * already in the object. printExitDump writes the same object as a single line.
 */
#include "app/state_dump.h"

#include <algorithm>
#include <ostream>

#include "app/game_app.h"
#include "app/guide_dump.h"
#include "app/play_dump.h"
#include "app/state_hash.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/host/host_system.h"
#include "engine/host/simulated_host.h"
#include "engine/ui/popup.h"
#include "engine/ui/text.h"
#include "engine/ui/toast.h"
#include "game/ads/ad_widgets.h"
#include "game/economy/compate_control.h"
#include "game/economy/lottery_manager.h"
#include "game/economy/particle_control.h"
#include "game/hud/exit_marker.h"
#include "game/hud/game_ui_control.h"
#include "game/hud/pause_control.h"
#include "game/levels/map_creat_manager.h"
#include "game/meta/game_post_control.h"
#include "game/meta/task_control.h"
#include "game/player/key_icon.h"
#include "game/services/android_honor.h"
#include "game/services/camera_control.h"
#include "game/services/cutscene_control.h"
#include "game/services/game_save_data.h"
#include "game/services/object_names.h"
#include "game/services/sdk.h"
#include "game/services/ui_manager.h"

namespace {

// How many recent log entries the dump carries. The hash does not cover the log, so changing this
// number leaves digests as they were.
constexpr std::size_t kLogLines = 12;

// Needs no world: the values come from GameSaveData's static getters. The hash does not read this
// block; saved values reach it through the preference store instead.
nlohmann::json prefs() {
  return {
      {"coin", GameSaveData::GameCoin()},       {"gem", GameSaveData::GameGem()},
      {"ShockStat", GameSaveData::ShockStat()}, {"MusicStat", GameSaveData::MusicStat()},
      {"SkinNum", GameSaveData::SelectSkin()},  {"LevelNum", GameSaveData::Level()},
      {"SenceNum", GameSaveData::Secen()},      {"RoleData", GameSaveData::GameRoleData()},
      {"persisted", GameSaveData::Persisted()},
  };
}

// A screen counts as visible when its canvas group is active, enabled and has an alpha above 0, so
// one that is half faded is still listed. The entries are object names in the order of
// staicCanvas. The hash covers this list, so reordering those records changes the digest.
nlohmann::json visibleScreens(eng::World& world) {
  nlohmann::json out = nlohmann::json::array();
  UImanager* ui = world.findComponent<UImanager>();
  if (!ui) return out;
  for (const auto& record : ui->staicCanvas) {
    const eng::CanvasGroup* g = record.CanvasGroup.get();
    if (g && g->isActiveAndEnabled() && g->alpha > 0.0f) out.push_back(g->object().name());
  }
  return out;
}

// The stage of each entry of the current chapter, with its type and status.
nlohmann::json levelRecords(const MapCreatManager* maps) {
  // The array holds one entry per level in order, so an entry's position is its index in
  // maps->levels. Without a map manager it is empty, not null.
  nlohmann::json out = nlohmann::json::array();
  if (!maps) return out;
  for (std::size_t k = 0; k < maps->levels.size(); ++k) {
    // Names and levels are separate lists that may differ in length. With 5 levels and 4 names,
    // the entry for k = 4 gets an empty scene name and the positions still line up.
    out.push_back({{"scene", k < maps->SceneName.size() ? maps->SceneName[k] : ""},
                   {"type", LevelTypeName(maps->levels[k].type)},
                   {"Stat", LevelStatName(maps->levels[k].Stat)}});
  }
  return out;
}

// The ad facade as the player meets it, and what the simulated host shows and was asked.
nlohmann::json adsState(eng::World& world) {
  SDK* sdk = SDK::HasInstance() ? &SDK::Instance() : nullptr;
  auto* system = world.findSystem<eng::HostSystem>();
  // The cast gives null for a host of another kind, as does a world without a host system. The
  // keys read from the host alone then fall back to false, 0 or an empty object.
  auto* host = system ? dynamic_cast<eng::SimulatedHost*>(system->host()) : nullptr;
  const eng::Object* standIn = sdk ? sdk->banner_.get() : nullptr;
  const eng::Object* tips = sdk ? sdk->Tips() : nullptr;
  // Each link of this chain may be null, so each is tested before the next is followed.
  const eng::Object* tipsText = tips ? tips->find(object_names::kTipsText) : nullptr;
  const eng::Text* tipsLabel = tipsText ? tipsText->get<eng::Text>() : nullptr;
  nlohmann::json a;
  a["queue"] = sdk ? sdk->RewardCallback.size() : 0;
  a["debug"] = sdk && sdk->isdebug;
  a["channel"] = AndroidHonor::Honornumber();
  a["contact"] = SDK::S_contact();
  a["openGame"] = SDK::S_openGame();
  // Two things can stand for a banner: the one the simulated host shows and the SDK's own object
  // in the scene. Either one is enough.
  a["banner"] = (host && host->bannerShown()) || (standIn && standIn->activeInHierarchy());
  a["native"] = host && host->nativeAdShown();
  a["interstitials"] = host ? host->interstitialsShown() : 0;
  a["video"] = host && host->videoShowing();
  a["exitQuestion"] = host && host->exitQuestionShown();
  // The text is given only while the tips object is active, so words left in a hidden label are
  // not reported as being on show.
  a["tips"] = tips && tips->activeInHierarchy() && tipsLabel ? nlohmann::json(tipsLabel->text)
                                                             : nlohmann::json(nullptr);
  a["requests"] = host ? nlohmann::json(host->requestCounts()) : nlohmann::json::object();
  return a;
}

// The game screen's HUD: the guard count it keeps and the label's text, the all-clear, the idle
// hint and the boss bar's fill (null while the bar is hidden).
nlohmann::json hudState(eng::World& world) {
  GameUiControl* hud = world.findComponent<GameUiControl>();
  if (!hud) return nullptr;
  const eng::Object* over = hud->over.get();
  const eng::Object* hint = hud->indication.get();
  const eng::Object* bar = hud->Health.get();
  const eng::Image* fill = hud->RedHealth.get();
  nlohmann::json h;
  const eng::Text* label = hud->TaskNum.get();
  // The count and the label's text are read separately, so a dump shows it when the two disagree.
  h["guards"] = hud->E_coun;
  h["label"] = label && label->object().activeInHierarchy() ? nlohmann::json(label->text)
                                                            : nlohmann::json(nullptr);
  h["allClear"] = over && over->activeInHierarchy();
  const KeyIcon* key = world.findComponent<KeyIcon>();
  h["key"] = key && key->Showing();
  const ExitMarker* exit = world.findComponent<ExitMarker>();
  h["exitMarker"] = exit && exit->Showing();
  h["hint"] = hint && hint->activeInHierarchy();
  // The fill is rounded to thousandths: 0.33333 becomes 333.33, then 333, then 0.333. The hash
  // covers this block, so smaller differences are mostly kept out of the digest.
  h["bossBar"] = bar && bar->activeInHierarchy() && fill
                     ? nlohmann::json(std::round(fill->fillAmount * 1000.0) / 1000.0)
                     : nlohmann::json(nullptr);
  return h;
}

// The match is exact, case included, against the object names that visibleScreens collected.
bool screenVisible(const nlohmann::json& screens, const char* name) {
  for (const auto& s : screens) {
    if (s == name) return true;
  }
  return false;
}

// The bounty board while its screen shows: each contract and whether its band is done.
nlohmann::json boardState(eng::World& world, const nlohmann::json& screens) {
  const TaskControl* board = world.findComponent<TaskControl>();
  if (!board || !screenVisible(screens, "TaskScreen")) return nullptr;
  nlohmann::json contracts = nlohmann::json::array();
  const std::vector<Boss>& info = TaskControl::BossInfo();
  for (std::size_t i = 0; i < info.size(); ++i) {
    // The index ties two sources together: row i of the static contract list and the board's own
    // answer for contract i.
    contracts.push_back({{"num", info[i]._Num},
                         {"name", info[i]._Name},
                         {"value", info[i]._value},
                         {"done", board->contractDone(static_cast<int>(i))}});
  }
  return {{"contracts", contracts},
          {"start", board->startShown()},
          {"cards", board->cardsInStack()},
          {"stamps", board->topStamps()}};
}

// The hero roster while its screen shows: each card as it is drawn.
nlohmann::json rosterState(eng::World& world, const nlohmann::json& screens) {
  const GamePostControl* roster = world.findComponent<GamePostControl>();
  if (!roster || !screenVisible(screens, "PostScreen")) return nullptr;
  nlohmann::json cards = nlohmann::json::array();
  for (const auto& ref : roster->roles) {
    const eng::Object* card = ref.get();
    const RoleData* data = card ? card->get<RoleData>() : nullptr;
    // An entry without an object or without RoleData is left out, so a card's position can be
    // lower than its position in roles. If roles[1] is empty, the second card is roles[2].
    if (!data) continue;
    // The stars as drawn, not as the level says they should be: a star left showing an
    // earlier look is what a player would see.
    nlohmann::json looks = nlohmann::json::array();
    // A star whose tier is negative counts as unlit. Drawn tiers of 1, 1, 0, -1 give 3 stars and
    // tier 1; with no star lit, the tier stays -1.
    int lit = 0, tier = -1;
    for (int i = 0; i < static_cast<int>(data->M_Lv.size()); ++i) {
      const int shown = data->starTier(i);
      looks.push_back(shown);
      if (shown >= 0) ++lit;
      tier = std::max(tier, shown);
    }
    cards.push_back({{"unlocked", data->unlocked()},
                     {"level", data->lv},
                     {"dispatched", data->dispatched()},
                     {"stars", lit},
                     {"tier", tier},
                     {"looks", looks}});
  }
  return {{"cards", cards}};
}

// The weapon lottery while it shows: each reel's prize and whether it has landed, and
// which buttons show.
nlohmann::json lotteryState(eng::World& world) {
  const LotteryManager* l = world.findComponent<LotteryManager>();
  if (!l || !l->object().activeInHierarchy()) return nullptr;
  nlohmann::json reels = nlohmann::json::array();
  nlohmann::json buttons = nlohmann::json::array();
  for (int i = 0; i < LotteryManager::kReels; ++i) {
    // A negative index means the reel has no prize to show. Its prize, name and price are then
    // null, while landed is still reported.
    const int n = l->prizeOf(i);
    // The two arms make a temporary optional, which the const reference keeps alive until the end
    // of this pass.
    const auto& row = n >= 0 ? l->propsconfiguration[static_cast<std::size_t>(n)]
                             : std::optional<Propsconfiguration>();
    nlohmann::json reel;
    reel["prize"] = row ? nlohmann::json(Propsconfiguration::NameOf(row->PropName)) : nullptr;
    reel["name"] = row ? nlohmann::json(Propsconfiguration::DisplayName(row->PropName)) : nullptr;
    reel["price"] = row ? nlohmann::json(row->PropPrice) : nullptr;
    reel["landed"] = l->landed(i);
    reels.push_back(reel);
    // Button i is the one at the same index as reel i, so the two arrays in the dump are read side
    // by side.
    const eng::Button* b = l->btn_Unlock[static_cast<std::size_t>(i)].get();
    buttons.push_back(b && b->object().activeInHierarchy());
  }
  const eng::Button* skip = l->Btn_LotterySkip.get();
  return {
      {"reels", reels}, {"buttons", buttons}, {"skip", skip && skip->object().activeInHierarchy()}};
}

// Coins and gems promised by coin flights still in the air, not yet in the wallet.
nlohmann::json flightsState(eng::World& world) {
  // The sums run over every ParticleControl found: two flights holding 30 and 20 coins give 50.
  // With none in the air both are 0, so this key is never null.
  long long coins = 0, gems = 0;
  for (const ParticleControl* f : world.findComponents<ParticleControl>()) {
    coins += f->pendingCoins();
    gems += f->pendingGems();
  }
  return {{"coins", coins}, {"gems", gems}};
}

// The chest screen while it shows: the chest's skin and animation, the heaps' amounts
// and which of its buttons show.
nlohmann::json chestState(eng::World& world) {
  const CompateControl* c = world.findComponent<CompateControl>();
  // Showing is judged by the canvas group's alpha, not by whether the object is active, so an
  // active chest screen at alpha 0 gives null.
  const eng::CanvasGroup* group = c ? c->object().get<eng::CanvasGroup>() : nullptr;
  if (!group || group->alpha <= 0.0f) return nullptr;
  const eng::SkeletonGraphic* box = c->Box.get();
  auto shown = [](const eng::Button* b) { return b && b->object().activeInHierarchy(); };
  return {
      {"skin", box ? std::string(box->skinName()) : std::string()},
      {"animation", box ? std::string(box->animationName()) : std::string()},
      {"heaps", c->Heaps()},
      {"Open", shown(c->Open.get())},
      {"VideoOpen", shown(c->VideoOpen.get())},
      {"NoThanke", shown(c->NoThanke.get())},
  };
}

}  // namespace

// An indent of -1 keeps the JSON on one line, and non-ASCII text is written as it is. The replace
// handler puts a substitute character where a string is not valid UTF-8; the default handler would
// throw and the dump would be lost. The flush pushes the line out before the run goes on to end.
void printExitDump(GameApp& app, std::ostream& out) {
  app.activate();
  out << dumpState(app).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  out.flush();
}

// nlohmann::json keeps its keys sorted, so the order of these assignments does not show in the
// output. It matters only where a line reads a key set earlier.
nlohmann::json dumpState(GameApp& app) {
  eng::World& world = app.world();
  nlohmann::json d;
  // Time is kept to the millisecond: one frame of 1/60 s reads 0.017 and a hundred frames read
  // 1.667.
  d["time"] = std::round(world.time().time * 1000.0) / 1000.0;
  d["GStat"] = UImanager::StatName(UImanager::GStat());
  d["prefs"] = prefs();
  d["screens"] = visibleScreens(world);
  const MapCreatManager* maps = world.findComponent<MapCreatManager>();
  const std::string stage = maps ? maps->LoadedStage() : std::string();
  d["stage"] = stage.empty() ? nlohmann::json(nullptr) : nlohmann::json(stage);
  d["levels"] = levelRecords(maps);
  d["chapter"] = GameSaveData::Secen();
  d["stageIndex"] = GameSaveData::Level();

  eng::Popup* popup = world.findComponent<eng::Popup>();
  d["popup"] = popup && popup->isOpen() ? nlohmann::json(popup->text()) : nlohmann::json(nullptr);
  eng::Toast* toast = world.findComponent<eng::Toast>();
  d["toasts"] = toast ? nlohmann::json(toast->visibleTexts()) : nlohmann::json::array();
  d["ads"] = adsState(world);
  // The audio system is used without a null test, so the world must hold one. The hash leaves this
  // key out.
  d["sounds_playing"] = world.system<eng::AudioSystem>().backend().audibleClipNames();
  // dumpPlay, like dumpGuide further down, is handed d itself instead of returning a piece, so
  // both calls have to stay above the hash.
  dumpPlay(world, d);
  const CutsceneControl* wipe = world.findComponent<CutsceneControl>();
  d["wipe"] = wipe ? nlohmann::json(wipe->Phase()) : nlohmann::json(nullptr);
  d["hud"] = hudState(world);
  d["board"] = boardState(world, d["screens"]);
  d["roster"] = rosterState(world, d["screens"]);
  const AdWidgets* widgets = world.findComponent<AdWidgets>();
  d["widgets"] = widgets ? nlohmann::json(widgets->Visible()) : nlohmann::json::array();
  const CameraControl* rig = world.findComponent<CameraControl>();
  d["cameraShake"] = rig && rig->Shaking();
  d["flights"] = flightsState(world);
  d["chest"] = chestState(world);
  d["lottery"] = lotteryState(world);
  const PauseControl* pause = world.findComponent<PauseControl>();
  d["pause"] = pause && pause->Showing();
  const CameraControl* camera = world.findComponent<CameraControl>();
  d["camera"] = camera ? nlohmann::json(camera->Framing()) : nlohmann::json(nullptr);
  dumpGuide(world, d);
  d["log"] = eng::Log::recent(kLogLines);
  // A key that is not yet in d would be digested as "absent", so anything the hash covers must be
  // set above this line. The call also settles the world's deferred poses before it digests the
  // objects.
  d["hash"] = combinedDigest(stateDigests(app, d));
  return d;
}
