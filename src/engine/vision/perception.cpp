#include "engine/vision/perception.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/vision/line_of_sight.h"
#include "engine/vision/patrol.h"
#include "engine/vision/vision_registry.h"
#include "engine/vision/vision_target.h"

namespace eng {

namespace {
constexpr float kMaxDrawnAngle = 170.0f;  // a cone primitive cannot open to a half-plane
constexpr float kSliceDegrees = 20.0f;    // widest slice: its corners overshoot the arc by < 2%
constexpr int kMaxSlices = 9;             // odd, and enough for kMaxDrawnAngle

Object& makeSlice(World& world, Object& watcher, const char* name) {
  Object& slice = world.createObject(name, &watcher);
  MeshRenderer& r =
      slice.add<MeshRenderer>(PrimitiveKind::Cone, glm::vec4(1.0f, 0.9f, 0.2f, 0.35f));
  r.material.transparent = true;
  r.material.unlit = true;
  r.material.doubleSided = true;
  return slice;
}

bool sameMaterial(const Material& a, const Material& b) {
  return a.color == b.color && a.transparent == b.transparent && a.unlit == b.unlit &&
         a.doubleSided == b.doubleSided && a.texture == b.texture && a.uvOffset == b.uvOffset &&
         a.uvScale == b.uvScale && a.worldUv == b.worldUv;
}
constexpr float kPi = 3.14159265358979f;

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// The first checks, which turn most targets away: a watcher mostly looks at his fellows,
// who carry his tag (every guard is a target for the player's own eyes). Every check
// must pass, so the order changes nothing but the cost.
inline bool turnsAway(const VisionTarget& target, const Object& self) {
  if (!target.visible || !target.enabled() || target.isDestroyed()) return true;
  const Object& other = target.object();
  return &other == &self || other.sameTag(self);
}
}  // namespace

void Perception::setRange(float metres) {
  range_ = std::max(0.0f, finiteOr(metres, 0.0f));
  resizeCone();
}

void Perception::setNearRange(float metres) {
  nearRange_ = std::max(0.0f, finiteOr(metres, 0.0f));
  resizeCone();
}

void Perception::setTouchRange(float metres) {
  touchRange_ = std::max(0.0f, finiteOr(metres, 0.0f));
}

void Perception::setConeAngle(float degrees) {
  coneAngle_ = std::clamp(finiteOr(degrees, 0.0f), 0.0f, 360.0f);
  resizeCone();
}

VisionTarget* Perception::seenTarget() const { return reported_.get(); }
VisionTarget* Perception::glimpsedTarget() const { return glimpsed_.get(); }

int Perception::distanceClass(float distance) const {
  if (distance < touchRange_) return 0;
  if (distance < nearRange_) return 1;
  return 2;
}

float Perception::seenTime(const VisionTarget& target) const {
  for (const Track& t : tracks_)
    if (t.target == target.handle()) return t.time;
  return 0.0f;
}

const LineOfSight& Perception::sight() const {
  if (lineOfSight_) return *lineOfSight_;
  return registry_ ? registry_->lineOfSight() : world().system<VisionRegistry>().lineOfSight();
}

Perception::Sight Perception::cheapChecks(const VisionTarget& target, const glm::vec3& at,
                                          const glm::vec3& eye, const glm::vec3& forward,
                                          float& distance) const {
  if (turnsAway(target, object())) return Sight::No;
  return nearChecks(target, at, eye, forward, distance);
}

Perception::Sight Perception::nearChecks(const VisionTarget& target, const glm::vec3& at,
                                         const glm::vec3& eye, const glm::vec3& forward,
                                         float& distance) const {
  const Object& other = target.object();
  if (!target.isActiveAndEnabled()) return Sight::No;
  const glm::vec3 feet = other.transform().position();
  const float px = feet.x - at.x, pz = feet.z - at.z;
  // Clearly beyond both ranges (by far more than the plan distance's rounding): that
  // distance could only say the same.
  const double reach = std::max(touchRange_, range_);
  if (static_cast<double>(px) * px + static_cast<double>(pz) * pz > reach * reach * 1.0001)
    return Sight::No;
  const glm::vec3 aim = target.aimPoint();
  if (std::fabs(aim.y - eye.y) > heightBand) return Sight::No;
  distance = std::hypot(px, pz);
  if (distance < touchRange_) return Sight::Touch;
  if (!(distance < range_)) return Sight::No;
  // Cone in plan: compare the cosine of the angle with the cosine of half the opening.
  const float dx = feet.x - eye.x, dz = feet.z - eye.z;
  const float len = std::sqrt(dx * dx + dz * dz);
  const float flen = std::sqrt(forward.x * forward.x + forward.z * forward.z);
  if (len > 1e-6f && flen > 1e-6f) {
    const float cosAngle = (dx * forward.x + dz * forward.z) / (len * flen);
    if (cosAngle < cosHalf_) return Sight::No;
  }
  return Sight::NeedRay;
}

bool Perception::rayClear(const glm::vec3& eye, const glm::vec3& aim) const {
  ++rays_;
  return !sight().blocked(eye, aim);
}

bool Perception::canSee(const VisionTarget& target) const {
  const glm::vec3 at = transform().position();
  const glm::vec3 eye = at + glm::vec3(0.0f, eyeHeight, 0.0f);
  float distance = 0.0f;
  const Sight s = cheapChecks(target, at, eye, transform().forward(), distance);
  if (s == Sight::Touch) return true;
  return s == Sight::NeedRay && rayClear(eye, target.aimPoint());
}

void Perception::onCreate() {
  registry_ = &world().system<VisionRegistry>();
  slices_.clear();
  cone_ = Ref<Object>(&makeSlice(world(), object(), "VisionCone"));
  coneRenderer_.reset();
  setConeAngle(coneAngle_);
  if (Patrol* patrol = object().get<Patrol>()) linkPatrol(*patrol);
}

void Perception::linkPatrol(Patrol& patrol) {
  if (linked_) return;
  linked_ = true;
  patrol.died.add([ref = Ref<Perception>(this)] {
    if (Perception* p = ref.get()) p->shutDown();
  });
}

void Perception::shutDown() {
  shutDown_ = true;
  setConeVisible(false);
  clearTracks();
}

Object* Perception::coneObject() const { return cone_.get(); }

MeshRenderer* Perception::coneRenderer() const {
  if (MeshRenderer* r = coneRenderer_.get(); r && !r->isDestroyed()) return r;
  // Not found yet, or the one found was removed: look again.
  Object* c = cone_.get();
  MeshRenderer* r = c ? c->get<MeshRenderer>() : nullptr;
  coneRenderer_ = Ref<MeshRenderer>(r);
  return r;
}

std::vector<MeshRenderer*> Perception::coneSlices() const {
  std::vector<MeshRenderer*> out;
  if (MeshRenderer* r = coneRenderer()) out.push_back(r);
  for (int i = 0; i + 1 < slicesUsed_ && i < static_cast<int>(slices_.size()); ++i) {
    if (Object* o = slices_[static_cast<std::size_t>(i)].get())
      if (MeshRenderer* r = o->get<MeshRenderer>()) out.push_back(r);
  }
  return out;
}

void Perception::syncSlices() {
  Object* pivot = cone_.get();
  const MeshRenderer* master = coneRenderer();
  if (!pivot || !master) return;
  const bool shown = master->visible && pivot->activeSelf();
  // Most frames nothing changed: one comparison instead of one per slice.
  if (syncedUsed_ == slicesUsed_ && syncedShown_ == shown &&
      sameMaterial(synced_, master->material))
    return;
  for (std::size_t i = 0; i < slices_.size(); ++i) {
    Object* o = slices_[i].get();
    if (!o) continue;
    const bool used = static_cast<int>(i) + 1 < slicesUsed_;
    if (o->activeSelf() != used) o->setActive(used);
    if (!used) continue;
    MeshRenderer* r = o->get<MeshRenderer>();
    if (!r) continue;
    r->visible = shown;
    r->material = master->material;
  }
  synced_ = master->material;
  syncedShown_ = shown;
  syncedUsed_ = slicesUsed_;
}

void Perception::clipSlices() {
  Object* centre = cone_.get();
  const MeshRenderer* master = coneRenderer();
  if (!centre || !master || !master->visible || !centre->activeSelf() || shutDown_) return;
  const glm::vec3 at = transform().position();
  glm::vec3 facing = transform().forward();
  facing.y = 0.0f;
  if (glm::dot(facing, facing) < 1e-8f) return;
  facing = glm::normalize(facing);
  // Unmoved and unturned (within a centimetre and a third of a degree): still right.
  if (!clipStale_ && glm::distance(at, clippedAt_) < 0.01f &&
      glm::dot(facing, clippedFacing_) > 0.99998f)
    return;
  // The fan's rays: every slice's two edges and centre, neighbours sharing an edge.
  const int rays = 2 * slicesUsed_ + 1;
  VisionRegistry& registry = registry_ ? *registry_ : world().system<VisionRegistry>();
  if (coneSlot_ < 0) coneSlot_ = registry.coneSlot();
  if (!registry.coneTurn(coneSlot_, rays)) return;
  const LineOfSight& los = sight();
  const float drawn = sliceDegrees_ * static_cast<float>(slicesUsed_);
  const float halfStep = 0.5f * sliceDegrees_;
  const glm::vec3 eye = at + glm::vec3(0.0f, eyeHeight, 0.0f);
  // The fan lies on the floor, so it also ends where the floor does. A watcher with no
  // ground under him (none known, or in the air) is cut by walls alone.
  float groundHeight = 0.0f;
  const bool grounded = los.groundUnder(at, groundHeight);
  const glm::vec3 feet(at.x, groundHeight, at.z);
  float reach[2 * kMaxSlices + 1];
  for (int q = 0; q < rays; ++q) {
    const float angle = (-0.5f * drawn + static_cast<float>(q) * halfStep) * kPi / 180.0f;
    const glm::vec3 dir = glm::angleAxis(angle, glm::vec3(0.0f, 1.0f, 0.0f)) * facing;
    reach[q] = los.clearFraction(eye, eye + dir * range_);
    // Only up to the wall: ground behind it is out of sight anyway.
    if (grounded && reach[q] > 0.0f)
      reach[q] *= los.groundFraction(feet, feet + dir * (range_ * reach[q]));
  }
  coneRays_ += static_cast<std::uint64_t>(rays);
  const float spread = std::tan(halfStep * kPi / 180.0f);
  const float edgeCos = std::cos(halfStep * kPi / 180.0f);
  auto clip = [&](Object& slice, float step) {
    const int q =
        std::clamp(static_cast<int>(std::lround((step + 0.5f * drawn) / halfStep)), 1, rays - 2);
    // A slice is a thin triangle whose far corners lie on its edge rays 1/cos of its
    // length out: held within a stopped edge ray's reach (and the centre's), its whole
    // far side stays short of a straight wall or floor edge, however slanted. Unstopped,
    // the corners may pass the range's arc by that little, as the unclipped fan does.
    auto edge = [&](float r) { return r < 1.0f ? r * edgeCos : r; };
    const float length = range_ * std::min({edge(reach[q - 1]), reach[q], edge(reach[q + 1])});
    slice.transform().setLocalScale({length * spread, coneThickness, length});
  };
  clip(*centre, 0.0f);
  for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(slicesUsed_) && i < slices_.size();
       ++i) {
    const float step = static_cast<float>(i / 2 + 1) * sliceDegrees_ * (i % 2 == 0 ? 1.0f : -1.0f);
    if (Object* o = slices_[i].get()) clip(*o, step);
  }
  clipStale_ = false;
  clippedAt_ = at;
  clippedFacing_ = facing;
}

