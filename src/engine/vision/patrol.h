#pragma once
// Patrol: walks a watcher around its patrol path on the navigation mesh and
// turns it on what its Perception (same object) confirms.
//
// States (PatrolState):
//   Idle    no usable patrol path: stands at its post (where it stood on its
//           first frame) and watches; after a chase it walks back to the post
//           and faces the way it first faced
//   Walk    walks the path, waypoint after waypoint, looping back to the first
//           (or, without a path, back to its post)
//   Alert   its perception glimpses a target not yet confirmed: stops and
//           turns toward it; after alertTime with nothing glimpsed it walks on
//   Chase   its perception confirmed a target: runs after it at chaseSpeed,
//           re-planning every repathInterval; while the chased object is
//           within attackRange it faces it and raises `attack` with it on
//           every update. The chase ends when the target turns invisible, goes
//           away, or has not been seen for chaseMemory seconds.
//   Dead    after `died` was raised: nothing moves or is raised again
// Updates run every frame (onUpdate, game time). The NavAgent on the object
// is enabled exactly while the patrol walks or chases, so its enabled state
// says "walking"; a paused patrol disables it and does nothing at all.
//
// Bad input is logged with the object's name and never crashes: without a
// path the patrol is Idle; a one-point path walks there and stands; a
// waypoint off the mesh is dropped; an object without a NavAgent gets one.
#include <glm/vec3.hpp>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/vision/callback_list.h"

namespace eng {

class NavAgent;
class Object;
class Perception;
class VisionTarget;

enum class PatrolState { Idle, Walk, Alert, Chase, Dead };

// Stable English name of a state, for logs and tests.
const char* toString(PatrolState state);

class Patrol : public Component {
 public:
  float walkSpeed = 1.5f;          // [Units: m/s]
  float chaseSpeed = 3.5f;         // [Units: m/s]
  float stoppingDistance = 1.0f;   // how close a chase comes to its target [Units: m]
  float waypointTolerance = 0.2f;  // a waypoint counts as reached this close [Units: m]
  float waypointWait = 0.0f;       // pause at each waypoint [Units: s]
  float alertTime = 1.0f;          // stays alert this long after the last glimpse [Units: s]
  float turnSpeed = 360.0f;        // turning rate while alert or attacking [Units: deg/s]
  // Reach of the attack notification [Units: m]. Infinity raises it on every
  // update of the chase wherever the target is. Keep it above stoppingDistance.
  float attackRange = 1.5f;
  float chaseMemory = 3.0f;      // chase goes on this long without sight [Units: s]
  float repathInterval = 0.25f;  // re-plan the chase at most this often [Units: s]

  // attack(chased object), raised on every update of the chase within reach.
  CallbackList<Object&> attack;
  // The owner raises this when the watcher dies; the patrol stops for good.
  CallbackList<> died;
  // reached(waypoint index), when a waypoint is reached.
  CallbackList<int> reached;
  // changed(from, to).
  CallbackList<PatrolState, PatrolState> changed;

  // Patrol path of world positions, walked in order and looped [Units: m].
  // Waypoints off the navigation mesh are logged and dropped.
  void setPath(std::vector<glm::vec3> waypoints);
  // Same, from the positions the objects have now (null entries are logged and skipped).
  void setPath(const std::vector<Object*>& waypoints);
  const std::vector<glm::vec3>& path() const { return path_; }
  // Index of the waypoint being walked to (-1 without a path).
  int currentWaypoint() const { return path_.empty() ? -1 : waypoint_; }

  // A paused patrol does nothing: no walking, no turning, no notifications.
  void pause();
  void unpause();
  bool paused() const { return paused_; }

  PatrolState state() const { return state_; }
  bool chasing() const { return state_ == PatrolState::Chase; }
  // Object being chased (null unless chasing).
  Object* chased() const;
  NavAgent* agent() const;
  Perception* perception() const;

  std::string typeName() const override { return "Patrol"; }

 protected:
  void onCreate() override;
  void onStart() override;
  void onUpdate() override;
  void onDisable() override;
  void onEnable() override;

 private:
  void enter(PatrolState next);
  void setWalking(bool on);
  void walk(float dt);
  void alert(float dt);
  void chase(float dt);
  void startChase(VisionTarget& target);
  void endChase();
  bool headFor(int index);
  void turnToward(const glm::vec3& point, float dt);
  void dropOffMeshWaypoints();
  void resumeWalk();
  void die();

  std::vector<glm::vec3> path_;
  int waypoint_ = 0;
  float waitLeft_ = 0.0f;
  float alertLeft_ = 0.0f;
  float memoryLeft_ = 0.0f;
  float repathLeft_ = 0.0f;
  glm::vec3 alertPoint_{0.0f};
  glm::vec3 lastPlanned_{std::numeric_limits<float>::max()};
  glm::vec3 home_{0.0f};
  float homeHeading_ = 0.0f;
  bool homeSet_ = false;
  bool returning_ = false;  // walking back to the post (no path)
  bool pathChecked_ = false;
  bool paused_ = false;
  PatrolState state_ = PatrolState::Idle;
  Ref<NavAgent> agent_;
  Ref<Perception> perception_;
  Ref<VisionTarget> chasedTarget_;
};

}  // namespace eng
