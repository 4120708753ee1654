/*
 * Walks the player to a named object by setting the stick's axes. Nothing is planned ahead: a pass
 * of the loop reads both positions anew, takes a heading from the navigation mesh, sets the stick,
 * then runs the caller's step. The axes go in before the step, so that frame moves by them.
 */
#include "app/walk_to.h"

#include <glm/glm.hpp>

#include "engine/assets/stage_root.h"
#include "engine/core/world.h"
#include "engine/input/virtual_joystick.h"
#include "engine/nav/nav_mesh.h"
#include "game/player/player_control.h"
#include "game/services/object_names.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

glm::vec2 flat(const glm::vec3& v) { return {v.x, v.z}; }

eng::VirtualJoystick* stick(eng::World& world) {
  eng::Object* o = world.findObject(object_names::kOperating);
  return o ? o->get<eng::VirtualJoystick>() : nullptr;
}

}  // namespace

glm::vec2 steerHeading(eng::World& world, const glm::vec3& from, const glm::vec3& goal) {
  eng::StageRoot* stage = world.findComponent<eng::StageRoot>();
  if (stage && stage->navMesh().built()) {
    // The first few corners nearly always hold the one to steer by; only a path cut short
    // there without it is made whole.
    constexpr int kFirstCorners = 3;
    eng::NavPath path;
    // A pass that returns fewer than 3 corners already held the whole path, so the loop ends and
    // the straight line below takes over.
    for (const int corners : {kFirstCorners, eng::NavMesh::kMaxPathCorners}) {
      stage->navMesh().findPath(from, goal, path, eng::kNavDefaultExtents, corners);
      if (!path.ok()) break;
      for (const glm::vec3& corner : path.corners) {
        const glm::vec2 d = flat(corner) - flat(from);
        // Corners within 0.15 m are underfoot and give no steady direction. From (0, 0), corners
        // (0, 0), (0.1, 0) and (3, 4) yield (0.6, 0.8).
        if (glm::length(d) > 0.15f) return glm::normalize(d);
      }
      if (static_cast<int>(path.corners.size()) < corners) break;
    }
  }
  const glm::vec2 d = flat(goal) - flat(from);
  // Normalizing a zero vector would divide by zero, so a goal underfoot gives a centred stick.
  return glm::length(d) > 1e-4f ? glm::normalize(d) : glm::vec2(0.0f);
}

WalkOutcome walkTo(eng::World& world, const std::string& target, float timeout, float radius,
                   const std::function<void()>& step) {
  WalkOutcome out;
  eng::Object* goalObject = world.findObject(target);
  if (!goalObject) {
    out.why = "no active object named \"" + target + "\"";
    return out;
  }
  // A step may destroy the target, so it is held by reference and tested again on each pass.
  eng::Ref<eng::Object> goal(goalObject);
  PlayerControl* player = world.findComponent<PlayerControl>();
  eng::VirtualJoystick* joystick = stick(world);
  if (!player || !joystick) {
    out.why = "there is no player or no joystick \"Operating\"";
    return out;
  }
  // The timeout counts steps of 1/60 s, not wall time; at 0 the body still runs once.
  const int frames = static_cast<int>(timeout / kFrame);
  for (int f = 0; f <= frames; ++f) {
    eng::Object* g = goal.get();
    if (!g || g->isDestroyed() || !g->activeInHierarchy()) {
      out.arrived = true;  // picked up or opened on the way
      break;
    }
    const glm::vec3 p = player->transform().position();
    const glm::vec3 gp = g->transform().position();
    if (glm::length(flat(gp) - flat(p)) <= radius) {
      out.arrived = true;
      break;
    }
    const glm::vec2 dir = steerHeading(world, p, gp);
    joystick->setAxes(dir.x, dir.y, eng::VirtualJoystick::Source::Script);
    step();
  }
  if (eng::VirtualJoystick* j = stick(world)) j->release();
  if (!out.arrived)
    out.why = "did not reach \"" + target + "\" within " + std::to_string(timeout) + " s";
  return out;
}
