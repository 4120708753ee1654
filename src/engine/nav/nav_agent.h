#pragma once
// NavAgent: walks its object over the world's navigation mesh toward a
// destination, and NavAgentGroup, the world system that owns the mesh
// pointer and moves every agent once per frame.
//
// [SECTION] group   NavAgentGroup: mesh, registration, the per-frame move
// [SECTION] agent   NavAgent: settings, destination, path state
//
// Agents move in the Frame phase of the loop, after every onUpdate (so a
// destination set in onUpdate is walked in the same frame), in the order they
// were enabled, by game time. After moving, agents that overlap are pushed
// apart along the line between them, half the overlap each (summed over all
// overlaps, applied together), and never through a mesh border, so several agents chasing one
// target gather around it instead of stacking on one point. Positions and headings are written to
// the object's transform; heading turns toward the direction of travel (euler y).
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/nav/nav_path.h"
#include "engine/nav/nav_path_follower.h"

namespace eng {

class NavMesh;
class NavAgent;

// [SECTION] group
class NavAgentGroup final : public WorldSystem {
 public:
  Phase phase() const override { return Phase::Frame; }
  void step(World& world, float dt) override;

  // Mesh the agents walk on; it must outlive its use here. Null: agents stand.
  void setMesh(const NavMesh* mesh) { mesh_ = mesh; }
  const NavMesh* mesh() const { return mesh_; }

  // Enabled agents, in the order they were enabled.
  const std::vector<NavAgent*>& agents() const { return agents_; }
  void add(NavAgent& agent);
  void remove(NavAgent& agent);

 private:
  void separate();
  // An agent in the push-apart grid, with what the pair test reads, kept together.
  struct Cell {
    std::int64_t key;
    std::uint32_t index;
    std::int32_t cx, cz;  // grid column and row
    float x, z, radius;
    friend bool operator<(const Cell& a, const Cell& b) {
      return a.key != b.key ? a.key < b.key : a.index < b.index;
    }
  };
  const NavMesh* mesh_ = nullptr;
  std::vector<NavAgent*> agents_;
  void sortCells();
  // Reused every frame, one entry per agent unless said otherwise.
  std::vector<Cell> cells_;           // the agents that keep apart
  std::vector<std::uint32_t> order_;  // agents in last frame's sorted order
  std::vector<char> seen_;
  std::vector<char> keep_;  // keepApart
  std::vector<float> radii_;
  std::vector<glm::vec3> positions_;
  std::vector<glm::vec3> pushes_;
};

// [SECTION] agent
class NavAgent : public Component {
 public:
  float speed = 3.5f;             // top walking speed [Limits: >= 0] [Units: m/s]
  float stoppingDistance = 0.0f;  // stops this far before the end, along the path [Units: m]
  float radius = 0.35f;           // personal space kept from other agents [Units: m]
  float angularSpeed = 720.0f;    // turning rate toward the travel direction [Units: deg/s]
  bool updateRotation = true;     // turn the object to face where it walks
  bool keepApart = true;          // take part in the push-apart of overlapping agents
  bool isStopped = false;         // keeps the path but does not walk it

  // Plans a path from the object's position to `goal` at once. False (and
  // logged with the object's name, once per kind of failure) when there is no
  // mesh or the start or goal is off it; the old path is then dropped. A goal
  // that cannot be reached gives a partial path to the nearest reachable point.
  bool setDestination(const glm::vec3& goal);
  // Forgets the path; the agent stands.
  void resetPath();
  // Puts the agent at `position` at once and forgets its path [Units: m].
  void warp(const glm::vec3& position);

  bool hasPath() const { return follower_.hasPath(); }
  // True when there is no path or the last move ended within the stopping distance.
  bool arrived() const { return follower_.arrived(); }
  // The path stops short of the asked goal (see NavPath::partial).
  bool pathPartial() const { return partial_; }
  const glm::vec3& destination() const { return destination_; }
  // Distance left along the path [Units: m].
  float remainingDistance() const;
  // Displacement of the last frame's move divided by its time [Units: m/s].
  const glm::vec3& velocity() const { return velocity_; }
  const NavPathFollower& follower() const { return follower_; }

  std::string typeName() const override { return "NavAgent"; }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class NavAgentGroup;
  void move(float dt);
  void logFailure(NavStatus status, const char* what);

  NavAgentGroup* group_ = nullptr;
  NavPathFollower follower_;
  NavPath path_;  // reused by every plan
  glm::vec3 destination_{0.0f};
  glm::vec3 velocity_{0.0f};
  bool partial_ = false;
  NavStatus lastFailure_ = NavStatus::Ok;
  std::uint32_t standingPolygon_ = 0;  // where the last push-apart cast started (a hint)
  // The heading's round trip (a turn to an angle, a sine and a cosine, and back), kept from
  // the last step: a walker that holds his course meets the same values again.
  bool headingKept_ = false;
  glm::quat readRotation_{1.0f, 0.0f, 0.0f, 0.0f};  // the rotation last read...
  float readHeading_ = 0.0f;                        // ...and its heading
  float setHeading_ = 0.0f;                         // the heading last set...
  glm::quat setRotation_{1.0f, 0.0f, 0.0f, 0.0f};   // ...and the local rotation it gave
};

}  // namespace eng
