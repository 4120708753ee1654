// Index
//   [conversions]  glm <-> Bullet, finiteness checks
//   [filters]      broadphase pair filter, query callbacks
//   [impl]         the Bullet objects, the body slots, contact bookkeeping
//   [bodies] [layers] [step] [queries]  the public functions, in header order
#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/result.h"

namespace eng {
namespace {

// ---------------------------------------------------------------- [conversions]

btVector3 toBt(glm::vec3 v) { return btVector3(v.x, v.y, v.z); }
btQuaternion toBt(glm::quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
glm::vec3 toGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

bool finite(float f) { return std::isfinite(f); }
bool finite(glm::vec3 v) { return finite(v.x) && finite(v.y) && finite(v.z); }
bool finite(glm::quat q) { return finite(q.x) && finite(q.y) && finite(q.z) && finite(q.w); }

btTransform makeTransform(glm::vec3 position, glm::quat rotation) {
  return btTransform(toBt(glm::normalize(rotation)), toBt(position));
}

btVector3 axisFactor(glm::bvec3 frozen) {
  return btVector3(frozen.x ? 0.0f : 1.0f, frozen.y ? 0.0f : 1.0f, frozen.z ? 0.0f : 1.0f);
}

bool isFixed(const btCollisionObject* o) { return o->isStaticObject(); }

bool isTriggerObject(const btCollisionObject* o) {
  return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// A surface whose normal does not face against the motion by at least this
// much (cosine) is one the motion slides along or leaves, not a blocker.
constexpr float kOpposingCos = 1e-4f;

// ---------------------------------------------------------------- [filters]

// Layer matrix through the proxies' group (the body's layer bit) and mask (its
// matrix row), as Bullet's default does. Beyond it, a pair is worth contacts
// only when a dynamic body responds to them or a trigger reports them: a
// walking guard's capsule against the floor would otherwise cost a GJK query
// every step for nothing, and a stage of touching walls would fill the pair
// cache.
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0) return false;
    if ((p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) return false;
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!o0->isStaticOrKinematicObject() || !o1->isStaticOrKinematicObject()) return true;
    return (isTriggerObject(o0) || isTriggerObject(o1)) && !(isFixed(o0) && isFixed(o1));
  }
};

// Queries select bodies by their layer bit alone: a ray on the "Obstacle" mask
// hits obstacles whatever the matrix says about the ray's own layer.
bool queryAccepts(const btBroadphaseProxy* proxy, std::uint32_t mask, TriggerQuery triggers,
                  const btCollisionObject* self) {
  const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (o == self) return false;
  if ((static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) == 0) return false;
  return triggers == TriggerQuery::Include || !isTriggerObject(o);
}

struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
  ClosestRay(const btVector3& from, const btVector3& to, std::uint32_t mask, TriggerQuery triggers)
      : ClosestRayResultCallback(from, to), mask(mask), triggers(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return queryAccepts(proxy, mask, triggers, nullptr);
  }
  std::uint32_t mask;
  TriggerQuery triggers;
};

struct RawHit {
  const btCollisionObject* object;
  float fraction;
  btVector3 normal;
};

struct AllRays final : btCollisionWorld::RayResultCallback {
  AllRays(std::uint32_t mask, TriggerQuery triggers, std::vector<RawHit>& hits)
      : mask(mask), triggers(triggers), hits(hits) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return queryAccepts(proxy, mask, triggers, nullptr);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_collisionObject->getWorldTransform().getBasis() *
                                                 r.m_hitNormalLocal;
    hits.push_back(RawHit{r.m_collisionObject, static_cast<float>(r.m_hitFraction), n});
    return m_closestHitFraction;  // unchanged, so the ray goes on
  }
  std::uint32_t mask;
  TriggerQuery triggers;
  std::vector<RawHit>& hits;
};

struct Sweep final : btCollisionWorld::ConvexResultCallback {
  Sweep(const btCollisionObject* self, std::uint32_t mask, TriggerQuery triggers, btVector3 dir)
      : self(self), mask(mask), triggers(triggers), dir(dir) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return queryAccepts(proxy, mask, triggers, self);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                           bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.fuzzyZero()) return m_closestHitFraction;
    n.normalize();
    if (n.dot(dir) > -kOpposingCos) return m_closestHitFraction;
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    hitObject = r.m_hitCollisionObject;
    normal = n;
    point = r.m_hitPointLocal;  // Bullet reports the cast's hit point in world space
    return r.m_hitFraction;
  }
  const btCollisionObject* self;
  std::uint32_t mask;
  TriggerQuery triggers;
  btVector3 dir;
  const btCollisionObject* hitObject = nullptr;
  btVector3 normal{0, 0, 0};
  btVector3 point{0, 0, 0};
};

struct RawPenetration {
  const btCollisionObject* object;
  btVector3 normal;
  float depth;
};

struct Overlap final : btCollisionWorld::ContactResultCallback {
  Overlap(const btCollisionObject* self, const btCollisionObject* probe, std::uint32_t mask,
          TriggerQuery triggers, std::vector<RawPenetration>& out)
      : self(self), probe(probe), mask(mask), triggers(triggers), out(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return queryAccepts(proxy, mask, triggers, self);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    const float distance = cp.getDistance();
    if (!(distance < 0.0f)) return 0;
    // m_normalWorldOnB points from the second object toward the first.
    const bool probeFirst = w0->getCollisionObject() == probe;
    const btCollisionObject* other =
        probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    const btVector3 n = probeFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    out.push_back(RawPenetration{other, n, -distance});
    return 0;
  }
  const btCollisionObject* self;
  const btCollisionObject* probe;
  std::uint32_t mask;
  TriggerQuery triggers;
  std::vector<RawPenetration>& out;
};