void Perception::onLateUpdate() {
  // The fit only shapes the picture: frames nobody draws skip its rays, and the first
  // drawn frame after them fits afresh.
  if (!world().framesDrawn()) {
    clipStale_ = true;
  } else if (clipConeToSight) {
    clipSlices();
  }
  syncSlices();
}

void Perception::setConeVisible(bool visible) {
  if (MeshRenderer* r = coneRenderer()) r->visible = visible;
  syncSlices();
}

bool Perception::coneVisible() const {
  const MeshRenderer* r = coneRenderer();
  return r && r->visible;
}

void Perception::setConeColor(const glm::vec4& rgba) {
  if (MeshRenderer* r = coneRenderer()) r->material.color = rgba;
  syncSlices();
}

void Perception::resizeCone() {
  const float half = 0.5f * coneAngle_;
  cosHalf_ = std::cos(half * kPi / 180.0f);
  if (coneAngle_ >= 360.0f) cosHalf_ = -2.0f;  // everything around counts
  Object* c = cone_.get();
  if (!c) return;
  const float drawn = std::min(coneAngle_, kMaxDrawnAngle);
  int n = static_cast<int>(std::ceil(drawn / kSliceDegrees));
  if (n % 2 == 0) ++n;
  slicesUsed_ = std::clamp(n, 1, kMaxSlices);
  // Slices are made as a wider cone first needs them; the centre slice's
  // object then moves back to the end, so it stays the watcher's last child.
  if (slices_.size() + 1 < static_cast<std::size_t>(slicesUsed_)) {
    while (slices_.size() + 1 < static_cast<std::size_t>(slicesUsed_))
      slices_.push_back(Ref<Object>(&makeSlice(world(), object(), "VisionConeSlice")));
    c->transform().setParent(nullptr, false);
    c->transform().setParent(&transform(), false);
    syncedUsed_ = -1;
  }
  const float slice = drawn / static_cast<float>(slicesUsed_);
  sliceDegrees_ = slice;
  clipStale_ = true;
  // The cone primitive has radius 1 at z = 1: scale x by range * tan(half a slice).
  const glm::vec3 scale{range_ * std::tan(0.5f * slice * kPi / 180.0f), coneThickness, range_};
  c->transform().setLocalPosition({0.0f, coneLift, 0.0f});
  c->transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  c->transform().setLocalScale(scale);
  // Extra slices in pairs to the right and left of the centre one.
  for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(slicesUsed_) && i < slices_.size();
       ++i) {
    Object* o = slices_[i].get();
    if (!o) continue;
    const float step = static_cast<float>(i / 2 + 1) * slice * (i % 2 == 0 ? 1.0f : -1.0f);
    o->transform().setLocalPosition({0.0f, coneLift, 0.0f});
    o->transform().setLocalEulerAngles({0.0f, step, 0.0f});
    o->transform().setLocalScale(scale);
  }
  syncSlices();
}

