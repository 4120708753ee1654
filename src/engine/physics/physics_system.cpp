// Index
//   [entries]  the per-collider record and how its body is chosen and built
//   [step]     sync, poses in, step, poses out, delivery
//   [queries]  rays by mask and by layer name
#include "engine/physics/physics_system.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/character_body.h"
#include "engine/physics/character_motion.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace eng {
namespace {

// Transform poses closer than this to the last one pushed count as unmoved, so
// rounding in a parent chain does not teleport bodies every step.
constexpr float kMovedDistance = 1e-5f;
constexpr float kMovedRotation = 1e-6f;
// Overlap (metres) at which a character starts touching a static or kinematic body.
constexpr float kTouchBeginDepth = 1e-3f;

std::uint64_t packHandle(Handle h) {
  return (static_cast<std::uint64_t>(h.generation) << 32) | h.index;
}

Handle unpackHandle(std::uint64_t data) {
  return Handle{static_cast<std::uint32_t>(data & 0xFFFFFFFFu),
                static_cast<std::uint32_t>(data >> 32)};
}

// An enabled RigidBody or CharacterBody on `o`.
bool moves(const Object& o) {
  const RigidBody* rb = o.get<RigidBody>();
  const CharacterBody* cb = o.get<CharacterBody>();
  return (rb && rb->isActiveAndEnabled()) || (cb && cb->isActiveAndEnabled());
}

// Parts of one moving thing (a collider and a collider under it) do not report
// each other.
bool related(const Object& a, const Object& b) {
  return &a == &b || a.transform().isChildOf(b.transform()) ||
         b.transform().isChildOf(a.transform());
}

bool moved(glm::vec3 p, glm::quat q, glm::vec3 lastP, glm::quat lastQ) {
  return glm::distance(p, lastP) > kMovedDistance ||
         std::abs(glm::dot(q, lastQ)) < 1.0f - kMovedRotation;
}

}  // namespace

// ---------------------------------------------------------------- [entries]

struct PhysicsEntry {
  Collider* collider = nullptr;   // removed from the system before the collider goes
  std::uint64_t enableOrder = 0;  // entries_ is in this order
  Object* object = nullptr;
  BodyId body;
  MotionType motion = MotionType::Static;
  bool primary = false;  // follows the object's RigidBody / CharacterBody
  Ref<RigidBody> rigidBody;
  Ref<CharacterBody> character;
  bool dirty = true;
  bool layerWarned = false;
  std::uint32_t layer = 0;
  glm::vec3 offset{0.0f};        // scaled collider centre, in the object's frame
  glm::vec3 lastPosition{0.0f};  // object pose last pushed in or written back
  glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
  std::vector<BodyId> touching;  // characters: what they touched after the last move, sorted
};

PhysicsSystem::PhysicsSystem() = default;
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem::Entry* PhysicsSystem::find(const Collider& collider) { return collider.entry_; }

template <class Fn>
void PhysicsSystem::eachEntryOn(const Object& object, Fn&& fn) {
  for (const auto& c : object.components()) {
    const auto* collider = dynamic_cast<const Collider*>(c.get());
    if (collider && collider->entry_) fn(*collider->entry_);
  }
}

PhysicsSystem::Entry* PhysicsSystem::entryOf(BodyId body) const {
  if (body.index == 0 || body.index > byBody_.size()) return nullptr;
  Entry* e = byBody_[body.index - 1];
  return e && e->body == body ? e : nullptr;
}

void PhysicsSystem::colliderEnabled(Collider& collider) {
  if (find(collider)) return;
  std::unique_ptr<Entry> e;
  if (spareEntries_.empty()) {
    e = std::make_unique<Entry>();
  } else {
    e = std::move(spareEntries_.back());
    spareEntries_.pop_back();
    std::vector<BodyId> touching = std::move(e->touching);  // keeps its capacity
    *e = Entry{};
    e->touching = std::move(touching);
    e->touching.clear();
  }
  e->collider = &collider;
  e->object = &collider.object();
  e->enableOrder = ++enables_;
  collider.entry_ = e.get();
  entries_.push_back(std::move(e));
  // The object's first collider may have changed: its siblings are rebuilt too.
  objectChanged(collider.object());
}

