#pragma once
// LineOfSight: whether something stands between an eye and what it looks at.
// Perceptions ask it only after the cheap range and cone checks have passed.
#include <cstdint>
#include <glm/vec3.hpp>

namespace eng {

class PhysicsWorld;

class LineOfSight {
 public:
  virtual ~LineOfSight() = default;
  // True when the straight segment from -> to is obstructed [Units: m].
  virtual bool blocked(const glm::vec3& from, const glm::vec3& to) const = 0;
  // How far along from -> to the segment stays clear, 0..1 (1: not blocked at all).
  // The default halves the segment with blocked() (within 1/256 of its length).
  virtual float clearFraction(const glm::vec3& from, const glm::vec3& to) const;
};

// Nothing ever blocks: the default when a world has no physics.
class ClearLineOfSight final : public LineOfSight {
 public:
  bool blocked(const glm::vec3&, const glm::vec3&) const override { return false; }
  float clearFraction(const glm::vec3&, const glm::vec3&) const override { return 1.0f; }
};

// Ray tests of a PhysicsWorld against the "Obstacle" layer (walls), triggers ignored.
// The physics world must outlive this object.
class PhysicsLineOfSight final : public LineOfSight {
 public:
  // Uses the layer named "Obstacle" in `physics`; logs and uses the fixed
  // obstacle layer number when no layer has that name.
  explicit PhysicsLineOfSight(const PhysicsWorld& physics);
  // Uses the given layer mask instead [Limits: any bits of the 32 layers].
  PhysicsLineOfSight(const PhysicsWorld& physics, std::uint32_t layerMask);
  bool blocked(const glm::vec3& from, const glm::vec3& to) const override;
  float clearFraction(const glm::vec3& from, const glm::vec3& to) const override;
  std::uint32_t layerMask() const { return mask_; }

 private:
  const PhysicsWorld* physics_;
  std::uint32_t mask_;
};

}  // namespace eng
