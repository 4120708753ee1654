#pragma once
// The navigation mesh of a stage: built once from static geometry at load,
// then queried for nearest points, paths and surface rays.
//
// [SECTION] settings   NavBuildSettings: voxel and agent sizes
// [SECTION] mesh       NavMesh: build, obstacles, queries
//
// Units are metres and +y is up throughout. The mesh is a single tile, which
// keeps queries simple; it covers stages up to kMaxGridCells voxels in plan
// (about 350 x 350 m at the default cell size).
//
// Queries reuse buffers held by the mesh, so in steady state they allocate
// nothing beyond the output vector (and not even that when a NavPath is
// reused). They are const but not reentrant: call them from one thread.
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "engine/nav/nav_build_input.h"
#include "engine/nav/nav_path.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace eng {

// [SECTION] settings
// How walkable ground is cut into regions before polygons are made.
enum class NavPartition : std::uint8_t {
  Watershed,  // compact, well-shaped polygons; the slower build
  Monotone,   // fastest build; long thin polygons can make searches pick worse corridors
};

// Defaults fit human-sized agents on small indoor stages and keep the build of
// a 30 x 30 m stage near 10 ms (the rasteriser costs ~40 ns a cell, so 0.1 m
// cells would triple that). Half the agent radius per cell makes the radius a
// whole number of cells, so walls are kept at exactly the radius, and walls
// and door gaps snap by at most one cell (0.175 m).
struct NavBuildSettings {
  float cellSize = 0.175f;      // voxel size in plan [Limits: 0.01 <= value <= 1] [Units: m]
  float cellHeight = 0.05f;     // voxel height [Limits: 0.01 <= value <= 1] [Units: m]
  float agentRadius = 0.35f;    // walkable area keeps this far from walls [Limits: >= 0] [Units: m]
  float agentHeight = 1.8f;     // clearance needed to stand [Limits: >= 3 * cellHeight] [Units: m]
  float agentMaxClimb = 0.3f;   // tallest step walked up or down [Limits: >= 0] [Units: m]
  float agentMaxSlope = 45.0f;  // steepest walkable ground [Limits: 0 <= value < 90] [Units: deg]
  float minRegionArea = 0.5f;   // smaller isolated patches are dropped [Limits: >= 0] [Units: m^2]
  float mergeRegionArea = 2.0f;  // smaller regions join neighbours [Limits: >= 0] [Units: m^2]
  float maxEdgeLength = 12.0f;   // longest border edge; 0 = unlimited [Limits: >= 0] [Units: m]
  float maxEdgeError = 1.3f;     // border simplification tolerance [Limits: >= 0] [Units: cells]
  // Spacing of height samples inside polygons; 0 keeps polygon vertices only,
  // which is exact for flat floors and planar ramps and skips that build step.
  // [Limits: 0 or >= cellSize] [Units: m]
  float detailSampleDistance = 0.0f;
  float detailSampleMaxError = 0.05f;  // [Limits: >= 0] [Units: m]
  NavPartition partition = NavPartition::Watershed;
};

// Half size of the box searched around a position for the nearest mesh
// point [Units: m]. Tall on purpose: positions are feet, meshes sit on floors.
inline constexpr glm::vec3 kNavDefaultExtents{1.5f, 2.0f, 1.5f};

// [SECTION] mesh
class NavMesh {
 public:
  // Obstacles are told apart by their own area id, of which there are 62.
  static constexpr int kMaxObstacles = 62;
  // Plan size limit of the voxel grid (width * depth in cells).
  static constexpr long long kMaxGridCells = 4'000'000;
  // Longest polygon corridor a path search may return [Units: polygons].
  static constexpr int kMaxPathPolygons = 512;
  // Most corners a straight path returns; longer paths come back partial.
  static constexpr int kMaxPathCorners = 256;
  // A goal whose nearest mesh point is farther than this in plan counts as not
  // reached (the path is partial) [Units: m].
  static constexpr float kGoalTolerance = 0.5f;