void PhysicsSystem::colliderDisabled(Collider& collider) {
  Entry* e = find(collider);
  if (!e) return;
  Object* object = e->object;
  const bool wasPrimary = e->primary;
  removeBody(*e);
  collider.entry_ = nullptr;
  // Entries are in enable order: found by it, not by a walk over every collider (a bolt
  // put away leaves among hundreds).
  auto it = std::lower_bound(
      entries_.begin(), entries_.end(), e->enableOrder,
      [](const std::unique_ptr<Entry>& p, std::uint64_t order) { return p->enableOrder < order; });
  spareEntries_.push_back(std::move(*it));
  entries_.erase(it);
  if (wasPrimary && !object->isDestroyed()) objectChanged(*object);
}

void PhysicsSystem::objectChanged(Object& object) {
  // Colliders under the object ride along with it, so they change with it. Walked from
  // the object down, not over every collider: pooled bolts are enabled every few frames
  // among hundreds of others.
  eachEntryOn(object, [](Entry& e) { e.dirty = true; });
  for (const Transform* child : object.transform().children()) objectChanged(child->object());
}

void PhysicsSystem::colliderChanged(Collider& collider) {
  if (Entry* e = find(collider)) e->dirty = true;
}

void PhysicsSystem::objectDestroyed(Object& object) {
  // Colliders leave through onDisable; this catches any that never got there.
  bool any = false;
  eachEntryOn(object, [&](Entry& e) {
    removeBody(e);
    e.collider->entry_ = nullptr;
    any = true;
  });
  if (!any) return;
  entries_.erase(
      std::remove_if(entries_.begin(), entries_.end(),
                     [&](const std::unique_ptr<Entry>& e) { return e->object == &object; }),
      entries_.end());
}

BodyId PhysicsSystem::bodyOf(const Object& object) const {
  // The primary body, else the one of the collider enabled first.
  const Entry* first = nullptr;
  const_cast<PhysicsSystem*>(this)->eachEntryOn(object, [&](const Entry& e) {
    if (e.body.isNull()) return;
    if (!first || (e.primary && !first->primary) ||
        (e.primary == first->primary && e.enableOrder < first->enableOrder)) {
      first = &e;
    }
  });
  return first ? first->body : kNullBody;
}

Object* PhysicsSystem::objectOf(BodyId body) const {
  if (!entryOf(body)) return nullptr;
  Trackable* t = resolveHandle(unpackHandle(physics_.userData(body)));
  return dynamic_cast<Object*>(t);
}

void PhysicsSystem::removeBody(Entry& e) {
  if (!e.body.isNull()) {
    if (entryOf(e.body) == &e) byBody_[e.body.index - 1] = nullptr;
    physics_.destroyBody(e.body);
  }
  e.body = kNullBody;
  if (e.collider) e.collider->body_ = kNullBody;
  e.touching.clear();
}

