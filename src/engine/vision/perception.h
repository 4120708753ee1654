#pragma once
// Perception: a watcher's vision cone. Every frame (onUpdate, game time) it
// looks over the world's vision targets and reports the one it sees.
//
// Distances are measured in plan (x and z); heights only through heightBand.
//
// What counts as seen. A target is seen when it is visible, its object is
// active, is not the watcher's own object and does not carry the watcher's
// tag (two untagged objects share the tag "Untagged"), and either
//   - it lies closer than touchRange and within heightBand (in any
//     direction, walls or not: it is touching the watcher), or
//   - it lies closer than range, within half of coneAngle of the watcher's
//     facing (angles measured in plan, so a target on a step is not missed),
//     within heightBand above or below the eye, and no obstacle stands on the
//     line from the eye to the target's aim point.
// The checks run cheapest first: distance, then cone and height band, and
// the line-of-sight ray only when both pass.
//
// Confirmation (delayMode). PerTarget: a target must stay seen for
// detectionDelay seconds of game time in a row before it is confirmed; losing
// sight for one frame starts the count again. SinceEnable: the delay runs once
// from the moment the perception was enabled, after which whatever is seen is
// confirmed at once (a watcher that strikes whatever enters its reach).
// Touch range confirms at once in both modes. While at least one target is
// confirmed, every update raises `seen` with the first confirmed target in
// the registry's order and its distance class:
//   0 closer than touchRange, 1 closer than nearRange, 2 anything farther.
// `lost` is raised once when the reported target stops being reported.
//
// The drawn cone. A cone primitive flattened to a fan is a triangle, whose
// corners would reach past the seeing range, so the cone is drawn as a fan of
// thin slices (an odd number, each at most 20 degrees) whose far edges follow
// the range's arc within 2%. The perception makes a child object
// "VisionCone" carrying the centre slice, and the other slices as further
// children ("VisionCone" is kept the last child). The centre slice's
// MeshRenderer is the cone's renderer: after every frame the other slices
// copy its material and visibility, and hide while the "VisionCone" object is
// inactive, so hiding or recolouring that one renderer (or the object) hides
// or recolours the whole cone. Setting range or coneAngle re-sizes it. Cone
// angles of 170 degrees or more are drawn at 170, though they see as set.
//
// A Patrol on the same object tells its perception when it dies: the
// perception then hides its cone and stops looking.
#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/mesh_renderer.h"
#include "engine/vision/callback_list.h"

namespace eng {

class LineOfSight;
class Object;
class Patrol;
class VisionRegistry;
class VisionTarget;

enum class DetectionDelayMode { PerTarget, SinceEnable };

class Perception : public Component {
 public:
  // How detectionDelay is counted (see the top of this file).
  DetectionDelayMode delayMode = DetectionDelayMode::PerTarget;
  // Seconds a target must stay seen before it is confirmed [Limits: >= 0].
  float detectionDelay = 0.5f;
  // Eye above the object's position; sight lines start here [Units: m].
  float eyeHeight = 1.0f;
  // Largest height difference between eye and aim point that can be seen [Units: m].
  float heightBand = 2.0f;

  // seen(target, distance class 0/1/2); lost(target that was reported).
  CallbackList<VisionTarget&, int> seen;
  CallbackList<VisionTarget&> lost;

  // Seeing distance; resizes the drawn cone [Limits: >= 0] [Units: m].
  float range() const { return range_; }
  void setRange(float metres);
  // Below this distance the class is 1; resizes the drawn cone [Units: m].
  float nearRange() const { return nearRange_; }
  void setNearRange(float metres);
  // Below this distance a target is seen in any direction [Units: m].
  float touchRange() const { return touchRange_; }
  void setTouchRange(float metres);
  // Full opening of the cone, edge to edge; resizes the drawn cone
  // [Limits: 0..360, clamped] [Units: deg].
  float coneAngle() const { return coneAngle_; }
  void setConeAngle(float degrees);

  // Target reported by the last update, or null.
  VisionTarget* seenTarget() const;
  // Distance class of the reported target (0, 1, 2), or -1 with none.
  int seenClass() const { return reportedClass_; }
  // First target seen but not yet confirmed, or null (a watcher may turn to it).
  VisionTarget* glimpsedTarget() const;
  // Seconds the given target has been seen in a row, 0 when not seen.
  float seenTime(const VisionTarget& target) const;
  // Distance class of `distance` under the current ranges (0, 1, 2).
  int distanceClass(float distance) const;
  // Whether `target` passes every check now, ignoring the delay (changes nothing but rayCount).
  bool canSee(const VisionTarget& target) const;