// Bullet's world with one shortcut in its step: every step refreshes the bounds of every
// awake body, and a moving kinematic body has just had its own refreshed by setPose at
// the pose it still has. Bullet's second refresh then finds the bounds inside the
// broadphase's padded entry and changes nothing, so it is left out (`posed` marks the
// bodies; the mark is the step number through user index 2).
class StepWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  int step = 1;  // marks bodies posed before the step now coming
  void posed(btCollisionObject& o) { o.setUserIndex2(step); }
  void updateAabbs() override {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      btCollisionObject* o = m_collisionObjects[i];
      if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
      if (o->getUserIndex2() == step && o->isKinematicObject()) continue;
      updateSingleAabb(o);
    }
  }
};

Status validShape(const BodyDef& def) {
  const ShapeDef& s = def.shape;
  switch (s.type) {
    case ShapeType::Box:
      if (!finite(s.halfExtents) || s.halfExtents.x <= 0 || s.halfExtents.y <= 0 ||
          s.halfExtents.z <= 0) {
        return Status::Fail("box half extents must be finite and positive");
      }
      return Status::Ok();
    case ShapeType::Sphere:
      if (!finite(s.radius) || s.radius <= 0) {
        return Status::Fail("sphere radius must be finite and positive");
      }
      return Status::Ok();
    case ShapeType::Capsule:
      if (!finite(s.radius) || s.radius <= 0 || !finite(s.height) || s.height < 2 * s.radius) {
        return Status::Fail(
            "capsule needs a positive radius and a height of at least twice the radius");
      }
      return Status::Ok();
    case ShapeType::Mesh:
      if (def.motion == MotionType::Dynamic) {
        return Status::Fail("a triangle mesh cannot be dynamic; use a box, sphere or capsule");
      }
      if (s.vertices.empty() || s.indices.empty() || s.indices.size() % 3 != 0) {
        return Status::Fail("mesh needs vertices and a non-empty index list of whole triangles");
      }
      for (glm::vec3 v : s.vertices) {
        if (!finite(v)) {
          return Status::Fail("mesh vertex is not finite");
        }
      }
      for (std::uint32_t i : s.indices) {
        if (i >= s.vertices.size()) {
          return Status::Fail("mesh index " + std::to_string(i) + " is past the " +
                              std::to_string(s.vertices.size()) + " vertices");
        }
      }
      return Status::Ok();
  }
  return Status::Fail("unknown shape type");
}

Status validDef(const BodyDef& def) {
  if (def.layer >= kLayerCount) {
    return Status::Fail("layer " + std::to_string(def.layer) + " is out of range; use 0..31");
  }
  if (!finite(def.position) || !finite(def.rotation) || !finite(def.linearVelocity)) {
    return Status::Fail("position, rotation and velocity must be finite");
  }
  if (glm::length(def.rotation) < 1e-6f) {
    return Status::Fail("rotation is a zero quaternion");
  }
  if (def.motion == MotionType::Dynamic && !(finite(def.mass) && def.mass > 0)) {
    return Status::Fail("a dynamic body needs a finite positive mass");
  }
  if (!(def.friction >= 0 && finite(def.friction)) ||
      !(def.restitution >= 0 && def.restitution <= 1) ||
      !(def.linearDamping >= 0 && def.linearDamping <= 1) ||
      !(def.angularDamping >= 0 && def.angularDamping <= 1)) {
    return Status::Fail("friction must be >= 0; restitution and damping within [0, 1]");
  }
  return validShape(def);
}

}  // namespace

// ---------------------------------------------------------------- [impl]

struct PhysicsWorld::Impl {
  struct Slot {
    std::uint32_t generation = 1;
    // Declared in build order so they die body first, mesh last.
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> body;
    MotionType motion = MotionType::Static;
    std::uint32_t layer = 0;
    std::uint64_t userData = 0;
    // The primitive's measures, to match a spare against a later body.
    ShapeType shapeType = ShapeType::Box;
    glm::vec3 halfExtents{0.0f};
    float radius = 0.0f;
    float height = 0.0f;
  };

  // A pair touching after a step, with what its entry would report.
  struct Touch {
    ContactEvent event;
    float distance;
  };

  // Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms
  // (4.4 MB, every page touched up front); beyond its pool it allocates one at a time.
  // The game's stages peak at 13 of each, the bench with 85 bolt shooters at 79.
  static btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
  }
  btDefaultCollisionConfiguration config{poolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter pairFilter;
  StepWorld world{&dispatcher, &broadphase, &solver, &config};

  PhysicsLayers layers;
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  std::size_t liveCount = 0;

  // Bullet objects of destroyed primitive bodies, kept for the next body of the
  // same shape: pooled projectiles come and go every few frames. A kinematic spare
  // stays parked in the Bullet world, asleep and outside every pair and query (no
  // layer bit, no mask), so the next kinematic body of its shape is made without a
  // new broadphase entry: Bullet frees and allocates tree nodes whenever an entry
  // leaves or joins. Other spares are out of the world and rebuilt in place when taken.
  struct Spare {
    ShapeType type = ShapeType::Box;
    glm::vec3 halfExtents{0.0f};
    float radius = 0.0f;
    float height = 0.0f;
    bool parked = false;  // still in the Bullet world
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> body;
  };
  // Parked spares cost the step a few tens of nanoseconds each; beyond this many,
  // bodies are freed instead.
  static constexpr std::size_t kMaxSpares = 2048;
  std::vector<Spare> spares;
  btNodeStack pairSearchStack;  // reused by findPairs

  static bool sameShape(const Spare& spare, const ShapeDef& s) {
    if (spare.type != s.type) return false;
    switch (s.type) {
      case ShapeType::Box:
        return spare.halfExtents == s.halfExtents;
      case ShapeType::Sphere:
        return spare.radius == s.radius;
      case ShapeType::Capsule:
        return spare.radius == s.radius && spare.height == s.height;
      case ShapeType::Mesh:
        return false;
    }
    return false;
  }

  // Keeps the body's Bullet objects for reuse. The body is still in the world: it
  // stays parked there when kinematic, and leaves otherwise.
  void keepSpare(Slot& slot) {
    btRigidBody* body = slot.body.get();
    if (slot.mesh || slot.shapeType == ShapeType::Mesh || spares.size() >= kMaxSpares) {
      world.removeRigidBody(body);
      return;
    }
    Spare spare;
    spare.type = slot.shapeType;
    spare.halfExtents = slot.halfExtents;
    spare.radius = slot.radius;
    spare.height = slot.height;
    spare.parked = slot.motion == MotionType::Kinematic;
    if (spare.parked) {
      park(*body);
    } else {
      world.removeRigidBody(body);
    }
    spare.shape = std::move(slot.shape);
    spare.body = std::move(slot.body);
    spares.push_back(std::move(spare));
  }

  // A spare of this shape, or false: the most recent one, parked when the body to
  // be made is kinematic. A parked spare taken for another kind of body leaves the
  // world first.
  bool takeSpare(const ShapeDef& def, MotionType motion, Spare& out) {
    const bool wantParked = motion == MotionType::Kinematic;
    std::size_t found = spares.size();
    for (std::size_t i = spares.size(); i-- > 0;) {
      if (!sameShape(spares[i], def)) continue;
      if (found == spares.size()) found = i;
      if (spares[i].parked == wantParked) {
        found = i;
        break;
      }
    }
    if (found == spares.size()) return false;
    out = std::move(spares[found]);
    spares.erase(spares.begin() + static_cast<std::ptrdiff_t>(found));
    if (out.parked && !wantParked) {
      world.removeRigidBody(out.body.get());
      out.parked = false;
    }
    return true;
  }

  // Takes a body out of every pair and every query while it stays in the world.
  // It stays where it was: moved elsewhere, its entry would cost the broadphase's
  // tree more than it saves.
  void park(btRigidBody& body) {
    btBroadphaseProxy* proxy = body.getBroadphaseHandle();
    if (!ENG_ASSERT(proxy, "a body in the world has a broadphase proxy")) return;
    proxy->m_collisionFilterGroup = 0;
    proxy->m_collisionFilterMask = 0;
    btOverlappingPairCache* pairs = world.getPairCache();
    pairs->cleanProxyFromPairs(proxy, &dispatcher);
    pairs->removeOverlappingPairsContainingProxy(proxy, &dispatcher);
    // Asleep, the step leaves it alone (no bounds refresh, no kinematic velocity).
    body.forceActivationState(ISLAND_SLEEPING);
    broadphase.m_needcleanup = true;  // as when an entry is removed
  }

  // Brings a parked body (already rebuilt for its next use) back into the pairs and
  // queries of `layer` as a new entry of the broadphase: its tight bounds, a new
  // number (pairs order their two bodies by it) and its pairs found in Bullet's order.
  void unpark(btRigidBody& body, std::uint32_t layer) {
    btBroadphaseProxy* proxy = body.getBroadphaseHandle();
    if (!ENG_ASSERT(proxy, "a parked body keeps its broadphase proxy")) return;
    btVector3 lo, hi;
    body.getCollisionShape()->getAabb(body.getWorldTransform(), lo, hi);
    moveQuietly(*proxy, lo, hi);  // still in no pair: the move finds none
    proxy->m_uniqueId = ++broadphase.m_gid;
    proxy->m_collisionFilterGroup = static_cast<int>(layerBit(layer));
    proxy->m_collisionFilterMask = static_cast<int>(layers.collisionMask(layer));
    findPairs(static_cast<btDbvtProxy*>(proxy), lo, hi);
  }

  // Parked entries never move, yet must stay in the broadphase's set of moving ones:
  // one left unmoved for two steps goes over to its set of still ones, and that move
  // frees and allocates tree nodes (and again on the way back). So before each step
  // they are marked as moved just now.
  void keepParkedInMotion() {
    for (Spare& spare : spares) {
      if (spare.parked) markMoved(*static_cast<btDbvtProxy*>(spare.body->getBroadphaseHandle()));
    }
  }

  // Files an entry of the moving set under the step now running, in Bullet's own
  // lists of entries by the step they last moved in, as its setAabb does.
  void markMoved(btDbvtProxy& p) {
    const int now = broadphase.m_stageCurrent;
    if (p.stage == now || p.stage == btDbvtBroadphase::STAGECOUNT) return;
    btDbvtProxy*& was = broadphase.m_stageRoots[p.stage];
    if (p.links[0]) {
      p.links[0]->links[1] = p.links[1];
    } else {
      was = p.links[1];
    }
    if (p.links[1]) p.links[1]->links[0] = p.links[0];
    btDbvtProxy*& list = broadphase.m_stageRoots[now];
    p.links[0] = nullptr;
    p.links[1] = list;
    if (list) list->links[0] = &p;
    list = &p;
    p.stage = now;
  }

  // Puts a parked entry's bounds at lo..hi exactly, as a new entry's are, without
  // the pair search and bookkeeping of Bullet's own move: it is still in no pair.
  void moveQuietly(btBroadphaseProxy& proxy, const btVector3& lo, const btVector3& hi) {
    auto& p = static_cast<btDbvtProxy&>(proxy);
    if (p.stage == btDbvtBroadphase::STAGECOUNT) {
      // Among the still entries after all: Bullet's move takes it back to the others.
      broadphase.setAabb(&proxy, lo, hi, &dispatcher);
      return;
    }
    btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
    broadphase.m_sets[0].update(p.leaf, bounds);
    p.m_aabbMin = lo;
    p.m_aabbMax = hi;
    markMoved(p);
  }

  // Offers the broadphase every pair of `proxy` with an entry that the bounds overlap,
  // as Bullet does for an entry it creates: the set in motion first, then the still
  // one, each offer counted as new (the pair filter decides which are kept).
  void findPairs(btDbvtProxy* proxy, const btVector3& lo, const btVector3& hi) {
    struct Collector final : btDbvt::ICollide {
      btDbvtBroadphase* broadphase;
      btDbvtProxy* proxy;
      void Process(const btDbvtNode* n) override {
        if (n == proxy->leaf) return;
        broadphase->m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(n->data), proxy);
        ++broadphase->m_newpairs;
      }
    };
    Collector collector;
    collector.broadphase = &broadphase;
    collector.proxy = proxy;
    const btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
    for (btDbvt& set : broadphase.m_sets) {
      set.collideTVNoStackAlloc(set.m_root, bounds, pairSearchStack, collector);
    }
  }

  std::vector<Touch> touching;                         // this step, sorted by pair
  std::vector<std::pair<BodyId, BodyId>> wasTouching;  // previous step, sorted
  std::vector<ContactEvent> entries;

  // Query scratch, kept to avoid allocating per call.
  mutable std::vector<RawHit> rawHits;
  mutable std::vector<RawPenetration> rawPenetrations;
  btNodeStack contactStack;
  std::vector<btCollisionObject*> contactCandidates;

  // Bullet's contactTest (every body whose bounds meet the probe's, in the same
  // order, through the callback's filter), but walking the broadphase on a kept
  // stack: Bullet's own walk allocates whenever more than 64 tree nodes wait, as
  // when a character stands among a crowd of bolts.
  void contactTest(btCollisionObject& probe, btCollisionWorld::ContactResultCallback& cb) {
    struct Gather final : btDbvt::ICollide {
      std::vector<btCollisionObject*>* out;
      void Process(const btDbvtNode* n) override {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(n->data);
        out->push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
      }
    };
    btVector3 lo, hi;
    probe.getCollisionShape()->getAabb(probe.getWorldTransform(), lo, hi);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
    contactCandidates.clear();
    Gather gather;
    gather.out = &contactCandidates;
    for (btDbvt& set : broadphase.m_sets) {
      set.collideTVNoStackAlloc(set.m_root, bounds, contactStack, gather);
    }
    for (btCollisionObject* other : contactCandidates) {
      if (other == &probe || !cb.needsCollision(other->getBroadphaseHandle())) continue;
      world.contactPairTest(&probe, other, cb);
    }
  }

  explicit Impl(const WorldDef& def) {
    world.getPairCache()->setOverlapFilterCallback(&pairFilter);
    world.setGravity(toBt(def.gravity));
    world.getSolverInfo().m_numIterations = std::clamp(def.solverIterations, 1, 100);
    // Bullet keeps static bodies asleep, so a step refreshes only the bounds of
    // what moves; teleport refreshes a static body's own bounds.
    world.setForceUpdateAllAabbs(false);
  }

  ~Impl() {
    for (Slot& s : slots) {
      if (s.body) world.removeRigidBody(s.body.get());
    }
    for (Spare& s : spares) {
      if (s.parked) world.removeRigidBody(s.body.get());
    }
  }

  Slot* get(BodyId id) {
    if (id.index == 0 || id.index > slots.size()) return nullptr;
    Slot& s = slots[id.index - 1];
    return (s.body && s.generation == id.generation) ? &s : nullptr;
  }
  const Slot* get(BodyId id) const { return const_cast<Impl*>(this)->get(id); }

  // Looks the handle up, logging a stale one on behalf of `what`.
  Slot* require(BodyId id, const char* what) {
    Slot* s = get(id);
    if (!s && !id.isNull()) {
      Log::warning(std::string("PhysicsWorld::") + what + ": body " + std::to_string(id.index) +
                   "/" + std::to_string(id.generation) + " no longer exists");
    }
    return s;
  }
  const Slot* require(BodyId id, const char* what) const {
    return const_cast<Impl*>(this)->require(id, what);
  }

  BodyId idOf(const btCollisionObject* o) const {
    const auto index = static_cast<std::uint32_t>(o->getUserIndex());
    return BodyId{index + 1, slots[index].generation};
  }

  std::uint64_t userDataOf(const btCollisionObject* o) const {
    return slots[static_cast<std::uint32_t>(o->getUserIndex())].userData;
  }

  static std::unique_ptr<btCollisionShape> makeShape(const ShapeDef& s,
                                                     std::unique_ptr<btTriangleMesh>& mesh) {
    switch (s.type) {
      case ShapeType::Box: {
        auto box = std::make_unique<btBoxShape>(toBt(s.halfExtents));
        // The margin lies inside the extents; keep it from swallowing a thin box.
        const float smallest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
        box->setMargin(std::min(box->getMargin(), 0.5f * smallest));
        return box;
      }
      case ShapeType::Sphere:
        return std::make_unique<btSphereShape>(s.radius);
      case ShapeType::Capsule:
        return std::make_unique<btCapsuleShape>(s.radius, s.height - 2 * s.radius);
      case ShapeType::Mesh: {
        mesh = std::make_unique<btTriangleMesh>(true, false);
        for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
          mesh->addTriangle(toBt(s.vertices[s.indices[i]]), toBt(s.vertices[s.indices[i + 1]]),
                            toBt(s.vertices[s.indices[i + 2]]), false);
        }
        return std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
      }
    }
    return nullptr;
  }

  // Re-creates the body's broadphase proxy so new group and mask apply to the
  // pairs it already has, not only to future ones.
  void refilter(Slot& s) {
    btBroadphaseProxy* proxy = s.body->getBroadphaseHandle();
    if (!ENG_ASSERT(proxy, "a body in the world has a broadphase proxy")) return;
    // A sleeping body would not notice that its support stopped counting.
    wakeTouching(s.body.get());
    if (s.motion != MotionType::Static) s.body->activate(true);
    proxy->m_collisionFilterGroup = static_cast<int>(layerBit(s.layer));
    proxy->m_collisionFilterMask = static_cast<int>(layers.collisionMask(s.layer));
    world.refreshBroadphaseProxy(s.body.get());
  }

  // Wakes the bodies resting on `o`, so they fall when it goes away.
  void wakeTouching(const btCollisionObject* o) {
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      if (m->getBody0() == o) const_cast<btCollisionObject*>(m->getBody1())->activate();
      if (m->getBody1() == o) const_cast<btCollisionObject*>(m->getBody0())->activate();
    }
  }

  bool wasTouchingPair(BodyId a, BodyId b) const {
    return std::binary_search(wasTouching.begin(), wasTouching.end(), std::make_pair(a, b));
  }

  // A pair begins touching when a contact point reaches zero distance, and keeps
  // touching while Bullet keeps any point for it (up to its breaking distance).
  // The gap between the two keeps a body resting on another from flickering.
  void gatherEntries() {
    touching.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const int points = m->getNumContacts();
      if (points == 0) continue;
      int deepest = 0;
      for (int p = 1; p < points; ++p) {
        if (m->getContactPoint(p).getDistance() < m->getContactPoint(deepest).getDistance()) {
          deepest = p;
        }
      }
      const btManifoldPoint& cp = m->getContactPoint(deepest);
      BodyId a = idOf(m->getBody0());
      BodyId b = idOf(m->getBody1());
      // m_normalWorldOnB points from body1 toward body0.
      btVector3 normal = -cp.m_normalWorldOnB;
      if (b < a) {
        std::swap(a, b);
        normal = -normal;
      }
      const float distance = cp.getDistance();
      if (distance > 0.0f && !wasTouchingPair(a, b)) continue;
      ContactEvent e;
      e.bodyA = a;
      e.bodyB = b;
      e.isTrigger = isTriggerObject(m->getBody0()) || isTriggerObject(m->getBody1());
      e.point = toGlm((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
      e.normal = toGlm(normal);
      touching.push_back(Touch{e, distance});
    }
    // Compound pairs can own several manifolds: keep the deepest of each pair.
    std::sort(touching.begin(), touching.end(), [](const Touch& x, const Touch& y) {
      if (x.event.bodyA != y.event.bodyA) return x.event.bodyA < y.event.bodyA;
      if (x.event.bodyB != y.event.bodyB) return x.event.bodyB < y.event.bodyB;
      return x.distance < y.distance;
    });
    touching.erase(std::unique(touching.begin(), touching.end(),
                               [](const Touch& x, const Touch& y) {
                                 return x.event.bodyA == y.event.bodyA &&
                                        x.event.bodyB == y.event.bodyB;
                               }),
                   touching.end());

    entries.clear();
    for (const Touch& t : touching) {
      if (!wasTouchingPair(t.event.bodyA, t.event.bodyB)) entries.push_back(t.event);
    }
    wasTouching.clear();
    for (const Touch& t : touching) wasTouching.emplace_back(t.event.bodyA, t.event.bodyB);
  }
};