void PhysicsSystem::build(Entry& e) {
  Object& o = *e.object;
  // A rebuilt dynamic body keeps moving as it did.
  glm::vec3 keptVelocity(0.0f);
  const bool rebuilt = !e.body.isNull() && e.motion == MotionType::Dynamic;
  if (rebuilt) keptVelocity = physics_.linearVelocity(e.body);
  removeBody(e);
  e.dirty = false;

  // The object's first registered collider carries its motion; later ones follow.
  const Entry* first = nullptr;
  eachEntryOn(o, [&](const Entry& other) {
    if (!first || other.enableOrder < first->enableOrder) first = &other;
  });
  e.primary = first == &e;
  RigidBody* rb = o.get<RigidBody>();
  if (rb && !rb->isActiveAndEnabled()) rb = nullptr;
  CharacterBody* cb = o.get<CharacterBody>();
  if (cb && !cb->isActiveAndEnabled()) cb = nullptr;
  e.rigidBody = rb;
  e.character = cb;
  bool carried = false;  // under a moving object: follows it instead of standing still
  for (const Object* p = o.parent(); p && !carried; p = p->parent()) carried = moves(*p);
  if (!rb && !cb) {
    e.motion = carried ? MotionType::Kinematic : MotionType::Static;
    e.primary = false;
  } else if (!e.primary || cb || rb->isKinematic()) {
    e.motion = MotionType::Kinematic;
  } else {
    e.motion = MotionType::Dynamic;
  }
  if (!e.primary) e.character = nullptr;

  const int rawLayer = o.layer();
  e.layer = 0;
  if (rawLayer >= 0 && rawLayer < static_cast<int>(kLayerCount)) {
    e.layer = static_cast<std::uint32_t>(rawLayer);
  } else if (!e.layerWarned) {
    e.layerWarned = true;
    Log::warning("physics: object \"" + o.path() + "\" has layer " + std::to_string(rawLayer) +
                 ", outside 0..31; its body goes on \"Default\"");
  }

  const Transform& t = o.transform();
  const glm::vec3 scale = glm::abs(t.lossyScale());
  const glm::vec3 position = t.position();
  const glm::quat rotation = t.rotation();
  e.offset = e.collider->center() * scale;

  BodyDef d;
  d.shape = e.collider->scaledShape(scale);
  d.motion = e.motion;
  d.position = position + rotation * e.offset;
  d.rotation = rotation;
  d.isTrigger = e.collider->isTrigger();
  d.layer = e.layer;
  d.userData = packHandle(o.handle());
  d.friction = e.collider->friction();
  d.restitution = e.collider->restitution();
  if (e.motion == MotionType::Dynamic) {
    d.mass = rb->mass();
    d.freezePosition = rb->freezePosition();
    d.freezeRotation = rb->freezeRotation();
    d.linearDamping = rb->damping();
    d.linearVelocity = rebuilt ? keptVelocity : rb->pendingVelocity_;
  }
  e.body = physics_.createBody(d);
  e.collider->body_ = e.body;
  e.lastPosition = position;
  e.lastRotation = rotation;
  if (!e.body.isNull()) {
    if (byBody_.size() < e.body.index) byBody_.resize(e.body.index, nullptr);
    byBody_[e.body.index - 1] = &e;
  } else {
    Log::error("physics: collider of \"" + o.path() + "\" has no body (see the reason above)");
  }
}

// ---------------------------------------------------------------- [step]

void PhysicsSystem::syncBodies() {
  for (auto& ep : entries_) {
    Entry& e = *ep;
    if (e.object->isDestroyed() || e.collider->isDestroyed()) {
      // Destroyed objects and colliders count as gone at once, though they
      // leave only at the end of the frame.
      removeBody(e);
      continue;
    }
    const RigidBody* rb = e.rigidBody.get();
    const CharacterBody* cb = e.character.get();
    if ((rb && rb->isDestroyed()) || (cb && cb->isDestroyed())) e.dirty = true;
    if (e.dirty) {
      build(e);
      continue;
    }
    if (e.body.isNull()) continue;
    const int raw = e.object->layer();
    const std::uint32_t layer =
        raw >= 0 && raw < static_cast<int>(kLayerCount) ? static_cast<std::uint32_t>(raw) : 0u;
    if (layer != e.layer) {
      e.layer = layer;
      physics_.setLayer(e.body, layer);
    }
  }
}

