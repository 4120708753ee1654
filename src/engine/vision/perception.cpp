#include "engine/vision/perception.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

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
constexpr float kPi = 3.14159265358979f;

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

float planDistance(const glm::vec3& a, const glm::vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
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
  coneAngle = std::clamp(finiteOr(degrees, 0.0f), 0.0f, 360.0f);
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

Perception::Sight Perception::cheapChecks(const VisionTarget& target, const glm::vec3& eye,
                                          const glm::vec3& forward, float& distance) const {
  if (!target.visible || !target.isActiveAndEnabled()) return Sight::No;
  const Object& other = target.object();
  if (&other == &object() || other.tag() == object().tag()) return Sight::No;
  const glm::vec3 aim = target.aimPoint();
  const glm::vec3 feet = other.transform().position();
  distance = planDistance(feet, transform().position());
  if (std::fabs(aim.y - eye.y) > heightBand) return Sight::No;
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
  const glm::vec3 eye = transform().position() + glm::vec3(0.0f, eyeHeight, 0.0f);
  float distance = 0.0f;
  const Sight s = cheapChecks(target, eye, transform().forward(), distance);
  if (s == Sight::Touch) return true;
  return s == Sight::NeedRay && rayClear(eye, target.aimPoint());
}

void Perception::onCreate() {
  registry_ = &world().system<VisionRegistry>();
  Object& cone = world().createObject("VisionCone", &object());
  cone.add<MeshRenderer>(PrimitiveKind::Cone, glm::vec4(1.0f, 0.9f, 0.2f, 0.35f));
  MeshRenderer* r = cone.get<MeshRenderer>();
  r->material.transparent = true;
  r->material.unlit = true;
  r->material.doubleSided = true;
  cone_ = Ref<Object>(&cone);
  setConeAngle(coneAngle);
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
  Object* c = cone_.get();
  return c ? c->get<MeshRenderer>() : nullptr;
}

void Perception::setConeVisible(bool visible) {
  if (MeshRenderer* r = coneRenderer()) r->visible = visible;
}

bool Perception::coneVisible() const {
  const MeshRenderer* r = coneRenderer();
  return r && r->visible;
}

void Perception::setConeColor(const glm::vec4& rgba) {
  if (MeshRenderer* r = coneRenderer()) r->material.color = rgba;
}

void Perception::resizeCone() {
  const float half = 0.5f * coneAngle;
  cosHalf_ = std::cos(half * kPi / 180.0f);
  if (coneAngle >= 360.0f) cosHalf_ = -2.0f;  // everything around counts
  Object* c = cone_.get();
  if (!c) return;
  const float drawnHalf = 0.5f * std::min(coneAngle, kMaxDrawnAngle) * kPi / 180.0f;
  // The cone primitive has radius 1 at z = 1: scale x by range * tan(half).
  c->transform().setLocalPosition({0.0f, coneLift, 0.0f});
  c->transform().setLocalScale({range_ * std::tan(drawnHalf), coneThickness, range_});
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
  const glm::vec3 eye = transform().position() + glm::vec3(0.0f, eyeHeight, 0.0f);
  const glm::vec3 forward = transform().forward();
  for (Track& t : tracks_) t.seenNow = false;

  VisionTarget* report = nullptr;
  VisionTarget* glimpse = nullptr;
  float reportDistance = 0.0f;
  // Index loop: a listener of an earlier frame may have changed the registry.
  const std::vector<VisionTarget*>& targets = registry_->targets();
  for (std::size_t i = 0; i < targets.size(); ++i) {
    VisionTarget& target = *targets[i];
    float distance = 0.0f;
    const Sight s = cheapChecks(target, eye, forward, distance);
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
}

}  // namespace eng
