/*
 * Offers this stage's navigation mesh to the world's NavAgentGroup while the component is enabled,
 * and turns questions about an object into calls on the mesh by obstacle id.
 */
#include "engine/assets/stage_root.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"

namespace eng {

void StageRoot::onEnable() { world().system<NavAgentGroup>().setMesh(&nav_); }

void StageRoot::onDisable() {
  NavAgentGroup* agents = world().findSystem<NavAgentGroup>();
  // The group was handed a pointer to nav_, a member of this component, so that pointer must not
  // outlast it.
  if (agents && agents->mesh() == &nav_) agents->setMesh(nullptr);
}

int StageRoot::obstacleId(const Object& object) const {
  for (const Obstacle& o : obstacles_) {
    if (o.object.get() == &object) return o.id;
  }
  return -1;
}

bool StageRoot::setObstacleOpen(const Object& object, bool open) {
  const int id = obstacleId(object);
  // The id test comes first, so the -1 of a stranger never reaches the mesh.
  return id >= 0 && nav_.setObstacleOpen(id, open);
}

bool StageRoot::isObstacleOpen(const Object& object) const {
  const int id = obstacleId(object);
  return id >= 0 && nav_.isObstacleOpen(id);
}

std::vector<Object*> StageRoot::obstacleObjects() const {
  std::vector<Object*> out;
  for (const Obstacle& o : obstacles_) out.push_back(o.object.get());
  return out;
}

StageRoot* StageRoot::find(const World& world, const std::string& sceneName) {
  Scene* scene = world.findScene(sceneName);
  if (!scene) return nullptr;
  for (Object* root : world.rootObjects(*scene)) {
    if (StageRoot* s = root->get<StageRoot>()) return s;
  }
  return nullptr;
}

}  // namespace eng