  // Sight service of this perception; null uses the registry's.
  void setLineOfSight(const LineOfSight* service) { lineOfSight_ = service; }
  // Line-of-sight rays cast so far (tests and benchmarks read it).
  std::uint64_t rayCount() const { return rays_; }

  // Child object carrying the drawn cone's centre slice (null before creation).
  Object* coneObject() const;
  // The cone's renderer: its material and visibility apply to every slice.
  MeshRenderer* coneRenderer() const;
  // Renderers of the slices in use, centre first (tests and tools).
  std::vector<MeshRenderer*> coneSlices() const;
  // Shows or hides the whole drawn cone (sight is not affected).
  void setConeVisible(bool visible);
  bool coneVisible() const;
  // Colour of the whole drawn cone, RGBA [0..1]; alpha counts (the cone is transparent).
  void setConeColor(const glm::vec4& rgba);
  // Thickness of the drawn fan and its height above the feet; applied at the
  // next range or angle change [Units: m].
  float coneThickness = 0.02f;
  float coneLift = 0.05f;
  // When set, each drawn slice ends where the line of sight of its centre or either
  // edge first meets an obstacle (the same test the perception sees by, at eye height),
  // or earlier where the ground under that line ends (a floor's open edge: the
  // service's groundFraction from the ground under the watcher), so the cone covers
  // the floor the watcher can really see. It is redone while the cone shows and the
  // watcher has moved or turned since, within the registry's ray budget (every frame
  // for a stage's few guards), in frames that are drawn only (see World::framesDrawn).
  // Sight itself is never changed by it.
  bool clipConeToSight = true;
  // Rays of the fan the cone's clipping cast so far (each a sight ray and its ground
  // check).
  std::uint64_t coneRays() const { return coneRays_; }

  // Stops looking and hides the cone; used when the owner dies.
  void shutDown();
  // Subscribes shutDown to `patrol`'s death notification, once.
  void linkPatrol(Patrol& patrol);

  std::string typeName() const override { return "Perception"; }

 protected:
  void onCreate() override;
  void onEnable() override;
  void onUpdate() override;
  void onLateUpdate() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  struct Track {
    Handle target;
    float time = 0.0f;
    bool touching = false;
    bool seenNow = false;
  };
  // Plain checks without the ray; true when the ray is still needed.
  enum class Sight { No, Touch, NeedRay };
  // `at` is the watcher's position, `eye` above it.
  Sight cheapChecks(const VisionTarget& target, const glm::vec3& at, const glm::vec3& eye,
                    const glm::vec3& forward, float& distance) const;
  // The checks after the first few (see turnsAway in the source), which `target` passed.
  Sight nearChecks(const VisionTarget& target, const glm::vec3& at, const glm::vec3& eye,
                   const glm::vec3& forward, float& distance) const;
  bool rayClear(const glm::vec3& eye, const glm::vec3& aim) const;
  const LineOfSight& sight() const;
  void resizeCone();
  void syncSlices();
  void clipSlices();
  void clearTracks();

  float coneAngle_ = 90.0f;
  float range_ = 8.0f;
  float nearRange_ = 4.0f;
  float touchRange_ = 0.6f;
  float cosHalf_ = 0.70710678f;
  const LineOfSight* lineOfSight_ = nullptr;
  VisionRegistry* registry_ = nullptr;
  Ref<Object> cone_;
  mutable Ref<MeshRenderer> coneRenderer_;  // cone_'s, looked up once
  std::vector<Ref<Object>> slices_;         // the slices beside the centre one
  int slicesUsed_ = 1;                      // centre included
  // What the slices were last given, so unchanged frames cost one comparison.
  Material synced_;
  bool syncedShown_ = false;
  int syncedUsed_ = -1;
  Ref<VisionTarget> reported_;
  Ref<VisionTarget> glimpsed_;
  int reportedClass_ = -1;
  float enabledTime_ = 0.0f;  // game seconds since onEnable
  std::vector<Track> tracks_;
  // The registry's targets that are neither this watcher's object nor of its tag, by
  // index in registry order, for the registry version and tag changes they were made at:
  // a guard is a target for every other guard's eyes, and turns them all away by tag.
  std::vector<std::uint32_t> others_;
  std::uint64_t othersVersion_ = 0;
  std::uint64_t othersTags_ = ~std::uint64_t{0};
  mutable std::uint64_t rays_ = 0;
  std::uint64_t coneRays_ = 0;
  float sliceDegrees_ = 0.0f;  // opening of one drawn slice
  int coneSlot_ = -1;          // turn in the registry's ray budget, drawn on first use
  bool clipStale_ = true;      // the fan was re-sized since its last clipping
  glm::vec3 clippedAt_{0.0f}, clippedFacing_{0.0f};
  bool linked_ = false;
  bool shutDown_ = false;
};

}  // namespace eng
