#pragma once
// PoseDriver: moves the parts of a primitive figure so that a player sees
// which state its Animator (same object) is in. It runs after every update
// (onLateUpdate) and writes local poses relative to the rest pose the parts
// had when the driver started.
//
// Parts are children of the figure found by name anywhere below it; any may
// be missing (its motion is skipped):
//   "Body"  the visual root (bobs, leans, falls); "Head"
//   "ArmL", "ArmR", "LegL", "LegR"  swing about their local x axis, so their
//   pivot should sit at the shoulder or hip.
// Poses by the state's PoseKind, timed by the state's normalized time:
//   Idle    slow breathing bob
//   Walk    legs +-25 deg, arms +-20 deg opposite, a bob twice per cycle
//   Run     legs +-45 deg, arms +-40 deg, a deeper bob, the body leans forward
//   Strike  right arm raised over 30% of the cycle, swung down by 60%, back by 100%
//   Death   the body tips forward about the feet to lying flat over the first cycle
//   None    parts are left as they are
// A disabled animator, or none, freezes the pose where it is.
//
// The parts are only looked at: in a frame nobody draws the pose waits (the world's
// deferUntilRead) until somebody reads them, and is written then, exactly as it would
// have been at once. Reading a part through part() writes the waiting pose first.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace eng {

class Animator;
class Transform;

class PoseDriver : public Component, public World::Deferred {
 public:
  float walkSwing = 25.0f;  // leg swing while walking [Units: deg]
  float runSwing = 45.0f;   // leg swing while running [Units: deg]
  float walkBob = 0.04f;    // [Units: m]
  float runBob = 0.08f;     // [Units: m]
  float runLean = 12.0f;    // [Units: deg]

  enum Part { Body, Head, ArmL, ArmR, LegL, LegR, kPartCount };
  // Transform driven for a part (null when the figure has none), with its pose written.
  Transform* part(Part p);
  // Finds the parts again and takes their current poses as the rest pose.
  void rebind();
  // Writes the waiting pose (World::settleDeferred calls it).
  void settle() override;

  std::string typeName() const override { return "PoseDriver"; }

 protected:
  void onStart() override;
  void onLateUpdate() override;
  void onDestroy() override;

 private:
  struct Bound {
    Ref<Object> object;
    glm::vec3 restPosition{0.0f};
    glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // The last pose given and the local values it left, so a part whose pose did not
    // change (a head while walking, a figure standing still) is not written again.
    bool posed = false;
    glm::vec3 offset{0.0f}, euler{0.0f};
    glm::vec3 wrotePosition{0.0f};
    glm::quat wroteRotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  void pose(Part p, const glm::vec3& offset, const glm::vec3& eulerDegrees);
  void writeWaiting();

  Bound parts_[kPartCount];
  // What the last frame's pose is made from, when it is not written yet.
  struct Waiting {
    PoseKind kind;
    float normalizedTime;
    float walkSwing, runSwing, walkBob, runBob, runLean;
  };
  std::optional<Waiting> waiting_;
  bool registered_ = false;  // in the world's list of work waiting until read
  Ref<Animator> animator_;   // found once: the lookup is a scan of the object's components
  bool bound_ = false;
};

}  // namespace eng
