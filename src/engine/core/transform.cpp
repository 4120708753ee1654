/*
 * Converts between Euler angles, headings and quaternions, and keeps a tree of transforms whose
 * world values are computed on demand. Setters store local values only, turning world input into
 * the parent's space first, then call changed() to drop what was cached below them. Getters climb
 * the parent chain until they meet a valid cache and fill in the rest on the way back.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/euler_angles.hpp>

#include "engine/core/object.h"

namespace eng {

glm::quat quatFromEuler(const glm::vec3& degrees) {
  // Composed from half angles (Ry * Rx * Rz): the pose driver calls this for every part
  // of every figure each frame, and a matrix round trip costs several times more.
  // Limbs turn about one axis: a zero angle skips its sine and cosine, whose values
  // (1, and the zero itself with its sign) are exact.
  const glm::vec3 h = glm::radians(degrees) * 0.5f;
  // The test is also true for -0, which is why sinOf hands back its argument and not a plain 0.
  auto cosOf = [](float a) { return a == 0.0f ? 1.0f : std::cos(a); };
  auto sinOf = [](float a) { return a == 0.0f ? a : std::sin(a); };
  // glm::quat takes w first. A y of 90 degrees has the half angle 45, so qy is about (0.707, 0,
  // 0.707, 0).
  const glm::quat qy(cosOf(h.y), 0.0f, sinOf(h.y), 0.0f);
  const glm::quat qx(cosOf(h.x), sinOf(h.x), 0.0f, 0.0f);
  const glm::quat qz(cosOf(h.z), 0.0f, 0.0f, sinOf(h.z));
  return qy * qx * qz;
}

namespace {
// Angles in [0, 360), as editors of this convention usually show them.
float wrapped(float degrees) {
  // One turn is enough, as the angles come from atan2 and lie within -180..180: -90 becomes 270. A
  // tiny negative such as -0.00005 would land just below 360, so the next line makes it 0.
  if (degrees < 0.0f) degrees += 360.0f;
  if (degrees >= 360.0f - 1e-4f) degrees = 0.0f;
  return degrees;
}
}  // namespace

glm::vec3 eulerFromQuat(const glm::quat& q) {
  float y = 0, x = 0, z = 0;
  glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
  const glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
  return {wrapped(d.x), wrapped(d.y), wrapped(d.z)};
}

float headingFromQuat(const glm::quat& q) {
  // The two entries of mat4_cast that extractEulerAngleYXZ takes the heading from,
  // with the same arithmetic, so the value is the same to the bit.
  const glm::quat n = glm::normalize(q);
  // For a heading of 90, w and y are both about 0.707: m20 is 1, m22 is 0, and atan2 gives 90
  // degrees.
  const float m20 = 2.0f * (n.x * n.z + n.w * n.y);
  const float m22 = 1.0f - 2.0f * (n.x * n.x + n.y * n.y);
  return wrapped(glm::degrees(std::atan2(m20, m22)));
}

glm::quat quatFromHeading(float degrees) {
  // quatFromEuler's product with two identity turns leaves the y turn as it is, but
  // for a sine of -0, which the sums there make +0.
  const float h = glm::radians(degrees) * 0.5f;
  const float s = std::sin(h);
  return glm::quat(std::cos(h), 0.0f, s == 0.0f ? 0.0f : s, 0.0f);
}

// Children are not destroyed along with their parent. They become roots and keep their local
// values, now read as world values, so their world pose can jump.
Transform::~Transform() {
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  for (Transform* c : children_) {
    c->parent_ = nullptr;
    c->changed();
    c->owner_->refreshActiveInHierarchy();
  }
}

void Transform::dropWorld() {
  worldValid_ = false;
  inverseValid_ = false;
  rotationValid_ = false;
  positionValid_ = false;
  // changed() stops at a child with nothing cached, so repeated moves between two reads do not
  // walk the subtree again.
  for (Transform* c : children_) c->changed();
}

glm::vec3 Transform::localEulerAngles() const { return eulerFromQuat(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
  localRotation_ = quatFromEuler(degrees);
  changed();
}

// Translation * rotation * scale: a point is scaled first, then turned, then moved.
glm::mat4 Transform::localMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

glm::mat4 Transform::localToWorld() const {
  if (!worldValid_) {
    world_ = parent_ ? parent_->localToWorld() * localMatrix() : localMatrix();
    worldValid_ = true;
  }
  return world_;
}

glm::mat4 Transform::worldToLocal() const {
  if (!inverseValid_) {
    inverse_ = glm::inverse(localToWorld());
    inverseValid_ = true;
  }
  return inverse_;
}

glm::vec3 Transform::position() const {
  if (!positionValid_) {
    // Going through the parent's matrix leaves that matrix valid, which changed() relies on to
    // reach this cached position when an ancestor moves.
    position_ = parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
    positionValid_ = true;
  }
  return position_;
}

// The parent's matrix must be invertible, so no zero scale above. Under an unturned, unscaled
// parent at (10, 0, 0), a world x of 12 is stored as local x 2.
void Transform::setPosition(const glm::vec3& p) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
  changed();
}

glm::quat Transform::rotation() const {
  if (!rotationValid_) {
    // Scale plays no part here: rotations are multiplied down the chain on their own, not taken
    // out of the matrix.
    rotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
    rotationValid_ = true;
  }
  return rotation_;
}

void Transform::setRotation(const glm::quat& q) {
  // Solves parent * local = q for local. Normalizing keeps rounding from building up over repeated
  // sets.
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  changed();
}

glm::vec3 Transform::eulerAngles() const { return eulerFromQuat(rotation()); }
float Transform::heading() const { return headingFromQuat(rotation()); }
void Transform::setHeading(float degrees) { setRotation(quatFromHeading(degrees)); }
void Transform::setEulerAngles(const glm::vec3& degrees) { setRotation(quatFromEuler(degrees)); }

// A product per axis that ignores rotation: under a parent scaled (2, 1, 1), a child turned 90
// degrees about y still reports (2, 1, 1). It is not cached, so each call walks up to the root.
glm::vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}

void Transform::lookAt(const glm::vec3& target) {
  const glm::vec3 d = target - position();
  // Closer than a millionth of a metre there is no usable direction, so the rotation stays as it
  // is.
  if (glm::dot(d, d) < 1e-12f) return;
  const float heading = glm::degrees(std::atan2(d.x, d.z));
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  // A positive turn about x tips forward down, hence -d.y: a target one up and one ahead gives a
  // pitch of -45.
  const float pitch = glm::degrees(std::atan2(-d.y, flat));
  setEulerAngles({pitch, heading, 0.0f});
}

void Transform::setParent(Transform* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->isChildOf(*this)) return;  // would make a cycle
  // Read before the links change, as both depend on the old parent.
  const glm::vec3 p = position();
  const glm::quat r = rotation();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  owner_->refreshActiveInHierarchy();
  // Must come after the new link is set and also when keepWorld is false: the local values are the
  // same, but they now mean another world pose.
  changed();
  // Restores position and rotation only. The local scale is untouched, so under a parent scaled by
  // 2 the world scale doubles.
  if (keepWorld) {
    setPosition(p);
    setRotation(r);
  }
}

// An empty path gives this transform itself. Each step takes the first child with a matching name
// and does not go back: if two children are called "A" and only the second has a "B", "A/B"
// returns null.
Transform* Transform::find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : at->children_) {
      if (c->object().name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
    // "Panel/Start" leaves "Start" for the next round; without a slash the path becomes empty and
    // the loop ends.
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at);
}

// Counts ancestors at any depth but not the transform itself, so setParent() tests for that case
// separately.
bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* p = parent_; p; p = p->parent_) {
    if (p == &ancestor) return true;
  }
  return false;
}

// Returns this transform when it has no parent.
Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

}  // namespace eng