PhysicsWorld::PhysicsWorld(const WorldDef& def) : impl_(std::make_unique<Impl>(def)) {}

PhysicsWorld::~PhysicsWorld() = default;

// ---------------------------------------------------------------- [bodies]

BodyId PhysicsWorld::createBody(const BodyDef& def) {
  if (const Status valid = validDef(def); !valid) {
    Log::error("PhysicsWorld::createBody: " + valid.error() + "; no body created");
    return kNullBody;
  }
  Impl& w = *impl_;
  Impl::Slot fresh;
  Impl::Spare spare;
  const bool reused = w.takeSpare(def.shape, def.motion, spare);
  fresh.shape = reused ? std::move(spare.shape) : Impl::makeShape(def.shape, fresh.mesh);
  fresh.motion = def.motion;
  fresh.layer = def.layer;
  fresh.shapeType = def.shape.type;
  fresh.halfExtents = def.shape.halfExtents;
  fresh.radius = def.shape.radius;
  fresh.height = def.shape.height;
  fresh.userData = def.userData;

  const bool dynamic = def.motion == MotionType::Dynamic;
  const float mass = dynamic ? def.mass : 0.0f;
  btVector3 inertia(0, 0, 0);
  if (dynamic) fresh.shape->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, fresh.shape.get(), inertia);
  info.m_startWorldTransform = makeTransform(def.position, def.rotation);
  info.m_friction = def.friction;
  info.m_restitution = def.restitution;
  info.m_linearDamping = def.linearDamping;
  info.m_angularDamping = def.angularDamping;
  if (reused) {
    // Built again in place: the same as a new body, without the allocation. A parked
    // body keeps its place in the world: its broadphase entry and world slot.
    btRigidBody* kept = spare.body.release();
    btBroadphaseProxy* proxy = kept->getBroadphaseHandle();
    const int worldIndex = kept->getWorldArrayIndex();
    kept->~btRigidBody();
    fresh.body.reset(new (kept) btRigidBody(info));
    if (spare.parked) {
      fresh.body->setBroadphaseHandle(proxy);
      fresh.body->setWorldArrayIndex(worldIndex);
    }
  } else {
    fresh.body = std::make_unique<btRigidBody>(info);
  }
  btRigidBody& body = *fresh.body;

  int flags = body.getCollisionFlags();
  if (def.motion == MotionType::Kinematic) {
    // Bullet marks every massless body static; a kinematic one must not be, or
    // the world would never derive its velocity from its moves.
    flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
  }
  if (def.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  body.setCollisionFlags(flags);
  body.setLinearFactor(axisFactor(def.freezePosition));
  body.setAngularFactor(axisFactor(def.freezeRotation));
  if (dynamic) body.setLinearVelocity(toBt(def.linearVelocity) * body.getLinearFactor());
  if (def.motion == MotionType::Kinematic) body.setActivationState(DISABLE_DEACTIVATION);

  std::uint32_t index;
  if (!w.freeSlots.empty()) {
    index = w.freeSlots.back();
    w.freeSlots.pop_back();
    fresh.generation = w.slots[index].generation;
    w.slots[index] = std::move(fresh);
  } else {
    index = static_cast<std::uint32_t>(w.slots.size());
    w.slots.push_back(std::move(fresh));
  }
  Impl::Slot& slot = w.slots[index];
  slot.body->setUserIndex(static_cast<int>(index));
  if (reused && spare.parked) {
    w.unpark(*slot.body, def.layer);
  } else {
    w.world.addRigidBody(slot.body.get(), static_cast<int>(layerBit(def.layer)),
                         static_cast<int>(w.layers.collisionMask(def.layer)));
  }
  ++w.liveCount;
  return BodyId{index + 1, slot.generation};
}

