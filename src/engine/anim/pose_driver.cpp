#include "engine/anim/pose_driver.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace eng {

namespace {
constexpr float kTwoPi = 6.28318530718f;
constexpr float kDegToRad = 0.0174532925f;
const char* const kPartNames[] = {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"};

Transform* findBelow(Transform& root, const std::string& name) {
  for (Transform* c : root.children()) {
    if (c->object().name() == name) return c;
    if (Transform* t = findBelow(*c, name)) return t;
  }
  return nullptr;
}

float smooth(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3.0f - 2.0f * x);
}

// Strike arm angle over one cycle: up to -150 deg, down to +40, back to 0.
float strikeAngle(float n) {
  n = std::clamp(n, 0.0f, 1.0f);
  if (n < 0.3f) return -150.0f * smooth(n / 0.3f);
  if (n < 0.6f) return -150.0f + 190.0f * smooth((n - 0.3f) / 0.3f);
  return 40.0f * (1.0f - smooth((n - 0.6f) / 0.4f));
}
}  // namespace

void PoseDriver::rebind() {
  writeWaiting();  // the rest pose is read from the parts as they would stand now
  for (int i = 0; i < kPartCount; ++i) {
    Transform* t = findBelow(transform(), kPartNames[i]);
    parts_[i].object = Ref<Object>(t ? &t->object() : nullptr);
    parts_[i].posed = false;
    if (t) {
      parts_[i].restPosition = t->localPosition();
      parts_[i].restRotation = t->localRotation();
    }
  }
  bound_ = true;
}

Transform* PoseDriver::part(Part p) {
  writeWaiting();
  Object* o = parts_[p].object.get();
  return o ? &o->transform() : nullptr;
}

void PoseDriver::onStart() {
  if (!bound_) rebind();
}

void PoseDriver::onDestroy() {
  if (registered_) world().forgetDeferred(*this);
  registered_ = false;
}

void PoseDriver::settle() {
  registered_ = false;  // the world lets its list go as it settles it
  writeWaiting();
}

void PoseDriver::pose(Part p, const glm::vec3& offset, const glm::vec3& eulerDegrees) {
  Object* o = parts_[p].object.get();
  if (!o) return;
  Transform* t = &o->transform();
  Bound& b = parts_[p];
  // Writing the same pose again would leave the same values: skipped, unless something
  // else moved the part since.
  if (!b.posed || offset != b.offset || t->localPosition() != b.wrotePosition) {
    t->setLocalPosition(b.restPosition + offset);
    b.offset = offset;
    b.wrotePosition = t->localPosition();
  }
  if (!b.posed || eulerDegrees != b.euler || t->localRotation() != b.wroteRotation) {
    t->setLocalRotation(b.restRotation * quatFromEuler(eulerDegrees));
    b.euler = eulerDegrees;
    b.wroteRotation = t->localRotation();
  }
  b.posed = true;
}

void PoseDriver::onLateUpdate() {
  if (!animator_ || animator_->object().isDestroyed()) animator_ = object().get<Animator>();
  const Animator* animator = animator_.get();
  if (!animator || !animator->isActiveAndEnabled()) return;
  const PoseKind kind = animator->currentPose();
  if (kind == PoseKind::None) return;
  // What the pose is made from, kept as it is now (the settings may change before it
  // is written).
  waiting_ =
      Waiting{kind, animator->normalizedTime(), walkSwing, runSwing, walkBob, runBob, runLean};
  // Nobody sees this frame: the pose waits until somebody reads the parts, and a later
  // frame's pose replaces it unworked.
  if (!world().framesDrawn()) {
    if (!registered_) {
      world().deferUntilRead(*this);
      registered_ = true;
    }
    return;
  }
  writeWaiting();
}

void PoseDriver::writeWaiting() {
  if (!waiting_) return;
  const Waiting w = *waiting_;
  waiting_.reset();
  const PoseKind kind = w.kind;
  const float n = w.normalizedTime;
  const float walkSwing = w.walkSwing, runSwing = w.runSwing, walkBob = w.walkBob,
              runBob = w.runBob, runLean = w.runLean;
  const float cycle = n - std::floor(n);
  const float s = std::sin(cycle * kTwoPi);
  const float bobWave = std::fabs(s);  // two lifts per stride cycle
  glm::vec3 body{0.0f}, bodyTurn{0.0f};
  float legL = 0.0f, legR = 0.0f, armL = 0.0f, armR = 0.0f, head = 0.0f;
  switch (kind) {
    case PoseKind::Idle:
      body.y = 0.01f * std::sin(n * kTwoPi * 0.5f);
      break;
    case PoseKind::Walk:
      legL = walkSwing * s;
      legR = -legL;
      armL = -0.8f * legL;
      armR = -armL;
      body.y = walkBob * bobWave;
      break;
    case PoseKind::Run:
      legL = runSwing * s;
      legR = -legL;
      armL = -0.9f * legL;
      armR = -armL;
      body.y = runBob * bobWave;
      bodyTurn.x = runLean;
      break;
    case PoseKind::Strike:
      armR = strikeAngle(std::min(n, 1.0f));
      bodyTurn.y = 15.0f * std::sin(std::clamp(n, 0.0f, 1.0f) * 3.14159265f);
      break;
    case PoseKind::Death: {
      // Tip forward about the feet: the body's pivot, h above the feet, moves
      // along a quarter circle, so the figure ends lying on the floor.
      const float a = 90.0f * smooth(std::min(n, 1.0f));
      const float h = parts_[Body].restPosition.y;
      body = {0.0f, h * std::cos(a * kDegToRad) - h, h * std::sin(a * kDegToRad)};
      bodyTurn.x = a;
      head = 0.3f * a;
      break;
    }
    case PoseKind::None:
      break;
  }
  pose(Body, body, bodyTurn);
  pose(Head, glm::vec3(0.0f), {head, 0.0f, 0.0f});
  pose(ArmL, glm::vec3(0.0f), {armL, 0.0f, 0.0f});
  pose(ArmR, glm::vec3(0.0f), {armR, 0.0f, 0.0f});
  pose(LegL, glm::vec3(0.0f), {legL, 0.0f, 0.0f});
  pose(LegR, glm::vec3(0.0f), {legR, 0.0f, 0.0f});
}

}  // namespace eng