void PhysicsSystem::moveCharacter(Entry& e, CharacterBody& character) {
  Transform& t = e.object->transform();
  const glm::vec3 position = t.position();
  const glm::quat rotation = t.rotation();
  const glm::vec3 desired = position + rotation * e.offset;
  const glm::vec3 from = physics_.position(e.body);
  glm::vec3 resolved;
  if (character.teleportPending_) {
    resolved =
        resolvePenetration(physics_, e.body, desired, character.blockingMask_, character.settings_);
    character.teleportPending_ = false;
  } else {
    resolved = eng::moveCharacter(physics_, e.body, from, desired - from, character.blockingMask_,
                                  character.settings_);
  }
  physics_.setPose(e.body, resolved, rotation);
  if (glm::distance(resolved, desired) > 1e-6f) t.setPosition(resolved - rotation * e.offset);
  e.lastPosition = t.position();
  e.lastRotation = rotation;

  // What the character walks into: bodies its shape overlaps where it ended, and
  // the blockers it was stopped by (probed a little further along the blocked
  // motion, since the move stops a skin short of them). Dynamic bodies and
  // triggers report through the physics world's own entries.
  glm::vec3 probe = resolved;
  const glm::vec3 blocked = desired - resolved;
  const float blockedLength = glm::length(blocked);
  if (blockedLength > 1e-5f) {
    const float skin = std::clamp(character.settings_.skinWidth, 0.0f, 0.1f);
    probe += blocked * (std::min(blockedLength, 2.0f * skin + 1e-3f) / blockedLength);
  }
  physics_.penetrations(e.body, probe, physics_.layers().collisionMask(e.layer), overlapScratch_);
  std::vector<BodyId>& now = touchScratch_;
  now.clear();
  for (const Penetration& p : overlapScratch_) {
    const Entry* other = entryOf(p.body);
    if (!other || related(*other->object, *e.object)) continue;
    if (other->motion == MotionType::Dynamic) continue;
    // Standing exactly on a floor overlaps it by rounding noise, in and out from
    // step to step: a touch begins only a little deeper, and lasts while any
    // overlap is left.
    const bool was = std::binary_search(e.touching.begin(), e.touching.end(), p.body);
    if (!was && p.depth < kTouchBeginDepth) continue;
    now.push_back(p.body);
    if (!was) characterTouches_.emplace_back(std::min(e.body, p.body), std::max(e.body, p.body));
  }
  std::sort(now.begin(), now.end());
  e.touching.swap(now);
}

void PhysicsSystem::pushPoses(float dt) {
  characterTouches_.clear();
  // Characters first, so colliders carried under them follow the resolved pose.
  for (auto& ep : entries_) {
    if (ep->body.isNull()) continue;
    if (CharacterBody* cb = ep->character.get()) moveCharacter(*ep, *cb);
  }
  for (auto& ep : entries_) {
    Entry& e = *ep;
    if (e.body.isNull() || e.character.get()) continue;
    const Transform& t = e.object->transform();
    const glm::vec3 position = t.position();
    const glm::quat rotation = t.rotation();
    const glm::vec3 origin = position + rotation * e.offset;
    switch (e.motion) {
      case MotionType::Kinematic:
        // Whenever its transform changed at all, so it moves exactly as the transform
        // does. One left where the last step put it keeps that pose, and the step then
        // finds no motion: a kinematic body that stopped has no velocity left.
        if (position != e.lastPosition || rotation != e.lastRotation) {
          physics_.setPose(e.body, origin, rotation);
        }
        break;
      case MotionType::Static:
      case MotionType::Dynamic:
        if (moved(position, rotation, e.lastPosition, e.lastRotation)) {
          physics_.teleport(e.body, origin, rotation);
        }
        break;
    }
    e.lastPosition = position;
    e.lastRotation = rotation;
    if (e.motion == MotionType::Dynamic) {
      const RigidBody* rb = e.rigidBody.get();
      if (rb && !rb->useGravity()) {
        // The step adds gravity * dt to the velocity; take it off beforehand.
        physics_.setLinearVelocity(e.body,
                                   physics_.linearVelocity(e.body) - physics_.gravity() * dt);
      }
    }
  }
  // Two characters walking into each other find the pair twice.
  std::sort(characterTouches_.begin(), characterTouches_.end());
  characterTouches_.erase(std::unique(characterTouches_.begin(), characterTouches_.end()),
                          characterTouches_.end());
}

