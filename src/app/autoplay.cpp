#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "app/game_app.h"
#include "app/state_dump.h"
#include "app/walk_to.h"
#include "engine/assets/stage_root.h"
#include "engine/audio/audio_backend.h"
#include "engine/core/utf8.h"
#include "engine/core/world.h"
#include "engine/input/virtual_joystick.h"
#include "engine/nav/nav_mesh.h"
#include "engine/store/pref_store.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/clickable.h"
#include "engine/vision/line_of_sight.h"
#include "engine/vision/perception.h"
#include "engine/vision/vision_registry.h"
#include "game/economy/lottery_manager.h"
#include "game/economy/propsconfiguration.h"
#include "game/levels/level_scene_names.h"
#include "game/levels/map_creat_manager.h"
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

// The nearest object of `objects` to `from` that `wanted` accepts (the first of equals),
// or null. `wanted` may plan a path: it is asked only of one nearer than the best so far.
template <class T, class Pred>
T* nearest(const std::vector<T*>& objects, const glm::vec3& from, Pred wanted) {
  T* best = nullptr;
  float bestDistance = 1e30f;
  for (T* o : objects) {
    const float d = flatDistance(o->transform().position(), from);
    if (d >= bestDistance || !wanted(*o)) continue;
    bestDistance = d;
    best = o;
  }
  return best;
}

bool isOtherWeapon(Propsconfiguration::Name n) {
  using N = Propsconfiguration::Name;
  return n == N::Darts || n == N::FlyingKnives || n == N::PinNeedles || n == N::Crossbows;
}

bool screenShows(eng::World& world, const char* name) {
  eng::Object* screen = world.findObject(name);
  const eng::CanvasGroup* group = screen ? screen->get<eng::CanvasGroup>() : nullptr;
  return group && group->alpha > 0.0f;
}

}  // namespace