  NavMesh();
  ~NavMesh();
  NavMesh(NavMesh&&) noexcept;
  NavMesh& operator=(NavMesh&&) noexcept;
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Builds the mesh, replacing any previous one: ok, or the reason it failed (and the
  // mesh is then left unbuilt).
  // Each obstacle's footprint is grown by the agent radius, since an agent's
  // centre cannot come closer than that to a closed door.
  Status build(const NavBuildInput& input, const NavBuildSettings& settings = {});
  // build()'s first half, which costs nearly all of its time: Recast's work on `input`,
  // giving the Detour tile in `out` (emptied on failure). A mesh made from those bytes
  // by adoptTileData answers every query exactly as build()'s own does, so a tile made
  // ahead of time (nav_bake.h) stands in for the build.
  static Status buildTileData(const NavBuildInput& input, const NavBuildSettings& settings,
                              std::vector<unsigned char>& out);
  // build()'s second half: the mesh from a tile buildTileData made for the same `input`
  // and `settings` (the obstacles' ids and states are read from `input`). Refuses bytes
  // that are not one whole tile of this Detour version, leaving the mesh unbuilt.
  Status adoptTileData(const std::vector<unsigned char>& tileData, const NavBuildInput& input,
                       const NavBuildSettings& settings = {});
  bool built() const;
  void clear();
  const NavBuildSettings& settings() const { return settings_; }
  // Number of polygons of the built mesh (0 when unbuilt).
  int polygonCount() const;
  // Number of polygons assigned to obstacle `id` (0 for an unknown id or one
  // whose volume covers no walkable ground).
  int obstaclePolygonCount(int id) const;

  // Opens (queries may cross) or closes an obstacle. Returns false for an unknown id.
  bool setObstacleOpen(int id, bool open);
  // False for a closed or unknown obstacle.
  bool isObstacleOpen(int id) const;

  // Nearest point on the usable mesh within `halfExtents` of `position`
  // (closed obstacles are not usable). [Units: m]
  NavPoint nearestPoint(const glm::vec3& position,
                        const glm::vec3& halfExtents = kNavDefaultExtents) const;

  // Straight path from start to goal, both snapped to the mesh within
  // `halfExtents`. A start off the mesh fails (StartOffMesh). A goal that is
  // unreachable, or lies more than kGoalTolerance off the mesh, gives a partial
  // path to the nearest reachable point. A goal with no mesh within
  // `halfExtents` fails (GoalOffMesh).
  NavPath findPath(const glm::vec3& start, const glm::vec3& goal,
                   const glm::vec3& halfExtents = kNavDefaultExtents) const;
  // Same, writing into `out` so a reused path allocates nothing. With `maxCorners` below
  // kMaxPathCorners only the path's first corners are made, the same as the whole path's
  // first ones; a path that fills them comes back partial (it may go on).
  // [Limits: 1 <= maxCorners <= kMaxPathCorners]
  void findPath(const glm::vec3& start, const glm::vec3& goal, NavPath& out,
                const glm::vec3& halfExtents = kNavDefaultExtents,
                int maxCorners = kMaxPathCorners) const;

  // Whether findPath(start, goal, halfExtents) would be ok and not partial, without the
  // search or its corners: both ends snap to the mesh, the goal within kGoalTolerance,
  // and the goal's polygon is usable and joined to the start's through usable ones.
  bool reaches(const glm::vec3& start, const glm::vec3& goal,
               const glm::vec3& halfExtents = kNavDefaultExtents) const;

  // Walks a straight line from start toward end over the mesh surface and
  // reports the first border met. Fails with StartOffMesh when start is not on
  // the mesh within `halfExtents`. [Units: m]
  NavRaycastHit raycast(const glm::vec3& start, const glm::vec3& end,
                        const glm::vec3& halfExtents = kNavDefaultExtents) const;
  // Same, for a caller that casts from about the same place again and again (an
  // agent each frame): `startHint` holds the polygon the last cast started on (0 at
  // first) and gets this one's. When start lies well inside that polygon or one next
  // to it, that is the one the search would find, and the search is skipped; when the
  // end lies well inside it too, so is the walk over the mesh. The result is the same.
  NavRaycastHit raycast(const glm::vec3& start, const glm::vec3& end, const glm::vec3& halfExtents,
                        std::uint32_t& startHint) const;

 private:
  struct Obstacle {
    int id = 0;
    bool open = false;
    std::vector<std::uint32_t> polygons;  // Detour polygon references
  };
  struct Scratch;

 public:
  // What the hinted ray reads of each polygon (defined in the source).
  struct PlanPolygon;

 private:
  NavRaycastHit raycastFrom(const glm::vec3& start, const glm::vec3& end,
                            const glm::vec3& halfExtents, std::uint32_t* startHint) const;
  // True when `point` lies inside usable ground polygon `ref` (a valid reference) in
  // plan, farther than a small margin from its edges.
  bool insideInPlan(std::uint32_t ref, const glm::vec3& point) const;
  // True when `point` lies inside polygon `ref` (a valid reference) in plan, farther than
  // a small margin from its edges, within the climb height of its surface and within
  // `halfExtents` of it: then no other polygon is as near. `height` gets the surface's
  // height there.
  bool wellInside(std::uint32_t ref, const glm::vec3& point, const glm::vec3& halfExtents,
                  float& height) const;
  // Height of polygon `ref`'s surface at `point`, which lies inside it in plan (see
  // insideInPlan): the polygon's own height when it is flat, else Detour's answer.
  bool heightInside(std::uint32_t ref, const glm::vec3& point, float& height) const;
  // The polygon `hint` or one of its neighbours when `point` lies well inside it (see
  // wellInside), else 0. `height` gets the surface's height there.
  std::uint32_t polygonWellAround(std::uint32_t hint, const glm::vec3& point,
                                  const glm::vec3& halfExtents, float& height) const;
  // The polygon nearest `position` within `halfExtents` (of the usable ones, or of all)
  // and in `snapped` the point on it, exactly as Detour's findNearestPoly answers, but
  // passing over polygons whose bounds lie farther than the nearest found so far; 0 (and
  // `snapped` untouched) when none is in the box.
  std::uint32_t snap(const glm::vec3& position, const glm::vec3& halfExtents, bool usableOnly,
                     glm::vec3& snapped) const;
  // snap(), first trying `hint` (the polygon a like query snapped to last) and its
  // neighbours, which is the answer when the point lies well inside one of them (see
  // wellInside); `hint` gets this answer.
  std::uint32_t snapHinted(const glm::vec3& position, const glm::vec3& halfExtents, bool usableOnly,
                           glm::vec3& snapped, std::uint32_t& hint) const;
  // Fills polygons_ from the built tile.
  void describePolygons();
  struct DetourMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
  };
  struct DetourQueryDeleter {
    void operator()(dtNavMeshQuery* query) const;
  };

