#pragma once
// PhysicsSystem: the World's physics step. It owns the PhysicsWorld and keeps one
// body per enabled Collider. Each physics step, after the components'
// onFixedUpdate hooks:
//   1. bodies follow their components: bodies of destroyed objects go, new and
//      changed colliders are (re)built, bodies move to their object's layer
//   2. poses go in: characters first are swept to where the game put them (the
//      resolved pose is written back), then static and kinematic bodies take
//      their transform's pose and a dynamic body whose transform the game moved
//      is put there
//   3. the physics world steps
//   4. dynamic bodies write their pose back to their transforms
//   5. the step's new trigger and collision entries are delivered to both
//      objects' components (World::dispatchTriggerEnter / dispatchCollisionEnter):
//      first the physics world's entries in its (bodyA, bodyB) order, then the
//      characters' touches, also by body pair. For each entry the object of
//      bodyA hears first.
// An object destroyed by an earlier entry of the same step keeps its body until
// the next step: the World stops calling its hooks at once, but it may still be
// the `other` of later entries of that step. A collider disabled by an earlier
// entry loses its body at once and is in no later entry.
//
// A collider under an object with a RigidBody or CharacterBody is a kinematic
// body that follows its own transform (there are no compound bodies); entries
// between an object and its own descendants are not reported. Re-parenting a
// collider under a moving object (or out from under one) takes effect when the
// collider is next rebuilt (a setter, or disabling and enabling it).
//
// Layers: Object::layer() numbers are the PhysicsLayers numbers (0..31), used as
// they are; a number outside that range is logged and treated as "Default".
//
// Body user data is the object's handle (generation << 32 | index), so a body
// found by a query leads back to its object while the object lives.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace eng {

class Collider;
class RigidBody;
class CharacterBody;
struct PhysicsEntry;

class PhysicsSystem final : public WorldSystem {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;

  Phase phase() const override { return Phase::FixedStep; }
  void step(World& world, float dt) override;
  void objectDestroyed(Object& object) override;

  // The physics world, for layer names and the collision matrix, gravity and
  // raw queries. Bodies are this system's: do not destroy them through it.
  PhysicsWorld& physics() { return physics_; }
  const PhysicsWorld& physics() const { return physics_; }

  // Mask of the named layers; unknown names are logged and left out.
  std::uint32_t layerMask(std::initializer_list<std::string_view> names) const;

  // The object owning the body, or null (no such body, or its object is gone).
  Object* objectOf(BodyId body) const;

  // Nearest object whose collider lies on the segment from -> to, on a layer of
  // `layerMask`; null when nothing is hit. `hit`, when given, gets the details.
  // Queries see bodies where the last step left them, plus bodies built since.
  Object* raycast(glm::vec3 from, glm::vec3 to, std::uint32_t layerMask, RayHit* hit = nullptr,
                  TriggerQuery triggers = TriggerQuery::Ignore);
  // As above with layer names: raycast(a, b, {"Obstacle", "Enemy"}).
  Object* raycast(glm::vec3 from, glm::vec3 to, std::initializer_list<std::string_view> layers,
                  RayHit* hit = nullptr, TriggerQuery triggers = TriggerQuery::Ignore);
  // Every object on the segment, nearest first, each once; `out` is cleared first.
  void raycastAll(glm::vec3 from, glm::vec3 to, std::uint32_t layerMask, std::vector<Object*>& out,
                  TriggerQuery triggers = TriggerQuery::Ignore);
  // True when no body on `layerMask` lies between the two points.
  bool lineClear(glm::vec3 from, glm::vec3 to, std::uint32_t layerMask);

  // Builds, rebuilds and removes bodies to match the components now, as the
  // step does first; queries call it, so a collider made this frame is seen.
  void syncBodies();

  // Number of colliders the system tracks (with or without a live body).
  std::size_t colliderCount() const { return entries_.size(); }

 private:
  friend class Collider;
  friend class RigidBody;
  friend class CharacterBody;
  using Entry = PhysicsEntry;  // one per enabled collider

  void colliderEnabled(Collider& collider);
  void colliderDisabled(Collider& collider);
  // A RigidBody or CharacterBody came, went or changed: rebuild the object's bodies.
  void objectChanged(Object& object);
  void colliderChanged(Collider& collider);
  BodyId bodyOf(const Object& object) const;

  Entry* find(const Collider& collider);
  // Calls fn(entry) for each enabled collider on `object`, in component order.
  template <class Fn>
  void eachEntryOn(const Object& object, Fn&& fn);
  // The entry owning `body`, or null (no such body now).
  Entry* entryOf(BodyId body) const;
  void build(Entry& e);
  void removeBody(Entry& e);
  void pushPoses(float dt);
  void moveCharacter(Entry& e, CharacterBody& character);
  void pullPoses();
  void deliver(World& world);

  PhysicsWorld physics_;
  std::vector<std::unique_ptr<Entry>> entries_;  // enable order
  // Entries of disabled colliders, kept for the next enable: pooled projectiles
  // come and go every few frames, and should not allocate each time.
  std::vector<std::unique_ptr<Entry>> spareEntries_;
  std::vector<Entry*> byBody_;  // by body slot index (BodyId::index - 1)
  std::vector<std::pair<BodyId, BodyId>> characterTouches_;  // this step, character first
  // Step scratch, kept to avoid allocating per step.
  std::vector<BodyId> touchScratch_;
  std::vector<ContactEvent> eventScratch_;
  std::vector<std::pair<BodyId, BodyId>> touchEventScratch_;
  std::vector<RayHit> hitScratch_;
  std::vector<Penetration> overlapScratch_;
  bool dirty_ = false;
  std::uint64_t enables_ = 0;  // colliders enabled so far: each entry's enable order
};

}  // namespace eng
