/*
 * Declares which objects a stage may place and decides whether the stage they form can be played.
 * RegisterStageKinds gives each kind a field check and a count range, then adds three rules over
 * the whole stage. Field checks see one object at a time and report through the reader; the rules
 * compare objects with one another or search the navigation mesh, and report under the object's
 * path. The rules read required fields such as "id" without testing for them, so they rely on the
 * field checks.
 */
#include "game/levels/stage_kinds.h"

#include <map>
#include <string>

#include "engine/assets/stage_json.h"
#include "engine/assets/stage_kinds.h"
#include "engine/nav/nav_mesh.h"
#include "game/economy/coin_fvx.h"
#include "game/levels/level_stat.h"
#include "game/services/game_layers.h"
#include "game/services/object_names.h"
#include "game/services/scene_names.h"

namespace {

constexpr std::size_t kMaxIdLength = 32;
constexpr int kMaxPathPoints = 32;

// Plain character ranges keep the answer independent of the locale: "gate_2" passes, while "",
// "gate-2" and a name of 33 characters fail.
bool isIdentifier(const std::string& s) {
  if (s.empty() || s.size() > kMaxIdLength) return false;
  for (char c : s) {
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

void requireIdentifier(eng::JsonReader& f, const char* key) {
  const std::string v = f.requireString(key);
  // Only a real string is tested for its form. A missing key or a number is requireString's to
  // report, so one mistake does not draw two messages.
  if (f.has(key) && f.value().at(key).is_string() && !isIdentifier(v)) {
    f.failField(key, "\"" + v + "\" is not a name of 1 to 32 letters, digits or '_'");
  }
}

// A list of [x, y, z] points; at least `minPoints` of them.
void points(eng::JsonReader& f, const char* key, bool required, int minPoints) {
  const auto read = [](eng::JsonReader& p) {
    eng::stage_json::asVec3(p, -eng::stage_json::kMaxCoordinate, eng::stage_json::kMaxCoordinate);
  };
  const std::size_t n = required ? f.array(key, read) : f.optionalArray(key, read);
  // An absent list ends here: if it was optional that is allowed, and if it was required the array
  // call has dealt with it. The minimum therefore applies only to a list that is present, so an
  // empty "patrol" fails although leaving it out is fine.
  if (!f.has(key)) return;
  if (static_cast<int>(n) < minPoints) {
    f.failField(key, "needs at least " + std::to_string(minPoints) + " point" +
                         (minPoints == 1 ? "" : "s"));
  } else if (static_cast<int>(n) > kMaxPathPoints) {
    f.failField(key, "holds more than " + std::to_string(kMaxPathPoints) + " points");
  }
}

// The at calls throw on a short entry, so this is only for points that the field check has already
// read as three numbers.
glm::vec3 pointAt(const nlohmann::json& p) {
  return {p.at(0).get<float>(), p.at(1).get<float>(), p.at(2).get<float>()};
}

void noFields(eng::JsonReader& f) { f.rejectUnknownFields(); }

// Whole-stage rule: the ids that keys and switches name exist, and are unique.
void idsMatch(const eng::StageRuleContext& c) {
  const std::pair<const char*, const char*> pairs[] = {{"Key", "Door"}, {"Switch", "Barrier"}};
  for (const auto& [opener, target] : pairs) {
    // A fresh map for each pair keeps the ids of doors and barriers apart: a Door and a Barrier
    // may both be "a", two Doors may not. The later duplicate is the one reported.
    std::map<std::string, int> ids;
    for (const eng::StageObject* o : c.stage.objectsOf(target)) {
      const std::string id = o->fields.at("id").get<std::string>();
      if (!ids.emplace(id, o->index).second) {
        c.fail(eng::StageDescription::objectPath(o->index) + "/fields/id",
               std::string("another ") + target + " already has the id \"" + id + "\"");
      }
    }
    // Several keys may open one door, and a door that no key names is accepted; only an opener
    // without a target fails.
    for (const eng::StageObject* o : c.stage.objectsOf(opener)) {
      const std::string id = o->fields.at("opens").get<std::string>();
      if (!ids.count(id)) {
        c.fail(eng::StageDescription::objectPath(o->index) + "/fields/opens",
               std::string("no ") + target + " has the id \"" + id + "\"");
      }
    }
  }
}

// Whole-stage rule: what the stage's name and type need.
void typeNeeds(const eng::StageRuleContext& c) {
  if (IsBuiltInSceneName(c.stage.name)) {
    c.fail("", "\"" + c.stage.name + "\" is the name of a built-in scene; a stage cannot take it");
  }
  // The type is read from the name, not from a field: "12B" gives "B" and so Boss, "12" gives "2"
  // and so Normal. A boss stage has to pass both tests below, since it is not a store stage either
  // and needs its exit lift too.
  const LevelType type = LevelTypeOfLetter(LevelLetterOf(c.stage.name));
  if (type != LevelType::Store && c.stage.objectsOf(object_names::kExitLift).empty()) {
    c.fail("/objects", "a stage that is not a store stage needs an \"ExitLift\"");
  }
  if (type == LevelType::Boss && c.stage.objectsOf("Boss").empty()) {
    c.fail("/objects", "a boss stage (name ending in B) needs a \"Boss\"");
  }
}

// Whole-stage rule: with every door and barrier open, the exit, every pickup and every
// patrol point can be walked to. A stage that fails this cannot be finished or would
// send its guards into walls.
void reachable(const eng::StageRuleContext& c) {
  // Obstacle ids start at 1, so the loop includes kMaxObstacles. Doors and barriers are closed
  // obstacles; left closed, they would make everything behind them look unreachable.
  for (int id = 1; id <= eng::NavMesh::kMaxObstacles; ++id) c.nav.setObstacleOpen(id, true);
  const auto spawns = c.stage.objectsOf("SpawnPoint");
  if (spawns.size() != 1) return;  // the count check reported it
  const eng::StageObject& spawn = *spawns.front();
  const std::string spawnPath = eng::StageDescription::objectPath(spawn.index);
  // Stops after one message, because with no valid start every search below would fail as well and
  // bury the real cause.
  if (!c.nav.nearestPoint(spawn.position).found) {
    c.fail(spawnPath + "/position", "the spawn point does not stand on the walkable floor");
    return;
  }
  const auto reach = [&](const glm::vec3& from, const glm::vec3& to, const std::string& path,
                         const std::string& what) {
    const eng::NavPath p = c.nav.findPath(from, to);
    // A search can succeed with a path that ends short of its goal, so a partial path counts as
    // unreachable too.
    if (!p.ok() || p.partial) c.fail(path, what);
  };
  for (const char* kind : {object_names::kExitLift, "Key", "Switch", "RisingPlatform", "Coin",
                           "BurstCoin", "CoinBox", "Guard", "Boss"}) {
    for (const eng::StageObject* o : c.stage.objectsOf(kind)) {
      reach(spawn.position, o->position, eng::StageDescription::objectPath(o->index) + "/position",
            std::string("this ") + kind +
                " cannot be reached from the spawn point, even with every "
                "door and barrier open");
    }
  }
  // Route points are searched from the guard's or boss's own position, not from the spawn point or
  // the previous point. A bad third patrol point is reported at "/fields/patrol/2".
  const std::pair<const char*, const char*> routes[] = {{"Guard", "patrol"}, {"Boss", "waypoints"}};
  for (const auto& [kind, key] : routes) {
    for (const eng::StageObject* o : c.stage.objectsOf(kind)) {
      // A guard may have no patrol, and at would throw on the missing key.
      if (!o->fields.contains(key)) continue;
      const auto& list = o->fields.at(key);
      for (std::size_t i = 0; i < list.size(); ++i) {
        reach(o->position, pointAt(list[i]),
              eng::StageDescription::objectPath(o->index) + "/fields/" + key + "/" +
                  std::to_string(i),
              std::string("this point cannot be walked to from the ") + kind + "'s position");
      }
    }
  }
}

}  // namespace

void RegisterStageKinds(eng::StageKinds& kinds) {
  // In each entry below, the two numbers are the fewest and most objects of that kind in a stage,
  // and the flag marks a closed obstacle on the mesh. No behaviour is set here;
  // AttachStageBehaviours adds it afterwards.
  kinds.layers().setNames(GameLayers::kNames);
  kinds.add({"SpawnPoint", noFields, 1, 1, false, {}});
  // The minimum is 0 because a count cannot depend on the stage's type; typeNeeds demands the lift
  // wherever the stage is not a store.
  kinds.add({object_names::kExitLift, noFields, 0, 1, false, {}});
  kinds.add({"Guard",
             [](eng::JsonReader& f) {
               requireIdentifier(f, "weapon");
               points(f, "patrol", false, 1);
               // Comes after the reads above: it is given no list of names, so the fields already
               // asked for are what it can accept.
               f.rejectUnknownFields();
             },
             0,
             INT_MAX,
             false,
             {}});
  kinds.add({"Boss",
             [](eng::JsonReader& f) {
               requireIdentifier(f, "weapon");
               points(f, "waypoints", true, 1);
               // His name on the health bar: a text key of the board's boss names.
               if (f.has("name")) {
                 const std::string key = f.requireString("name");
                 // "Boss.3" passes, as "3" is a valid identifier; "Boss." fails on the empty rest.
                 // The prefix is tested first because substr throws when the key is shorter than
                 // the prefix, as with "Bo".
                 if (f.value().at("name").is_string() &&
                     (!key.starts_with(kBossNamePrefix) ||
                      !isIdentifier(key.substr(std::string_view(kBossNamePrefix).size())))) {
                   f.failField("name", "\"" + key + "\" is not the text key of a boss name (" +
                                           kBossNamePrefix + "N)");
                 }
               }
               f.rejectUnknownFields();
             },
             0,
             1,
             false,
             {}});
  kinds.add({"Key",
             [](eng::JsonReader& f) {
               requireIdentifier(f, "opens");
               f.rejectUnknownFields();
             },
             0,
             INT_MAX,
             false,
             {}});
  kinds.add({"Door",
             [](eng::JsonReader& f) {
               requireIdentifier(f, "id");
               f.rejectUnknownFields();
             },
             0,
             INT_MAX,
             true,
             {}});
  kinds.add({"Switch",
             [](eng::JsonReader& f) {
               requireIdentifier(f, "opens");
               f.rejectUnknownFields();
             },
             0,
             INT_MAX,
             false,
             {}});
  kinds.add({"Barrier",
             [](eng::JsonReader& f) {
               requireIdentifier(f, "id");
               f.rejectUnknownFields();
             },
             0,
             INT_MAX,
             true,
             {}});
  kinds.add({"RisingPlatform", noFields, 0, INT_MAX, false, {}});
  kinds.add({"Coin",
             [](eng::JsonReader& f) {
               f.optionalBool("ismove", false);
               // Refused by name, so the author of the stage reads the reason and not just that
               // the field is unknown.
               if (f.has("value")) {
                 f.failField("value",
                             "a stage coin credits nothing (coins come from guards, coin "
                             "boxes and the chest); the field is not read");
               }
               f.rejectUnknownFields();
             },
             0,
             INT_MAX,
             false,
             {}});
  kinds.add({"BurstCoin", noFields, 0, INT_MAX, false, {}});
  kinds.add({"CoinBox",
             [](eng::JsonReader& f) {
               if (f.has("coins")) {
                 f.failField("coins", "a coin box always pays " + std::to_string(kCoinBoxPay) +
                                          " coins; the field is not read");
               }
               f.rejectUnknownFields();
             },
             0,
             INT_MAX,
             false,
             {}});
  // These judge the stage as a whole: idsMatch proves that each opener has its target, typeNeeds
  // that the required objects are present, and reachable that they can be walked to.
  kinds.addRule(idsMatch);
  kinds.addRule(typeNeeds);
  kinds.addRule(reachable);
}
