#pragma once
// The kinds of object a stage may place. The engine knows none of them: the game
// registers each kind with the check of its fields, how many a stage may hold, whether
// it stands on the navigation mesh as a toggleable obstacle (doors, barriers), and an
// optional hook that equips the built object with the game's components. Whole-stage
// rules (an exit that must be reachable, ids that must match) are registered the same
// way and run after the navigation mesh is built, at load and in the content checker.
// The physics layers content may name are registered here too: the engine's
// "Default" and "Obstacle" plus the application's own.
#include <climits>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_error.h"
#include "engine/assets/json_reader.h"
#include "engine/assets/stage_description.h"
#include "engine/physics/physics_layers.h"

namespace eng {

class NavMesh;
class Object;

struct StageKind {
  std::string name;
  // Reads the object's fields (template defaults merged with the object's own) and
  // records what is wrong; it should end with rejectUnknownFields(). Empty: no fields.
  std::function<void(JsonReader& fields)> checkFields;
  int minCount = 0;        // per stage [Limits: >= 0]
  int maxCount = INT_MAX;  // per stage [Limits: >= minCount]
  // Closed doors and barriers: the object's footprint box becomes a navigation
  // obstacle, closed when the stage loads. Such a kind needs a size.
  bool navObstacle = false;
  // Runs on the built object (already placed, in the stage's scene) [opt].
  std::function<void(Object& object, const StageObject& description)> build;
};

// What a whole-stage rule may look at, and where it reports.
struct StageRuleContext {
  const StageDescription& stage;
  // Built with every obstacle closed. A rule may open obstacles for its queries; the
  // loader closes every one again before the stage is built.
  NavMesh& nav;
  AssetErrors& errors;
  // Records `reason` at `jsonPath` of the stage file.
  void fail(const std::string& jsonPath, std::string reason) const;
};

class StageKinds {
 public:
  using Rule = std::function<void(const StageRuleContext& context)>;

  // Registers (or replaces) a kind.
  void add(StageKind kind);
  const StageKind* find(std::string_view name) const;
  // Registered kind names, sorted.
  std::vector<std::string> names() const;

  // Adds a whole-stage rule; rules run in the order added.
  void addRule(Rule rule) { rules_.push_back(std::move(rule)); }
  const std::vector<Rule>& rules() const { return rules_; }

  // Layer names templates may give their objects, and the numbers the stage loader
  // puts those objects on; name the application's layers here before loading.
  PhysicsLayers& layers() { return layers_; }
  const PhysicsLayers& layers() const { return layers_; }

 private:
  std::map<std::string, StageKind, std::less<>> kinds_;
  std::vector<Rule> rules_;
  PhysicsLayers layers_;
};

}  // namespace eng