void PhysicsSystem::pullPoses() {
  for (auto& ep : entries_) {
    Entry& e = *ep;
    if (e.body.isNull() || e.motion != MotionType::Dynamic) continue;
    Transform& t = e.object->transform();
    const glm::quat rotation = physics_.rotation(e.body);
    t.setRotation(rotation);
    t.setPosition(physics_.position(e.body) - rotation * e.offset);
    e.lastPosition = t.position();
    e.lastRotation = t.rotation();
  }
}

void PhysicsSystem::deliver(World& world) {
  // Copies: hooks may enable, disable or destroy colliders while we go. Hooks
  // never step the physics, so the scratch copies are not reused under us.
  std::vector<ContactEvent>& events = eventScratch_;
  events.assign(physics_.entries().begin(), physics_.entries().end());
  std::vector<std::pair<BodyId, BodyId>>& touches = touchEventScratch_;
  touches.assign(characterTouches_.begin(), characterTouches_.end());
  auto pairOf = [this](BodyId a, BodyId b, Object*& oa, Object*& ob) {
    oa = objectOf(a);
    ob = objectOf(b);
    return oa && ob && !related(*oa, *ob);
  };
  Object* a = nullptr;
  Object* b = nullptr;
  for (const ContactEvent& ev : events) {
    if (!pairOf(ev.bodyA, ev.bodyB, a, b)) continue;
    if (ev.isTrigger) {
      world.dispatchTriggerEnter(*a, *b);
      if (pairOf(ev.bodyA, ev.bodyB, a, b)) world.dispatchTriggerEnter(*b, *a);
    } else {
      world.dispatchCollisionEnter(*a, *b);
      if (pairOf(ev.bodyA, ev.bodyB, a, b)) world.dispatchCollisionEnter(*b, *a);
    }
  }
  for (const auto& [ba, bb] : touches) {
    if (!pairOf(ba, bb, a, b)) continue;
    world.dispatchCollisionEnter(*a, *b);
    if (pairOf(ba, bb, a, b)) world.dispatchCollisionEnter(*b, *a);
  }
}

void PhysicsSystem::step(World& world, float dt) {
  syncBodies();
  pushPoses(dt);
  physics_.step(dt);
  pullPoses();
  deliver(world);
}

// ---------------------------------------------------------------- [queries]

std::uint32_t PhysicsSystem::layerMask(std::initializer_list<std::string_view> names) const {
  return physics_.layers().maskOf(names);
}

Object* PhysicsSystem::raycast(glm::vec3 from, glm::vec3 to, std::uint32_t mask, RayHit* hit,
                               TriggerQuery triggers) {
  syncBodies();
  const RayHit h = physics_.rayCast(from, to, mask, triggers);
  if (hit) *hit = h;
  return h.hit ? objectOf(h.body) : nullptr;
}

Object* PhysicsSystem::raycast(glm::vec3 from, glm::vec3 to,
                               std::initializer_list<std::string_view> layers, RayHit* hit,
                               TriggerQuery triggers) {
  return raycast(from, to, layerMask(layers), hit, triggers);
}

void PhysicsSystem::raycastAll(glm::vec3 from, glm::vec3 to, std::uint32_t mask,
                               std::vector<Object*>& out, TriggerQuery triggers) {
  out.clear();
  syncBodies();
  physics_.rayCastAll(from, to, mask, hitScratch_, triggers);
  for (const RayHit& h : hitScratch_) {
    Object* o = objectOf(h.body);
    if (o && std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
  }
}

bool PhysicsSystem::lineClear(glm::vec3 from, glm::vec3 to, std::uint32_t mask) {
  syncBodies();
  return !physics_.rayCast(from, to, mask).hit;
}

}  // namespace eng