void AutoplayBot::act() {
  eng::World& world = app_.world();
  if (stuck_) return;
  if (totalStages_ < 0) {
    totalStages_ = 0;
    if (auto list = LevelSceneNamesAsset::Load()) {
      for (const LevelSceneItem& item : list->LevelItems)
        totalStages_ += static_cast<int>(item.Scenes.size());
    }
  }
  // A stage is finished each time the game moves on to another one (the last stage of
  // the last chapter leads back to the first).
  // Read again only after this store took a write: two reads a frame were most of the
  // run's system calls (the store asks the database each time).
  const eng::PrefStore* store = GameSaveData::Store();
  const std::uint64_t revision = store ? store->revision() : 0;
  if (!stageRead_ || store != stageStore_ || revision != stageRevision_) {
    stage_ = {GameSaveData::Secen(), GameSaveData::Level()};
    stageRead_ = store != nullptr;
    stageStore_ = store;
    stageRevision_ = revision;
  }
  const std::pair<int, int> here = stage_;
  if (here != lastStage_) {
    lastStage_ = here;
    ++stagesFinished_;
  }

  PlayerControl* player = world.findComponent<PlayerControl>();
  if (player && player->dead && !wasDead_) ++deaths_;
  wasDead_ = player && player->dead;

  eng::Object* stickObject = world.findObject(object_names::kOperating);
  eng::VirtualJoystick* stick = stickObject ? stickObject->get<eng::VirtualJoystick>() : nullptr;
  // An interstitial covers every screen until it is closed, as a player closes it. Asked
  // of the active objects first: the search for a clickable one writes out why it
  // failed, which for a screen that is not there was a share of every frame.
  if (eng::Object* close = world.findObject("AdInterClose")
                               ? eng::findClickable(world, "AdInterClose").valueOr(nullptr)
                               : nullptr) {
    if (eng::clickIfClickable(*close)) return;
  }
  using GS = UImanager::GameStat;
  switch (UImanager::GStat()) {
    case GS::OnMenu: {
      if (totalStages_ > 0 && stagesFinished_ >= totalStages_) {
        result_ = "won";
        stuck_ = true;
        return;
      }
      // Like a person, it looks at the menu for a moment, and only once the stage is there.
      if (menuSince_ < 0) menuSince_ = world.time().time;
      if (world.time().time - menuSince_ < 0.5 || !world.findComponent<eng::StageRoot>()) return;
      if (eng::Object* start =
              eng::findClickable(world, object_names::kBtnStart).valueOr(nullptr)) {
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
      result_ = "died";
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
      if (eng::Object* close = eng::findClickable(world, "AdInterClose").valueOr(nullptr)) {
        if (eng::clickIfClickable(*close)) return;
      }
      if (eng::Object* button = eng::findClickable(world, next).valueOr(nullptr)) {
        if (eng::clickIfClickable(*button)) menuSince_ = -1;
      }
      return;
    }
    default:
      if (stick) stick->release();
      return;
  }
  if (!player || !stick) return;
  play(world, *player, *stick);
}

// Every watcher whose cone the player can see on screen: live guards and the boss.
std::vector<AutoplayBot::Watcher> AutoplayBot::watchers(eng::World& world) const {
  std::vector<Watcher> out;
  const auto add = [&](const eng::Object& o, const eng::Perception* p) {
    if (!p) return;
    const glm::vec3 f = o.transform().forward();
    glm::vec2 facing(f.x, f.z);
    if (glm::length(facing) < 1e-4f) return;
    out.push_back(
        {o.transform().position(), glm::normalize(facing), p->range(), 0.5f * p->coneAngle()});
  };
  for (EnemyControl* g : world.findComponents<EnemyControl>()) {
    if (!g->isDeath && g->object().activeInHierarchy())
      add(g->object(), g->object().get<eng::Perception>());
  }
  if (BossControl* b = world.findComponent<BossControl>();
      b && !b->isDeath && b->object().activeInHierarchy()) {
    add(b->object(), b->object().get<eng::Perception>());
  }
  return out;
}

// Whether a watcher could see the player standing at `p`, with a margin: near its cone
// and its range, and no wall between.
bool AutoplayBot::watched(eng::World& world, const std::vector<Watcher>& ws,
                          const glm::vec3& p) const {
  const eng::LineOfSight& sight = world.system<eng::VisionRegistry>().lineOfSight();
  for (const Watcher& w : ws) {
    const glm::vec2 d(p.x - w.position.x, p.z - w.position.z);
    const float distance = glm::length(d);
    if (distance < 0.95f) return true;  // touching: seen from any side
    if (distance > w.range + 1.2f) continue;
    const float angle =
        glm::degrees(std::acos(std::clamp(glm::dot(d / distance, w.facing), -1.0f, 1.0f)));
    if (angle > w.halfAngle + 18.0f) continue;
    const glm::vec3 eye = w.position + glm::vec3(0, 1, 0);
    if (sight.blocked(eye, p + glm::vec3(0, 1, 0))) continue;
    return true;
  }
  return false;
}

void AutoplayBot::play(eng::World& world, PlayerControl& player, eng::VirtualJoystick& stick) {
  const glm::vec3 at = player.transform().position();
  const double now = world.time().time;

  // Goals in the order a careful player takes them.
  eng::Object* goal = nullptr;
  // Only what it can walk to now: a guard behind a closed door waits until it is open.
  eng::StageRoot* stage = world.findComponent<eng::StageRoot>();
  const auto reachable = [&](const glm::vec3& to) {
    if (!stage || !stage->navMesh().built()) return true;
    return stage->navMesh().reaches(at, to);
  };
  BossControl* boss = world.findComponent<BossControl>();
  if (boss && (boss->isDeath || !boss->object().activeInHierarchy())) boss = nullptr;
  if (EnemyControl* g =
          nearest(world.findComponents<EnemyControl>(), at, [&](const EnemyControl& e) {
            return !e.isDeath && e.object().activeInHierarchy() &&
                   reachable(e.transform().position());
          })) {
    goal = &g->object();
  } else if (boss && reachable(boss->transform().position())) {
    goal = &boss->object();
  } else if (eng::Object* k =
                 player.iskey ? nullptr
                              : nearest(world.findWithTag("Key"), at, [&](const eng::Object& o) {
                                  return o.activeInHierarchy() &&
                                         reachable(o.transform().position());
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
  } else if (boss) {
    goal = &boss->object();
  } else {
    goal = world.findObject(object_names::kExitLift);
  }
  if (!goal) {
    stick.release();
    return;
  }
  if (goal_ != goal->name()) holdSince_ = -1;
  goal_ = goal->name();
  const glm::vec3 to = goal->transform().position();
  EnemyControl* guard = goal->get<EnemyControl>();
  const bool isBoss = goal->get<BossControl>() != nullptr;
  std::vector<Watcher> ws = watchers(world);

  // Within reach of a guard (or a boss that stands still), it turns to it: the player
  // strikes by himself. A guard that already gives chase is met head on.
  const float reach = 2.4f;
  if ((guard || isBoss) && (flatDistance(at, to) < reach || (guard && guard->chasing()))) {
    if (isBoss && boss->isMove) {
      stick.release();
      return;
    }
    if (flatDistance(at, to) < reach) {
      const glm::vec2 face = glm::normalize(glm::vec2(to.x - at.x, to.z - at.z) + glm::vec2(1e-6f));
      stick.setAxes(face.x * 0.2f, face.y * 0.2f, eng::VirtualJoystick::Source::Script);
    } else {
      const glm::vec2 dir = steerHeading(world, at, to);
      stick.setAxes(dir.x, dir.y, eng::VirtualJoystick::Source::Script);
    }
    return;
  }

  // Where to walk: behind a guard or the boss, out of its cone; onto anything else.
  glm::vec3 target = to;
  if (guard || isBoss) {
    glm::vec2 back;
    if (isBoss) {
      // The boss sweeps about one heading; its back is the side the sweep never faces.
      const float yaw = glm::radians(0.5f * (boss->RotaPos[0].y + boss->RotaPos[1].y));
      back = -glm::vec2(std::sin(yaw), std::cos(yaw));
    } else {
      const glm::vec3 f = goal->transform().forward();
      back = -glm::normalize(glm::vec2(f.x, f.z) + glm::vec2(1e-6f));
    }
    const float offset = isBoss ? 2.0f : 1.8f;
    // The first point behind it that can be walked to, swinging round the back.
    static constexpr float kTurns[] = {0, 30, -30, 60, -60, 90, -90};
    for (float turn : kTurns) {
      const float r = glm::radians(turn);
      const glm::vec2 b(back.x * std::cos(r) - back.y * std::sin(r),
                        back.x * std::sin(r) + back.y * std::cos(r));
      const glm::vec3 p = to + glm::vec3(b.x, 0, b.y) * offset;
      if (reachable(p)) {
        target = p;
        break;
      }
    }
    // Close to the point behind it, it closes in.
    if (flatDistance(at, target) < 0.6f) target = to;
  }

  glm::vec2 dir = steerHeading(world, at, target);
  const glm::vec3 ahead = at + glm::vec3(dir.x, 0, dir.y) * 0.7f;
  const bool seenNow = watched(world, ws, at);
  if (!seenNow && watched(world, ws, ahead)) {
    // The next steps lead into a cone: wait for the patrol (or the sweep) to turn,
    // however long it takes up to a point, then go anyway.
    if (holdSince_ < 0) holdSince_ = now;
    if (now - holdSince_ < 12.0) {
      stick.release();
      return;
    }
  } else if (seenNow) {
    // Inside a cone: step out the shortest way that is not watched.
    glm::vec2 best(0);
    float bestScore = -2.0f;
    for (int i = 0; i < 16; ++i) {
      const float a = glm::radians(22.5f * static_cast<float>(i));
      const glm::vec2 c(std::sin(a), std::cos(a));
      const glm::vec3 p = at + glm::vec3(c.x, 0, c.y) * 1.0f;
      if (!reachable(p) || watched(world, ws, p)) continue;
      const float score = glm::dot(c, dir);
      if (score > bestScore) {
        bestScore = score;
        best = c;
      }
    }
    if (bestScore > -2.0f) dir = best;
  } else {
    holdSince_ = -1;
  }
  stick.setAxes(dir.x, dir.y, eng::VirtualJoystick::Source::Script);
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
  // A bought weapon stays in hand until the chapter ends, and the boss takes only the
  // dagger: with a boss stage still ahead in this chapter, no other weapon is bought.
  bool bossAhead = false;
  if (MapCreatManager* maps = world.findComponent<MapCreatManager>()) {
    for (std::size_t k = static_cast<std::size_t>(std::max(0, GameSaveData::Level()));
         k < maps->levels.size(); ++k) {
      bossAhead = bossAhead || maps->levels[k].type == LevelType::Boss;
    }
  }
  int cheapest = -1;
  int price = 0;
  std::string prize;
  for (int i = 0; i < LotteryManager::kReels; ++i) {
    const eng::Button* b = l->btn_Unlock[static_cast<std::size_t>(i)].get();
    if (!b || !b->object().activeInHierarchy()) return;  // the draw is still showing its buttons
    const int n = l->prizeOf(i);
    if (n < 0) continue;
    const Propsconfiguration& row = *l->propsconfiguration[static_cast<std::size_t>(n)];
    if (bossAhead && isOtherWeapon(row.PropName)) continue;
    const int p = row.PropPrice;
    if (p <= GameSaveData::GameCoin() && (cheapest < 0 || p < price)) {
      cheapest = i;
      price = p;
      prize = Propsconfiguration::NameOf(row.PropName);
    }
  }
  const std::string name =
      cheapest >= 0 ? "Unlock_" + std::to_string(cheapest) : std::string("Btn_LotterySkip");
  if (eng::Object* button = eng::findClickable(world, name).valueOr(nullptr)) {
    if (eng::clickIfClickable(*button)) {
      goal_ = name;
      menuSince_ = -1;
      if (cheapest >= 0) bought_.push_back({{"prize", prize}, {"chapter", GameSaveData::Secen()}});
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
      {"stages", totalStages_},
      {"bought", bought_},
      {"result", result_},
      // The state digest a script's dump would report now, so a bot's run can be compared
      // across builds (the browser's and the native one) by one line.
      {"hash", dumpState(app_)["hash"]},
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
    if (bot.stuck()) break;
    app.frame(GameApp::kHeadlessFrame);
    if (const std::string refused = app.contentRefusal(); !refused.empty()) {
      err << "quietus: content was refused; the run stops: " << eng::validUtf8(refused) << "\n";
      return 1;
    }
    // A progress line every 30 s of game time, so a long run shows it is alive.
    if (f > 0 && f % 1800 == 0)
      err << "autoplay: "
          << bot.summary().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  }
  out << bot.summary().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  if (options.dumpAtExit) printExitDump(app, out);
  return 0;
}
