#include "app/autoplay.h"

#include <ostream>

#include "app/game_app.h"
#include "app/walk_to.h"
#include "engine/assets/stage_root.h"
#include "engine/audio/audio_backend.h"
#include "engine/core/world.h"
#include "engine/input/virtual_joystick.h"
#include "engine/nav/nav_mesh.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/clickable.h"
#include "game/economy/lottery_manager.h"
#include "game/levels/stage_objects.h"
#include "game/opponents/boss_control.h"
#include "game/opponents/enemy_control.h"
#include "game/player/player_control.h"
#include "game/services/game_save_data.h"
#include "game/services/object_names.h"
#include "game/services/ui_manager.h"

namespace {

float flatDistance(const glm::vec3& a, const glm::vec3& b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// The nearest object of `objects` to `from` that `wanted` accepts, or null.
template <class T, class Pred>
T* nearest(const std::vector<T*>& objects, const glm::vec3& from, Pred wanted) {
  T* best = nullptr;
  float bestDistance = 1e30f;
  for (T* o : objects) {
    if (!wanted(*o)) continue;
    const float d = flatDistance(o->transform().position(), from);
    if (d < bestDistance) {
      bestDistance = d;
      best = o;
    }
  }
  return best;
}

bool screenShows(eng::World& world, const char* name) {
  eng::Object* screen = world.findObject(name);
  const eng::CanvasGroup* group = screen ? screen->get<eng::CanvasGroup>() : nullptr;
  return group && group->alpha > 0.0f;
}

}  // namespace

void AutoplayBot::act() {
  eng::World& world = app_.world();
  const int level = GameSaveData::Level();
  const int chapter = GameSaveData::Secen();
  // Each stage reached after the first is one finished.
  visited_.insert({chapter, level});
  stagesFinished_ = static_cast<int>(visited_.size()) - 1;

  PlayerControl* player = world.findComponent<PlayerControl>();
  if (player && player->dead && !wasDead_) ++deaths_;
  wasDead_ = player && player->dead;

  eng::Object* stickObject = world.findObject(object_names::kOperating);
  eng::VirtualJoystick* stick = stickObject ? stickObject->get<eng::VirtualJoystick>() : nullptr;
  // An interstitial covers every screen until it is closed, as a player closes it.
  if (eng::Object* close = eng::findClickable(world, "AdInterClose")) {
    if (eng::clickIfClickable(*close)) return;
  }
  using GS = UImanager::GameStat;
  switch (UImanager::GStat()) {
    case GS::OnMenu: {
      // Like a person, it looks at the menu for a moment, and only once the stage is there.
      if (menuSince_ < 0) menuSince_ = world.time().time;
      if (world.time().time - menuSince_ < 0.5 || !world.findComponent<eng::StageRoot>()) return;
      if (eng::Object* start = eng::findClickable(world, object_names::kBtnStart)) {
        if (eng::clickIfClickable(*start)) menuSince_ = -1;
      }
      return;
    }
    case GS::OnGame:
      break;
    case GS::OnLucky:
      if (stick) stick->release();
      lottery(world);
      return;
    case GS::OnFail:
      // A death ends the bot's run: what to do about it is the player's choice.
      stuck_ = true;
      if (stick) stick->release();
      return;
    case GS::OnCompate:
    case GS::OnTask: {
      // The chest after a chapter: the bot opens the free chest, declines the video
      // chest once it is offered, and the bounty board leads back to the menu.
      // (The exit lift also sets OnCompate, but keeps the game screen while it works.)
      if (stick) stick->release();
      const char* next = nullptr;
      if (screenShows(world, object_names::kCompateScreen)) {
        next = eng::findClickable(world, "Open")       ? "Open"
               : eng::findClickable(world, "NoThanke") ? "NoThanke"
                                                       : nullptr;
      } else if (screenShows(world, object_names::kTaskScreen)) {
        next = "TaskScreen/Btn_Start";
      }
      if (!next) return;
      if (menuSince_ < 0) menuSince_ = world.time().time;
      if (world.time().time - menuSince_ < 0.5) return;
      // The board shows an interstitial; the bot closes it as a player would.
      if (eng::Object* close = eng::findClickable(world, "AdInterClose")) {
        if (eng::clickIfClickable(*close)) return;
      }
      if (eng::Object* button = eng::findClickable(world, next)) {
        if (eng::clickIfClickable(*button)) menuSince_ = -1;
      }
      return;
    }
    default:
      if (stick) stick->release();
      return;
  }
  if (!player || !stick) return;
  const glm::vec3 at = player->transform().position();

  // Goals in the order a careful player takes them.
  eng::Object* goal = nullptr;
  // Only guards it can walk to now: one behind a closed door waits until it is open.
  eng::StageRoot* stage = world.findComponent<eng::StageRoot>();
  const auto reachable = [&](const glm::vec3& to) {
    if (!stage || !stage->navMesh().built()) return true;
    const eng::NavPath path = stage->navMesh().findPath(at, to);
    return path.ok() && !path.partial;
  };
  if (EnemyControl* g =
          nearest(world.findComponents<EnemyControl>(), at, [&](const EnemyControl& e) {
            return !e.isDeath && reachable(e.transform().position());
          })) {
    goal = &g->object();
  } else if (BossControl* b = world.findComponent<BossControl>(); b && !b->isDeath) {
    goal = &b->object();
  } else if (eng::Object* k =
                 player->iskey ? nullptr
                               : nearest(world.findWithTag("Key"), at, [&](const eng::Object& o) {
                                   return reachable(o.transform().position());
                                 })) {
    goal = k;
  } else if (SwitchControl* s =
                 nearest(world.findComponents<SwitchControl>(), at, [&](const SwitchControl& w) {
                   return !w.pressed() && reachable(w.transform().position());
                 })) {
    goal = &s->object();
  } else if (doorKeyControl* d = nearest(world.findComponents<doorKeyControl>(), at,
                                         [](const doorKeyControl& k) { return !k.opened(); })) {
    goal = &d->object();
  } else {
    goal = world.findObject(object_names::kExitLift);
  }
  if (!goal) {
    stick->release();
    return;
  }
  goal_ = goal->name();
  const glm::vec3 to = goal->transform().position();
  // Guards are struck from a little way off; everything else is walked onto.
  const bool isGuard = goal->get<EnemyControl>() || goal->get<BossControl>();
  if (isGuard && flatDistance(at, to) < 2.0f) {
    const glm::vec2 face = glm::normalize(glm::vec2(to.x - at.x, to.z - at.z) + glm::vec2(1e-6f));
    stick->setAxes(face.x * 0.2f, face.y * 0.2f, eng::VirtualJoystick::Source::Script);
    return;
  }
  const glm::vec2 dir = steerHeading(world, at, to);
  stick->setAxes(dir.x, dir.y, eng::VirtualJoystick::Source::Script);
}

// Once every reel has landed and it has looked for a moment, buys the cheapest prize the
// coins pay for, or leaves through the skip button when none is affordable.
void AutoplayBot::lottery(eng::World& world) {
  LotteryManager* l = world.findComponent<LotteryManager>();
  if (!l || !l->object().activeInHierarchy()) return;
  for (int i = 0; i < LotteryManager::kReels; ++i) {
    if (!l->landed(i)) {
      menuSince_ = -1;
      return;
    }
  }
  if (menuSince_ < 0) menuSince_ = world.time().time;
  if (world.time().time - menuSince_ < 0.5) return;
  int cheapest = -1;
  int price = 0;
  for (int i = 0; i < LotteryManager::kReels; ++i) {
    const eng::Button* b = l->btn_Unlock[static_cast<std::size_t>(i)].get();
    if (!b || !b->object().activeInHierarchy()) return;  // the draw is still showing its buttons
    const int n = l->prizeOf(i);
    if (n < 0) continue;
    const int p = l->propsconfiguration[static_cast<std::size_t>(n)]->PropPrice;
    if (p <= GameSaveData::GameCoin() && (cheapest < 0 || p < price)) {
      cheapest = i;
      price = p;
    }
  }
  const std::string name =
      cheapest >= 0 ? "Unlock_" + std::to_string(cheapest) : std::string("Btn_LotterySkip");
  if (eng::Object* button = eng::findClickable(world, name)) {
    if (eng::clickIfClickable(*button)) {
      goal_ = name;
      menuSince_ = -1;
    }
  }
}

nlohmann::json AutoplayBot::summary() const {
  eng::World& world = app_.world();
  int killed = 0;
  for (EnemyControl* e : world.findComponents<EnemyControl>()) killed += e->isDeath ? 1 : 0;
  return {
      {"time", std::round(world.time().time * 100.0) / 100.0},
      {"GStat", UImanager::StatName(UImanager::GStat())},
      {"chapter", GameSaveData::Secen()},
      {"stageIndex", GameSaveData::Level()},
      {"stagesFinished", stagesFinished_},
      {"guardsDownOnThisStage", killed},
      {"deaths", deaths_},
      {"goal", goal_},
      {"coin", GameSaveData::GameCoin()},
  };
}

int runAutoplay(const AppOptions& options, std::ostream& out, std::ostream& err) {
  GameApp app;
  if (!app.openHeadless(options, err)) return 1;
  app.start();
  AutoplayBot bot(app);
  const int frames = static_cast<int>(options.demoSeconds / GameApp::kHeadlessFrame);
  int f = 0;
  for (; f < frames && !bot.stuck(); ++f) {
    bot.act();
    app.frame(GameApp::kHeadlessFrame);
    // A progress line every 30 s of game time, so a long run shows it is alive.
    if (f > 0 && f % 1800 == 0)
      err << "autoplay: "
          << bot.summary().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  }
  out << bot.summary().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  return 0;
}