void Perception::clearTracks() {
  VisionTarget* was = reported_.get();
  tracks_.clear();
  reported_.reset();
  glimpsed_.reset();
  reportedClass_ = -1;
  if (was) lost.raise(*was);
}

void Perception::onEnable() { enabledTime_ = 0.0f; }

void Perception::onUpdate() {
  if (shutDown_) return;
  const float dt = world().time().deltaTime;
  enabledTime_ += dt;
  const float waited = delayMode == DetectionDelayMode::SinceEnable ? enabledTime_ : -1.0f;
  const glm::vec3 at = transform().position();
  const glm::vec3 eye = at + glm::vec3(0.0f, eyeHeight, 0.0f);
  const glm::vec3 forward = transform().forward();
  for (Track& t : tracks_) t.seenNow = false;

  VisionTarget* report = nullptr;
  VisionTarget* glimpse = nullptr;
  float reportDistance = 0.0f;
  // Index loop: a listener of an earlier frame may have changed the registry.
  const std::vector<VisionTarget*>& targets = registry_->targets();
  const Object& self = object();
  if (othersVersion_ != registry_->version() || othersTags_ != Object::tagEdits()) {
    // Those left out would be turned away by turnsAway whatever else holds.
    others_.clear();
    for (std::size_t i = 0; i < targets.size(); ++i) {
      const Object& other = targets[i]->object();
      if (&other != &self && !other.sameTag(self)) others_.push_back(static_cast<std::uint32_t>(i));
    }
    othersVersion_ = registry_->version();
    othersTags_ = Object::tagEdits();
  }
  for (const std::uint32_t i : others_) {
    VisionTarget& target = *targets[i];
    if (turnsAway(target, self)) continue;
    float distance = 0.0f;
    const Sight s = nearChecks(target, at, eye, forward, distance);
    if (s == Sight::No) continue;
    if (s == Sight::NeedRay && !rayClear(eye, target.aimPoint())) continue;
    auto it = std::find_if(tracks_.begin(), tracks_.end(),
                           [&](const Track& t) { return t.target == target.handle(); });
    if (it == tracks_.end()) {
      tracks_.push_back(Track{target.handle(), 0.0f, false, false});
      it = tracks_.end() - 1;
    }
    it->seenNow = true;
    it->time += dt;
    it->touching = s == Sight::Touch;
    // The small tolerance keeps a delay of n frames from needing n + 1 by rounding.
    const float time = waited >= 0.0f ? waited : it->time;
    const bool confirmed = it->touching || time + 1e-5f >= detectionDelay;
    if (confirmed && !report) {
      report = &target;
      reportDistance = distance;
    } else if (!confirmed && !glimpse) {
      glimpse = &target;
    }
  }
  std::erase_if(tracks_, [](const Track& t) { return !t.seenNow; });

  VisionTarget* was = reported_.get();
  reported_ = Ref<VisionTarget>(report);
  glimpsed_ = Ref<VisionTarget>(glimpse);
  reportedClass_ = report ? distanceClass(reportDistance) : -1;
  if (was && was != report) lost.raise(*was);
  if (report) seen.raise(*report, reportedClass_);
}

void Perception::onDisable() {
  tracks_.clear();
  reported_.reset();
  glimpsed_.reset();
  reportedClass_ = -1;
}

void Perception::onDestroy() {
  if (Object* c = cone_.get()) {
    if (!c->isDestroyed()) world().destroy(*c);
  }
  for (const Ref<Object>& ref : slices_) {
    if (Object* o = ref.get(); o && !o->isDestroyed()) world().destroy(*o);
  }
}

}  // namespace eng
