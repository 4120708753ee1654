#pragma once
// The rigid-body world: bodies behind generation-checked handles, named layers
// with a collision matrix, one fixed step at a time, the contact entries that
// began during that step, and ray, sweep and overlap queries.
//
// Index
//   [types]    ContactEvent, RayHit, Penetration, TriggerQuery, WorldDef
//   [bodies]   create, destroy, validity, pose, velocity, per-body fields
//   [layers]   names and the collision matrix
//   [step]     step() and the entries it produced
//   [queries]  rays, shape sweeps, penetration
//
// Units are metres, seconds, kilograms and radians; y is up. Bullet lives in
// the source file only, so including this header costs nothing.
#include <cstddef>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/physics/body_def.h"
#include "engine/physics/body_id.h"
#include "engine/physics/physics_layers.h"

namespace eng {

// ---------------------------------------------------------------- [types]

// A pair of bodies that began touching during the last step. bodyA < bodyB.
struct ContactEvent {
  BodyId bodyA;
  BodyId bodyB;
  bool isTrigger = false;  // either body is a trigger
  glm::vec3 point{0.0f};   // deepest contact point, world space
  glm::vec3 normal{0.0f};  // unit, pointing from bodyA toward bodyB
};

// Result of a ray or a shape sweep. With hit false the other fields are defaults.
struct RayHit {
  bool hit = false;
  BodyId body;
  glm::vec3 point{0.0f};   // world space
  glm::vec3 normal{0.0f};  // unit surface normal, facing the ray or the swept shape
  float fraction = 1.0f;   // [0, 1] along from -> to
  std::uint64_t userData = 0;
};

// One way a shape overlaps another body: moving the shape by normal * depth
// separates the two.
struct Penetration {
  BodyId body;
  glm::vec3 normal{0.0f};  // unit
  float depth = 0.0f;      // metres [> 0]
};

// Whether queries see trigger bodies.
enum class TriggerQuery { Ignore, Include };

struct WorldDef {
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};  // m/s^2
  int solverIterations = 10;              // [1, 100]
};

class PhysicsWorld {
 public:
  // An empty world; the five default layers are named and all pairs collide.
  explicit PhysicsWorld(const WorldDef& def = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // -------------------------------------------------------------- [bodies]

  // Creates a body; an invalid definition is logged and answers the null handle.
  BodyId createBody(const BodyDef& def);
  // Removes the body; its handle and every copy of it read invalid afterwards.
  // A stale or null handle is ignored.
  void destroyBody(BodyId id);
  // True while `id` names a live body of this world.
  bool isValid(BodyId id) const;
  // Number of live bodies.
  std::size_t bodyCount() const;

  // World position of the body's origin; zero for an invalid handle.
  glm::vec3 position(BodyId id) const;
  // World rotation; identity for an invalid handle.
  glm::quat rotation(BodyId id) const;
  // Moves a kinematic body to its pose for the next step; the step derives the
  // body's velocity from the move, so it pushes dynamic bodies on its way.
  // Other motion types are logged and left alone (use teleport).
  void setPose(BodyId id, glm::vec3 position, glm::quat rotation);
  // Puts any body at the pose at once, without sweeping through what lies
  // between and without a derived velocity. Velocities of dynamic bodies are kept.
  void teleport(BodyId id, glm::vec3 position, glm::quat rotation);

  // m/s; for a kinematic body, the velocity its last move implied.
  glm::vec3 linearVelocity(BodyId id) const;
  // Dynamic bodies only; frozen position axes stay at zero.
  void setLinearVelocity(BodyId id, glm::vec3 velocity);
  // rad/s
  glm::vec3 angularVelocity(BodyId id) const;
  // Dynamic bodies only; frozen rotation axes stay at zero.
  void setAngularVelocity(BodyId id, glm::vec3 velocity);

  // Static for an invalid handle.
  MotionType motionType(BodyId id) const;
  // Whether the body lets others pass and only reports trigger entries.
  bool isTrigger(BodyId id) const;
  // [0, 31]; 0 for an invalid handle.
  std::uint32_t layer(BodyId id) const;
  // Moves the body to another layer [0, 31]; its existing contacts are re-filtered.
  void setLayer(BodyId id, std::uint32_t layer);
  // The owner's key given at creation or by setUserData; 0 for an invalid handle.
  std::uint64_t userData(BodyId id) const;
  void setUserData(BodyId id, std::uint64_t userData);

  // -------------------------------------------------------------- [layers]

  // Layer names and the matrix; change the matrix through setLayersCollide.
  const PhysicsLayers& layers() const;
  // Names a layer; see PhysicsLayers::setName.
  bool setLayerName(std::uint32_t layer, std::string_view name);
  // Names the application's layers; see PhysicsLayers::setNames.
  bool setLayerNames(std::span<const LayerName> names);
  // Sets whether layers a and b touch, both ways, and re-filters the bodies on
  // them at once: a pair switched off stops touching before the next step.
  void setLayersCollide(std::uint32_t a, std::uint32_t b, bool collide);

  // ---------------------------------------------------------------- [step]

  // Advances the world by one step of dt seconds (the loop uses 0.02) and
  // gathers the entries of the step. A dt that is not finite and positive is
  // logged and skipped.
  void step(float dt);
  // Pairs that touch after the last step and did not after the one before, each
  // reported once per beginning of contact, sorted by (bodyA, bodyB). A
  // collision entry needs a dynamic body in the pair; a trigger entry needs a
  // trigger in the pair and a body that is not static. Kinematic and static
  // bodies that are not triggers report nothing to each other.
  const std::vector<ContactEvent>& entries() const;

  // m/s^2; applies at once to every dynamic body, sleeping ones included.
  void setGravity(glm::vec3 gravity);
  glm::vec3 gravity() const;

  // ------------------------------------------------------------- [queries]

  // Closest body on a layer in `layerMask` along the segment from -> to.
  RayHit rayCast(glm::vec3 from, glm::vec3 to, std::uint32_t layerMask,
                 TriggerQuery triggers = TriggerQuery::Ignore) const;
  // Every body on the segment, the nearest hit of each, sorted by fraction then
  // body; `out` is cleared first and reused by the caller.
  void rayCastAll(glm::vec3 from, glm::vec3 to, std::uint32_t layerMask, std::vector<RayHit>& out,
                  TriggerQuery triggers = TriggerQuery::Ignore) const;
  // Sweeps the body's own convex shape, at its current rotation, from -> to
  // (positions of its origin) and answers the first body that opposes the
  // motion. The body itself is never hit; surfaces the motion slides along or
  // leaves are not hits. Mesh bodies cannot be swept (logged, no hit).
  RayHit sweepBody(BodyId id, glm::vec3 from, glm::vec3 to, std::uint32_t layerMask,
                   TriggerQuery triggers = TriggerQuery::Ignore) const;
  // Bodies that the body's shape would overlap with its origin at `at`; `out`
  // is cleared first. Sorted by body.
  void penetrations(BodyId id, glm::vec3 at, std::uint32_t layerMask, std::vector<Penetration>& out,
                    TriggerQuery triggers = TriggerQuery::Ignore) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
