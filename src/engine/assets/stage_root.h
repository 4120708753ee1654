#pragma once
// StageRoot: the root object of a loaded stage scene. It owns the stage's navigation
// mesh (built from the stage's static geometry when the stage loaded) and knows which
// objects stand on it as toggleable obstacles (doors and barriers, closed at load).
// While active it is the mesh the World's navigation agents walk on; the stage loaded
// last wins, and a stage that goes takes its mesh away only if it is still the one used.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/nav/nav_mesh.h"

namespace eng {

class Object;
class World;

class StageRoot : public Component {
 public:
  const std::string& stageName() const { return stageName_; }
  NavMesh& navMesh() { return nav_; }
  const NavMesh& navMesh() const { return nav_; }

  // Navigation obstacle id of `object`, or -1 when it is not an obstacle of this stage.
  int obstacleId(const Object& object) const;
  // Opens (agents may pass) or closes the obstacle of `object`; false when `object` is
  // not one of this stage's obstacles.
  bool setObstacleOpen(const Object& object, bool open);
  // False for a closed obstacle and for an object that is none.
  bool isObstacleOpen(const Object& object) const;
  // Objects that stand on the mesh as obstacles, in file order (destroyed ones read null).
  std::vector<Object*> obstacleObjects() const;

  // The stage root of the scene named `sceneName`, or null.
  static StageRoot* find(const World& world, const std::string& sceneName);

  std::string typeName() const override { return "StageRoot"; }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class StageLoader;
  struct Obstacle {
    Ref<Object> object;
    int id;
  };
  std::string stageName_;
  NavMesh nav_;
  std::vector<Obstacle> obstacles_;
};

}  // namespace eng
