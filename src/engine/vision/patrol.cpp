/*
 * Drives a guard that loops over waypoints, stops to look at a glimpse and chases a target it
 * sees. onUpdate polls the Perception and runs the handler for the current state; the handlers
 * steer the NavAgent, and setWalking makes the guard move or stand by switching that agent on or
 * off. resumeWalk is the common way back after a wait, an alert or a chase: it heads for the
 * current waypoint, or for home when the path is empty. enter() stores the new state before
 * raising `changed`, so listeners read the new one.
 */
#include "engine/vision/patrol.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh.h"
#include "engine/vision/perception.h"
#include "engine/vision/vision_target.h"

namespace eng {

namespace {
constexpr float kRadToDeg = 57.2957795f;

// Distance in the ground plane. Height is ignored, so (0, 0, 0) and (3, 9, 4) are 5 apart.
float planDistance(const glm::vec3& a, const glm::vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// Brings an angle into [-180, 180). For 270, fmod(450, 360) is 90 and the result is -90; for -190,
// fmod gives -10, which is lifted to 350 and yields 170.
float wrapDegrees(float a) {
  a = std::fmod(a + 180.0f, 360.0f);
  if (a < 0.0f) a += 360.0f;
  return a - 180.0f;
}

std::string describe(const glm::vec3& p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}
}  // namespace

const char* toString(PatrolState state) {
  switch (state) {
    case PatrolState::Idle:
      return "Idle";
    case PatrolState::Walk:
      return "Walk";
    case PatrolState::Alert:
      return "Alert";
    case PatrolState::Chase:
      return "Chase";
    case PatrolState::Dead:
      return "Dead";
  }
  return "?";
}

// ---------------------------------------------------------------- set-up

void Patrol::onCreate() {
  NavAgent* agent = object().get<NavAgent>();
  if (!agent) {
    Log::info("Patrol on '" + object().path() + "': no NavAgent on the object; one was added.");
    agent = &object().add<NavAgent>();
  }
  agent_ = Ref<NavAgent>(agent);
  // Our own stop comes first, so listeners that follow see a stopped watcher.
  died.add([ref = Ref<Patrol>(this)] {
    // The lambda holds a handle instead of `this`, so it can tell when the component is gone.
    if (Patrol* p = ref.get()) p->die();
  });
  if (Perception* perception = object().get<Perception>()) {
    perception_ = Ref<Perception>(perception);
    perception->linkPatrol(*this);
  }
  setWalking(false);
}

void Patrol::onStart() {
  if (!perception_) {
    if (Perception* perception = object().get<Perception>())
      perception_ = Ref<Perception>(perception);
  }
  if (!perception_)
    Log::warning("Patrol on '" + object().path() +
                 "': no Perception on the object; it never sees anyone.");
  // Home must be recorded before resumeWalk below, which compares the guard's position with it
  // when the path is empty. The heading is kept to face the same way again after a return.
  home_ = transform().position();
  homeHeading_ = transform().eulerAngles().y;
  homeSet_ = true;
  dropOffMeshWaypoints();
  if (state_ == PatrolState::Idle) resumeWalk();
}

void Patrol::setPath(std::vector<glm::vec3> waypoints) {
  path_ = std::move(waypoints);
  returning_ = false;
  waypoint_ = 0;
  waitLeft_ = 0.0f;
  pathChecked_ = false;
  dropOffMeshWaypoints();
  // A guard that is alert or chasing keeps doing so and takes up the new path when resumeWalk next
  // runs; a dead one stays dead.
  if (state_ == PatrolState::Idle || state_ == PatrolState::Walk) {
    if (agent_) agent_->resetPath();
    // Set directly, so `changed` is not raised for this reset; resumeWalk then enters Walk as a
    // fresh start.
    state_ = PatrolState::Idle;
    resumeWalk();
  }
}

void Patrol::setPath(const std::vector<Object*>& waypoints) {
  std::vector<glm::vec3> points;
  for (std::size_t i = 0; i < waypoints.size(); ++i) {
    if (!waypoints[i] || waypoints[i]->isDestroyed()) {
      Log::warning("Patrol on '" + object().path() + "': waypoint " + std::to_string(i) +
                   " is missing; it is skipped.");
      continue;
    }
    points.push_back(waypoints[i]->transform().position());
  }
  setPath(std::move(points));
}

void Patrol::dropOffMeshWaypoints() {
  if (pathChecked_) return;
  const NavMesh* mesh = world().system<NavAgentGroup>().mesh();
  if (!mesh || !mesh->built()) return;  // checked once a mesh is there
  pathChecked_ = true;
  const std::size_t before = path_.size();
  std::vector<glm::vec3> kept;
  for (std::size_t i = 0; i < path_.size(); ++i) {
    const NavPoint near = mesh->nearestPoint(path_[i]);
    if (near.found && planDistance(near.position, path_[i]) <= NavMesh::kGoalTolerance) {
      kept.push_back(path_[i]);
    } else {
      Log::warning("Patrol on '" + object().path() + "': waypoint " + std::to_string(i) + " at " +
                   describe(path_[i]) + " is off the navigation mesh; it is dropped.");
    }
  }
  path_ = std::move(kept);
  // Dropping points shifts the indices, so an index now past the end restarts at the first point.
  if (waypoint_ >= static_cast<int>(path_.size())) waypoint_ = 0;
  if (path_.size() == 1)
    Log::warning("Patrol on '" + object().path() +
                 "': the patrol path has one usable point; it walks there and stands.");
  if (before > 0 && path_.empty())
    Log::warning("Patrol on '" + object().path() +
                 "': no waypoint lies on the navigation mesh; it stands and watches.");
}

// ---------------------------------------------------------------- control

void Patrol::pause() {
  // The state is kept. onUpdate returns early while paused, so the wait, alert and chase timers
  // stand still too.
  paused_ = true;
  setWalking(false);
}

void Patrol::unpause() {
  if (!paused_) return;
  paused_ = false;
  // A guard waiting at a waypoint is in Walk but must stay put; walk() sets it moving once
  // waitLeft_ runs out.
  const bool walking =
      (state_ == PatrolState::Walk && waitLeft_ <= 0.0f) || state_ == PatrolState::Chase;
  setWalking(walking);
}

NavAgent* Patrol::agent() const { return agent_.get(); }
Perception* Patrol::perception() const { return perception_.get(); }

Object* Patrol::chased() const {
  VisionTarget* t = chasedTarget_.get();
  return state_ == PatrolState::Chase && t ? &t->object() : nullptr;
}

void Patrol::onEnable() {
  const bool walking =
      (state_ == PatrolState::Walk && waitLeft_ <= 0.0f) || state_ == PatrolState::Chase;
  if (!paused_) setWalking(walking);
}

void Patrol::onDisable() { setWalking(false); }

void Patrol::setWalking(bool on) {
  if (NavAgent* a = agent_.get()) {
    // Walking is refused while this component is inactive or disabled. onEnable works out afresh
    // from the state whether the agent should run.
    if (on && !isActiveAndEnabled()) on = false;
    a->setEnabled(on);
  }
}

void Patrol::enter(PatrolState next) {
  // Entering the current state is silent, so resumeWalk can run at every waypoint without raising
  // `changed` each time.
  if (next == state_) return;
  const PatrolState prev = state_;
  state_ = next;
  changed.raise(prev, next);
}

void Patrol::die() {
  // Dead is final, and a second `died` has no further effect. The agent is stopped before
  // `changed` is raised, so listeners find the guard already standing.
  if (state_ == PatrolState::Dead) return;
  chasedTarget_.reset();
  if (NavAgent* a = agent_.get()) a->resetPath();
  setWalking(false);
  enter(PatrolState::Dead);
}

// ---------------------------------------------------------------- update

void Patrol::onUpdate() {
  if (paused_ || state_ == PatrolState::Dead || !agent_) return;
  const float dt = world().time().deltaTime;
  if (!pathChecked_ && !path_.empty()) {
    // The mesh may come after the guards (a stage builds it once its geometry
    // is in): check the path when it appears and start walking it.
    dropOffMeshWaypoints();
    if (pathChecked_ && (state_ == PatrolState::Walk || state_ == PatrolState::Idle)) resumeWalk();
  }
  Perception* perception = perception_.get();
  switch (state_) {
    case PatrolState::Idle:
    case PatrolState::Walk: {
      // A target in full sight takes precedence over a glimpse, so the guard can go straight to
      // Chase without an Alert first.
      if (VisionTarget* seen = perception ? perception->seenTarget() : nullptr) {
        startChase(*seen);
      } else if (VisionTarget* glimpse = perception ? perception->glimpsedTarget() : nullptr) {
        alertPoint_ = glimpse->transform().position();
        alertLeft_ = alertTime;
        setWalking(false);
        enter(PatrolState::Alert);
      } else if (state_ == PatrolState::Walk) {
        walk(dt);
      }
      break;
    }
    case PatrolState::Alert:
      alert(dt);
      break;
    case PatrolState::Chase:
      chase(dt);
      break;
    case PatrolState::Dead:
      break;
  }
}

void Patrol::resumeWalk() {
  returning_ = false;
  // Not yet created (a path given while the object is inactive): onStart begins the walk.
  if (!agent_) return;
  if (path_.empty()) {
    // With no waypoints, a guard that was drawn away walks back to where it started. One already
    // within the tolerance, or with no route home, goes Idle on the spot.
    if (homeSet_ && planDistance(transform().position(), home_) > waypointTolerance) {
      NavAgent& a = *agent_;
      a.speed = walkSpeed;
      a.stoppingDistance = 0.0f;
      setWalking(!paused_);
      if (a.setDestination(home_)) {
        returning_ = true;
        enter(PatrolState::Walk);
        return;
      }
    }
    setWalking(false);
    enter(PatrolState::Idle);
    return;
  }
  // Walk is entered before a route is known. If every waypoint refuses, the state falls back to
  // Idle below, and listeners may hear both changes.
  enter(PatrolState::Walk);
  waitLeft_ = 0.0f;
  if (!headFor(waypoint_)) {
    // Try the others once each before giving up on the path; giving up keeps
    // the waypoint, so a later start (the mesh arriving) begins where it should.
    const int first = waypoint_;
    // With three waypoints and a start at 1, this tries 2 and then 0.
    for (std::size_t tries = 1; tries < path_.size(); ++tries) {
      waypoint_ = (waypoint_ + 1) % static_cast<int>(path_.size());
      if (headFor(waypoint_)) return;
    }
    waypoint_ = first;
    setWalking(false);
    enter(PatrolState::Idle);
  }
}

bool Patrol::headFor(int index) {
  NavAgent& a = *agent_;
  a.speed = walkSpeed;
  a.stoppingDistance = 0.0f;
  // While paused the destination is still set but the agent stays off, so unpause() only has to
  // switch it on.
  setWalking(!paused_);
  return a.setDestination(path_[static_cast<std::size_t>(index)]);
}

void Patrol::walk(float dt) {
  NavAgent& a = *agent_;
  if (returning_) {
    // The return ends on getting close enough, on the agent's arrival or on losing the route; in
    // each case the guard stops and turns to its home heading.
    if (planDistance(transform().position(), home_) > waypointTolerance && a.hasPath() &&
        !a.arrived())
      return;
    returning_ = false;
    a.resetPath();
    setWalking(false);
    transform().setEulerAngles({0.0f, homeHeading_, 0.0f});
    enter(PatrolState::Idle);
    return;
  }
  if (path_.empty()) {  // the path was dropped while walking it
    resumeWalk();
    return;
  }
  if (waitLeft_ > 0.0f) {
    waitLeft_ -= dt;
    if (waitLeft_ > 0.0f) return;
    waitLeft_ = 0.0f;
    // The index moves on only when the wait is over, so a chase that breaks into the wait sends
    // the guard back to the same waypoint afterwards.
    waypoint_ = (waypoint_ + 1) % static_cast<int>(path_.size());
    resumeWalk();
    return;
  }
  const glm::vec3 goal = path_[static_cast<std::size_t>(waypoint_)];
  // Having no path also counts as being there, so a guard that lost its route moves on to the next
  // waypoint instead of standing still.
  const bool there = planDistance(transform().position(), goal) <= waypointTolerance ||
                     (a.hasPath() && a.arrived()) || !a.hasPath();
  if (!there) return;
  reached.raise(waypoint_);
  if (state_ != PatrolState::Walk) return;  // a listener changed our course
  if (path_.size() == 1) {
    a.resetPath();
    setWalking(false);
    enter(PatrolState::Idle);
    return;
  }
  if (waypointWait > 0.0f) {
    waitLeft_ = waypointWait;
    a.resetPath();
    setWalking(false);
    return;
  }
  waypoint_ = (waypoint_ + 1) % static_cast<int>(path_.size());
  resumeWalk();
}

void Patrol::alert(float dt) {
  Perception* perception = perception_.get();
  if (VisionTarget* seen = perception ? perception->seenTarget() : nullptr) {
    startChase(*seen);
    return;
  }
  if (VisionTarget* glimpse = perception ? perception->glimpsedTarget() : nullptr) {
    alertPoint_ = glimpse->transform().position();
    // Each new glimpse refills the timer, so alertTime counts from the last one. Until it runs out
    // the guard keeps turning toward the last glimpsed point.
    alertLeft_ = alertTime;
  } else {
    alertLeft_ -= dt;
  }
  turnToward(alertPoint_, dt);
  if (alertLeft_ <= 0.0f) resumeWalk();
}

void Patrol::startChase(VisionTarget& target) {
  chasedTarget_ = Ref<VisionTarget>(&target);
  memoryLeft_ = chaseMemory;
  repathLeft_ = 0.0f;
  // The huge value makes any real goal look far from the last planned one. With repathLeft_ at 0,
  // the first chase step then plans a route at once, even if the agent still has its walking path.
  lastPlanned_ = glm::vec3(std::numeric_limits<float>::max());
  waitLeft_ = 0.0f;
  enter(PatrolState::Chase);
  setWalking(!paused_);
  // Runs the first step in the same update with no time passing, so the route is set, and an
  // attack in range raised, without using up any timer.
  chase(0.0f);
}

void Patrol::endChase() {
  chasedTarget_.reset();
  if (NavAgent* a = agent_.get()) a->resetPath();
  resumeWalk();
}

void Patrol::chase(float dt) {
  VisionTarget* target = chasedTarget_.get();
  // A target that is gone, hidden or disabled ends the chase at once; chaseMemory covers only one
  // that is out of sight.
  if (!target || !target->visible || !target->isActiveAndEnabled()) {
    endChase();
    return;
  }
  Perception* perception = perception_.get();
  if (perception && perception->seenTarget() == target) {
    memoryLeft_ = chaseMemory;
  } else {
    // Out of sight, the guard still heads for the target's actual position until the memory runs
    // out, not for the place it was last seen.
    memoryLeft_ -= dt;
    if (memoryLeft_ <= 0.0f) {
      endChase();
      return;
    }
  }
  const glm::vec3 goal = target->transform().position();
  NavAgent& a = *agent_;
  a.speed = chaseSpeed;
  a.stoppingDistance = stoppingDistance;
  repathLeft_ -= dt;
  // A missing path is planned at once. Otherwise both conditions must hold: the interval has
  // passed and the target has moved more than 5 cm, so a standing target causes no replanning.
  if (!a.hasPath() || (repathLeft_ <= 0.0f && planDistance(goal, lastPlanned_) > 0.05f)) {
    a.setDestination(goal);
    lastPlanned_ = goal;
    repathLeft_ = repathInterval;
  }
  if (planDistance(transform().position(), goal) <= attackRange) {
    turnToward(goal, dt);
    // Raised on every update spent in range, so a listener that wants pacing keeps its own timer.
    attack.raise(target->object());
  }
}

void Patrol::turnToward(const glm::vec3& point, float dt) {
  const glm::vec3 p = transform().position();
  const float dx = point.x - p.x, dz = point.z - p.z;
  // Almost on top of the point there is no meaningful direction, so the heading stays as it is.
  if (dx * dx + dz * dz < 1e-8f) return;
  // With x as the first argument, heading 0 looks along +z and 90 along +x.
  const float want = std::atan2(dx, dz) * kRadToDeg;
  const float have = transform().heading();
  const float maxTurn = std::max(0.0f, turnSpeed) * dt;
  // Wrapping picks the shorter way round: from 170 to -170 the difference of -340 becomes 20. At a
  // turnSpeed of 90 and a dt of 0.1 the step is limited to 9, giving 179. The max above turns a
  // negative turnSpeed into 0, which keeps the clamp bounds in order.
  const float turn = std::clamp(wrapDegrees(want - have), -maxTurn, maxTurn);
  transform().setHeading(have + turn);
}

}  // namespace eng
