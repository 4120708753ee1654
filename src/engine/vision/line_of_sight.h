#pragma once
// LineOfSight: whether something stands between an eye and what it looks at.
// Perceptions ask it only after the cheap range and cone checks have passed.
//
// It also knows where the ground ends, for the drawn cones: a cone lies on the floor,
// so it stops where the floor under it does (a stage's open edge), not only at walls.
// Sight itself never asks for the ground.
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/physics/physics_world.h"

namespace eng {

class LineOfSight {
 public:
  virtual ~LineOfSight() = default;
  // True when the straight segment from -> to is obstructed [Units: m].
  virtual bool blocked(const glm::vec3& from, const glm::vec3& to) const = 0;
  // How far along from -> to the segment stays clear, 0..1 (1: not blocked at all).
  // The default halves the segment with blocked() (within 1/256 of its length).
  virtual float clearFraction(const glm::vec3& from, const glm::vec3& to) const;

  // Height of the ground under `point`, found from kGroundAbove over it down to
  // kGroundBelow under it, into `height`; false when there is none there (the default,
  // which knows no ground) [Units: m].
  virtual bool groundUnder(const glm::vec3& point, float& height) const;
  // How far along the level segment from -> to the ground stays under it without a
  // break, 0..1 (1: ground all the way, or no ground known). `from` stands on the
  // ground: its y is the height groundUnder gave, and to.y is ignored [Units: m].
  virtual float groundFraction(const glm::vec3& from, const glm::vec3& to) const;

  // A probe of the ground starts this far over the point (a floor higher than that is
  // not under it) and ends this far below it: a step down is still ground, a drop is not.
  static constexpr float kGroundAbove = 0.5f;
  static constexpr float kGroundBelow = 1.0f;
};

// Nothing ever blocks: the default when a world has no physics.
class ClearLineOfSight final : public LineOfSight {
 public:
  bool blocked(const glm::vec3&, const glm::vec3&) const override { return false; }
  float clearFraction(const glm::vec3&, const glm::vec3&) const override { return 1.0f; }
};

// Ray tests of a PhysicsWorld against the "Obstacle" layer (walls), triggers ignored.
// The ground is what is not a trigger on the "Default" layer (the floors).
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

  // One probe down, against the ground layers.
  bool groundUnder(const glm::vec3& point, float& height) const override;
  // One ray along the floor's slab, kSlabDepth under its top, from `to` back to `from`:
  // every floor piece it enters ends there as seen from `from`. The nearest of those
  // ends with no ground just past it (one probe each, usually one in all) is where the
  // ground breaks. A gap that the slab ray does not cross (ground lower than `from`'s)
  // is not found. Costs one ray, plus one probe per piece that ends before `to`.
  float groundFraction(const glm::vec3& from, const glm::vec3& to) const override;
  // Layers the ground is on; 0 knows no ground [Limits: any bits of the 32 layers].
  void setGroundMask(std::uint32_t layerMask) { groundMask_ = layerMask; }
  std::uint32_t groundMask() const { return groundMask_; }

  static constexpr float kSlabDepth = 0.01f;  // floors are thicker than this [Units: m]
  static constexpr float kPastEnd = 0.02f;    // where an end's probe looks [Units: m]

 private:
  const PhysicsWorld* physics_;
  std::uint32_t mask_;
  std::uint32_t groundMask_;
  mutable std::vector<RayHit> hits_;  // reused by groundFraction
};

}  // namespace eng
