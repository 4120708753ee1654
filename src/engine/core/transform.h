#pragma once
// Position, rotation and scale of an object in a parent/child tree.
//
// Conventions (one for the whole engine):
//  - metres, y up; an object's forward is its local +Z, its right is +X, its up +Y.
//  - Euler angles are degrees and apply Z first, then X, then Y
//    (rotation = Ry(y) * Rx(x) * Rz(z)); so y is the heading: y = 0 faces +Z,
//    y = 90 faces +X.
//  - World values follow the parent chain: moving a parent moves its children at
//    once. The local-to-world matrix, its inverse, the world position and rotation
//    are kept between changes (every setter of this transform or an ancestor drops
//    them), computed exactly as they would be afresh.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace eng {

class Object;

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(&owner) {}
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Object& object() const { return *owner_; }

  // Local values, relative to the parent.
  const glm::vec3& localPosition() const { return localPosition_; }
  void setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    changed();
  }
  const glm::quat& localRotation() const { return localRotation_; }
  void setLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    changed();
  }
  const glm::vec3& localScale() const { return localScale_; }
  void setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    changed();
  }
  glm::vec3 localEulerAngles() const;
  void setLocalEulerAngles(const glm::vec3& degrees);

  // World values.
  glm::vec3 position() const;
  void setPosition(const glm::vec3& p);
  glm::quat rotation() const;
  void setRotation(const glm::quat& q);
  glm::vec3 eulerAngles() const;
  // setEulerAngles({0, degrees, 0}), without the two turns that are none.
  void setHeading(float degrees);
  void setEulerAngles(const glm::vec3& degrees);
  // eulerAngles().y alone, the same value for a fraction of the work: walkers ask for
  // their heading every step [Units: deg, 0..360).
  float heading() const;
  glm::vec3 lossyScale() const;

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  glm::mat4 localMatrix() const;
  glm::mat4 localToWorld() const;
  glm::mat4 worldToLocal() const;
  glm::vec3 transformPoint(const glm::vec3& local) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& world) const;

  void translate(const glm::vec3& worldDelta) { setPosition(position() + worldDelta); }
  // Turns so that forward points at `target` (heading and pitch), keeping world up.
  void lookAt(const glm::vec3& target);

  // Hierarchy. setParent keeps the world pose when keepWorld is true.
  Transform* parent() const { return parent_; }
  void setParent(Transform* parent, bool keepWorld = true);
  const std::vector<Transform*>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  Transform* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  // Finds a descendant by a slash-separated path of names ("Panel/Start").
  Transform* find(std::string_view path) const;
  bool isChildOf(const Transform& ancestor) const;
  Transform& root();

 private:
  // This transform's pose changed: its world values and its descendants' are stale.
  void changed() {
    if (worldValid_ || rotationValid_ || positionValid_) dropWorld();
  }
  void dropWorld();

  Object* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  // A valid matrix implies a valid parent matrix, a valid rotation a valid parent
  // rotation, and a valid position a valid parent matrix (computing one computes the
  // other), so a transform with none of them has no descendant with any. The inverse
  // is valid only with the matrix.
  mutable glm::mat4 world_{1.0f};
  mutable glm::mat4 inverse_{1.0f};
  mutable glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 position_{0.0f};
  mutable bool worldValid_ = false;
  mutable bool positionValid_ = false;
  mutable bool inverseValid_ = false;
  mutable bool rotationValid_ = false;
};

// Euler helpers of the convention above.
glm::quat quatFromEuler(const glm::vec3& degrees);
glm::vec3 eulerFromQuat(const glm::quat& q);
// eulerFromQuat(q).y, computed alone.
float headingFromQuat(const glm::quat& q);
// quatFromEuler({0, degrees, 0}) bit for bit: a turn about y alone.
glm::quat quatFromHeading(float degrees);

}  // namespace eng