  void applyObstacleFlags(const Obstacle& obstacle);
  // After a search that missed its goal: the visited polygon nearest `goal`
  // and its point nearest `goal`. False when nothing was visited.
  bool nearestVisited(const glm::vec3& goal, std::uint32_t& ref, glm::vec3& point) const;
  const Obstacle* findObstacle(int id) const;

  NavBuildSettings settings_;
  std::unique_ptr<dtNavMesh, DetourMeshDeleter> mesh_;
  std::unique_ptr<dtNavMeshQuery, DetourQueryDeleter> query_;
  std::unique_ptr<Scratch> scratch_;
  std::vector<Obstacle> obstacles_;
  // Per polygon of the tile: its edges in plan and height, for the hinted ray.
  std::vector<PlanPolygon> polygons_;
  // Per polygon: the number of its group of usable polygons joined by links (-1 when
  // not usable), made on the first ask after a build or an obstacle's change.
  mutable std::vector<int> groups_;
  mutable bool groupsValid_ = false;
  void makeGroups() const;
  // reaches()'s last start and the polygon it snapped to: a caller weighing several goals
  // asks from the same place. Dropped with the groups.
  mutable glm::vec3 snappedFrom_{0.0f};
  mutable glm::vec3 snappedExtents_{0.0f};
  mutable std::uint32_t snappedRef_ = 0;
  mutable bool snappedValid_ = false;
  // The polygons the last path's ends and the last reach check's goal snapped to: a
  // walker asks from about the same place, toward about the same goal, frame after frame.
  mutable std::uint32_t pathStartHint_ = 0;
  mutable std::uint32_t pathGoalHint_ = 0;
  mutable std::uint32_t reachGoalHint_ = 0;
  float walkableClimb_ = 0.0f;
};

}  // namespace eng
