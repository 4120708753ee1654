#pragma once
// The `walk_to` script command: steers the joystick along a navigation path from the
// player to a named object, frame by frame, as a player's thumb would.
#include <functional>
#include <string>

namespace eng {
class World;
}

#include <glm/glm.hpp>

// Direction in the plane (x, z) to steer from `from` towards `goal`: along the stage's
// navigation path, or straight at the goal where no path leads further (a closed door).
glm::vec2 steerHeading(eng::World& world, const glm::vec3& from, const glm::vec3& goal);

struct WalkOutcome {
  bool arrived = false;
  std::string why;  // when not arrived
};

// Walks towards the active object named `target` until the player stands within
// `radius` metres of it (or it disappears, as a picked-up key does), at most `timeout`
// seconds; `step` advances one frame. The stick is released at the end.
WalkOutcome walkTo(eng::World& world, const std::string& target, float timeout, float radius,
                   const std::function<void()>& step);