void PhysicsWorld::destroyBody(BodyId id) {
  Impl& w = *impl_;
  Impl::Slot* s = w.get(id);
  if (!s) return;
  w.wakeTouching(s->body.get());
  w.keepSpare(*s);  // parks the body or takes it out of the world
  s->body.reset();
  s->shape.reset();
  s->mesh.reset();
  s->generation = s->generation == UINT32_MAX ? 1 : s->generation + 1;
  w.freeSlots.push_back(id.index - 1);
  --w.liveCount;
}

bool PhysicsWorld::isValid(BodyId id) const { return impl_->get(id) != nullptr; }

std::size_t PhysicsWorld::bodyCount() const { return impl_->liveCount; }

glm::vec3 PhysicsWorld::position(BodyId id) const {
  const Impl::Slot* s = impl_->require(id, "position");
  return s ? toGlm(s->body->getWorldTransform().getOrigin()) : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::rotation(BodyId id) const {
  const Impl::Slot* s = impl_->require(id, "rotation");
  return s ? toGlm(s->body->getWorldTransform().getRotation()) : glm::quat(1, 0, 0, 0);
}

void PhysicsWorld::setPose(BodyId id, glm::vec3 position, glm::quat rotation) {
  Impl::Slot* s = impl_->require(id, "setPose");
  if (!s) return;
  if (s->motion != MotionType::Kinematic) {
    Log::warning("PhysicsWorld::setPose: only kinematic bodies follow a pose; use teleport");
    return;
  }
  if (!finite(position) || !finite(rotation) || glm::length(rotation) < 1e-6f) {
    Log::warning("PhysicsWorld::setPose: pose is not finite; body left where it was");
    return;
  }
  // The interpolation transform still holds the last step's pose: the step
  // turns the difference into the body's velocity.
  s->body->setWorldTransform(makeTransform(position, rotation));
  impl_->world.updateSingleAabb(s->body.get());
  impl_->world.posed(*s->body);
}

void PhysicsWorld::teleport(BodyId id, glm::vec3 position, glm::quat rotation) {
  Impl::Slot* s = impl_->require(id, "teleport");
  if (!s) return;
  if (!finite(position) || !finite(rotation) || glm::length(rotation) < 1e-6f) {
    Log::warning("PhysicsWorld::teleport: pose is not finite; body left where it was");
    return;
  }
  const btTransform t = makeTransform(position, rotation);
  s->body->setWorldTransform(t);
  s->body->setInterpolationWorldTransform(t);
  if (s->motion == MotionType::Static) {
    impl_->wakeTouching(s->body.get());
  } else {
    s->body->activate(true);
  }
  impl_->world.updateSingleAabb(s->body.get());
}

glm::vec3 PhysicsWorld::linearVelocity(BodyId id) const {
  const Impl::Slot* s = impl_->require(id, "linearVelocity");
  return s ? toGlm(s->body->getLinearVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::setLinearVelocity(BodyId id, glm::vec3 velocity) {
  Impl::Slot* s = impl_->require(id, "setLinearVelocity");
  if (!s) return;
  if (s->motion != MotionType::Dynamic || !finite(velocity)) {
    Log::warning("PhysicsWorld::setLinearVelocity: needs a dynamic body and a finite velocity");
    return;
  }
  s->body->setLinearVelocity(toBt(velocity) * s->body->getLinearFactor());
  s->body->activate(true);
}

glm::vec3 PhysicsWorld::angularVelocity(BodyId id) const {
  const Impl::Slot* s = impl_->require(id, "angularVelocity");
  return s ? toGlm(s->body->getAngularVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::setAngularVelocity(BodyId id, glm::vec3 velocity) {
  Impl::Slot* s = impl_->require(id, "setAngularVelocity");
  if (!s) return;
  if (s->motion != MotionType::Dynamic || !finite(velocity)) {
    Log::warning("PhysicsWorld::setAngularVelocity: needs a dynamic body and a finite velocity");
    return;
  }
  s->body->setAngularVelocity(toBt(velocity) * s->body->getAngularFactor());
  s->body->activate(true);
}

MotionType PhysicsWorld::motionType(BodyId id) const {
  const Impl::Slot* s = impl_->require(id, "motionType");
  return s ? s->motion : MotionType::Static;
}

bool PhysicsWorld::isTrigger(BodyId id) const {
  const Impl::Slot* s = impl_->require(id, "isTrigger");
  return s && isTriggerObject(s->body.get());
}

std::uint32_t PhysicsWorld::layer(BodyId id) const {
  const Impl::Slot* s = impl_->require(id, "layer");
  return s ? s->layer : 0;
}

void PhysicsWorld::setLayer(BodyId id, std::uint32_t layer) {
  Impl::Slot* s = impl_->require(id, "setLayer");
  if (!s) return;
  if (layer >= kLayerCount) {
    Log::warning("PhysicsWorld::setLayer: layer " + std::to_string(layer) +
                 " is out of range; use 0..31");
    return;
  }
  s->layer = layer;
  impl_->refilter(*s);
}

std::uint64_t PhysicsWorld::userData(BodyId id) const {
  const Impl::Slot* s = impl_->require(id, "userData");
  return s ? s->userData : 0;
}

void PhysicsWorld::setUserData(BodyId id, std::uint64_t userData) {
  Impl::Slot* s = impl_->require(id, "setUserData");
  if (s) s->userData = userData;
}

// ---------------------------------------------------------------- [layers]

const PhysicsLayers& PhysicsWorld::layers() const { return impl_->layers; }

bool PhysicsWorld::setLayerName(std::uint32_t layer, std::string_view name) {
  return impl_->layers.setName(layer, name);
}

bool PhysicsWorld::setLayerNames(std::span<const LayerName> names) {
  return impl_->layers.setNames(names);
}

void PhysicsWorld::setLayersCollide(std::uint32_t a, std::uint32_t b, bool collide) {
  Impl& w = *impl_;
  if (a >= kLayerCount || b >= kLayerCount) {
    w.layers.setCollide(a, b, collide);  // logs the bad index
    return;
  }
  if (w.layers.collide(a, b) == collide) return;
  w.layers.setCollide(a, b, collide);
  for (Impl::Slot& s : w.slots) {
    if (s.body && (s.layer == a || s.layer == b)) w.refilter(s);
  }
}

// ---------------------------------------------------------------- [step]

void PhysicsWorld::step(float dt) {
  if (!(dt > 0.0f) || !finite(dt)) {
    Log::warning("PhysicsWorld::step: dt must be finite and positive; step skipped");
    return;
  }
  Impl& w = *impl_;
  w.keepParkedInMotion();
  // No sub-steps: the loop owns the fixed rate and calls once per step.
  w.world.stepSimulation(dt, 0, dt);
  ++w.world.step;  // bounds refreshed from here on are the next step's
  // Bring the bounds up to the poses the step ended with, so queries made
  // before the next step see every body where it is. Only dynamic bodies move in
  // a step: static and kinematic ones got their bounds in it, at the poses they
  // keep, so they are left out (in the world's order, as updateAabbs goes).
  const btCollisionObjectArray& objects = w.world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    if (!o->isStaticOrKinematicObject() && o->isActive()) w.world.updateSingleAabb(o);
  }
  w.gatherEntries();
}

const std::vector<ContactEvent>& PhysicsWorld::entries() const { return impl_->entries; }

void PhysicsWorld::setGravity(glm::vec3 gravity) {
  if (!finite(gravity)) {
    Log::warning("PhysicsWorld::setGravity: gravity must be finite");
    return;
  }
  Impl& w = *impl_;
  w.world.setGravity(toBt(gravity));
  // Bullet re-aims only awake bodies; sleeping ones would keep the old pull.
  for (Impl::Slot& s : w.slots) {
    if (s.body && s.motion == MotionType::Dynamic) {
      s.body->setGravity(toBt(gravity));
      s.body->activate(true);
    }
  }
}

glm::vec3 PhysicsWorld::gravity() const { return toGlm(impl_->world.getGravity()); }

// ---------------------------------------------------------------- [queries]

RayHit PhysicsWorld::rayCast(glm::vec3 from, glm::vec3 to, std::uint32_t layerMask,
                             TriggerQuery triggers) const {
  if (!finite(from) || !finite(to) || from == to || layerMask == 0) return RayHit{};
  ClosestRay cb(toBt(from), toBt(to), layerMask, triggers);
  impl_->world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
  if (!cb.hasHit()) return RayHit{};
  RayHit hit;
  hit.hit = true;
  hit.body = impl_->idOf(cb.m_collisionObject);
  hit.userData = impl_->userDataOf(cb.m_collisionObject);
  hit.point = toGlm(cb.m_hitPointWorld);
  glm::vec3 n = glm::normalize(toGlm(cb.m_hitNormalWorld));
  if (glm::dot(n, to - from) > 0) n = -n;
  hit.normal = n;
  hit.fraction = cb.m_closestHitFraction;
  return hit;
}

void PhysicsWorld::rayCastAll(glm::vec3 from, glm::vec3 to, std::uint32_t layerMask,
                              std::vector<RayHit>& out, TriggerQuery triggers) const {
  out.clear();
  if (!finite(from) || !finite(to) || from == to || layerMask == 0) return;
  Impl& w = *impl_;
  w.rawHits.clear();
  AllRays cb(layerMask, triggers, w.rawHits);
  w.world.rayTest(toBt(from), toBt(to), cb);
  for (const RawHit& r : w.rawHits) {
    RayHit hit;
    hit.hit = true;
    hit.body = w.idOf(r.object);
    hit.userData = w.userDataOf(r.object);
    hit.fraction = r.fraction;
    hit.point = from + (to - from) * r.fraction;
    glm::vec3 n = glm::normalize(toGlm(r.normal));
    if (glm::dot(n, to - from) > 0) n = -n;
    hit.normal = n;
    out.push_back(hit);
  }
  // A mesh answers once per triangle crossed: keep each body's nearest hit.
  std::sort(out.begin(), out.end(), [](const RayHit& a, const RayHit& b) {
    return a.body != b.body ? a.body < b.body : a.fraction < b.fraction;
  });
  out.erase(std::unique(out.begin(), out.end(),
                        [](const RayHit& a, const RayHit& b) { return a.body == b.body; }),
            out.end());
  std::sort(out.begin(), out.end(), [](const RayHit& a, const RayHit& b) {
    return a.fraction != b.fraction ? a.fraction < b.fraction : a.body < b.body;
  });
}

RayHit PhysicsWorld::sweepBody(BodyId id, glm::vec3 from, glm::vec3 to, std::uint32_t layerMask,
                               TriggerQuery triggers) const {
  Impl& w = *impl_;
  const Impl::Slot* s = w.require(id, "sweepBody");
  if (!s || !finite(from) || !finite(to) || from == to || layerMask == 0) return RayHit{};
  if (!s->shape->isConvex()) {
    Log::warning("PhysicsWorld::sweepBody: a mesh body cannot be swept");
    return RayHit{};
  }
  const auto* shape = static_cast<const btConvexShape*>(s->shape.get());
  const btQuaternion rot = s->body->getWorldTransform().getRotation();
  const btTransform start(rot, toBt(from));
  const btTransform end(rot, toBt(to));
  Sweep cb(s->body.get(), layerMask, triggers, toBt(glm::normalize(to - from)));
  w.world.convexSweepTest(shape, start, end, cb);
  if (!cb.hitObject) return RayHit{};
  RayHit hit;
  hit.hit = true;
  hit.body = w.idOf(cb.hitObject);
  hit.userData = w.userDataOf(cb.hitObject);
  hit.point = toGlm(cb.point);
  hit.normal = toGlm(cb.normal);
  hit.fraction = cb.m_closestHitFraction;
  return hit;
}

void PhysicsWorld::penetrations(BodyId id, glm::vec3 at, std::uint32_t layerMask,
                                std::vector<Penetration>& out, TriggerQuery triggers) const {
  out.clear();
  Impl& w = *impl_;
  const Impl::Slot* s = w.require(id, "penetrations");
  if (!s || !finite(at) || layerMask == 0) return;
  btCollisionObject probe;
  probe.setCollisionShape(s->shape.get());
  probe.setWorldTransform(btTransform(s->body->getWorldTransform().getRotation(), toBt(at)));
  w.rawPenetrations.clear();
  Overlap cb(s->body.get(), &probe, layerMask, triggers, w.rawPenetrations);
  w.contactTest(probe, cb);
  for (const RawPenetration& r : w.rawPenetrations) {
    if (r.normal.fuzzyZero()) continue;
    Penetration p;
    p.body = w.idOf(r.object);
    p.normal = glm::normalize(toGlm(r.normal));
    p.depth = r.depth;
    out.push_back(p);
  }
  // Several points per body come back; keep each body's deepest.
  std::sort(out.begin(), out.end(), [](const Penetration& a, const Penetration& b) {
    return a.body != b.body ? a.body < b.body : a.depth > b.depth;
  });
  out.erase(
      std::unique(out.begin(), out.end(),
                  [](const Penetration& a, const Penetration& b) { return a.body == b.body; }),
      out.end());
}

}  // namespace eng
