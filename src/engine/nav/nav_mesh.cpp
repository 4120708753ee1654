#include "engine/nav/nav_mesh.h"

// [SECTION] build helpers   validation, Recast context, owned Recast objects
// [SECTION] build           voxelise, erode, mark obstacles, polygonise, hand to Detour
// [SECTION] obstacles
// [SECTION] queries

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourNode.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <limits>

#include "engine/core/log.h"

namespace eng {

static_assert(sizeof(glm::vec3) == 3 * sizeof(float), "vertices are handed to Recast as floats");
static_assert(sizeof(dtPolyRef) == sizeof(unsigned int),
              "obstacle polygon lists store 32-bit refs");

namespace {

// Polygon flags: every polygon can be walked; obstacle polygons also carry
// Closed while their obstacle is shut, and the query filter excludes that.
constexpr unsigned short kFlagWalk = 0x01;
constexpr unsigned short kFlagClosed = 0x02;

// Area ids: 0 is Recast's null area, 63 its walkable area; obstacle i owns id i + 1
// so that neighbouring obstacles never share a polygon.
constexpr unsigned char kWalkableArea = RC_WALKABLE_AREA;

constexpr int kMaxSearchNodes = 4096;

// [SECTION] build helpers

bool finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string format(const char* fmt, double a, double b = 0.0) {
  char buf[160];
  std::snprintf(buf, sizeof buf, fmt, a, b);
  return buf;
}

// Collects Recast's error lines so a failed build can say why.
class BuildContext final : public rcContext {
 public:
  BuildContext() : rcContext(true) { enableTimer(false); }
  const std::string& errors() const { return errors_; }

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category != RC_LOG_ERROR) return;
    if (!errors_.empty()) errors_ += "; ";
    errors_.append(msg, static_cast<std::size_t>(std::max(len, 0)));
  }

 private:
  std::string errors_;
};

struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursDeleter {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

Status validateSettings(const NavBuildSettings& s) {
  auto inRange = [](float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; };
  if (!inRange(s.cellSize, 0.01f, 1.0f))
    return Status::Fail(format("cell size %g m is outside [0.01, 1]", s.cellSize));
  if (!inRange(s.cellHeight, 0.01f, 1.0f))
    return Status::Fail(format("cell height %g m is outside [0.01, 1]", s.cellHeight));
  if (!inRange(s.agentRadius, 0.0f, 250.0f * s.cellSize))
    return Status::Fail(format("agent radius %g m is negative or too large for cell size %g m",
                               s.agentRadius, s.cellSize));
  if (!inRange(s.agentHeight, 3.0f * s.cellHeight, 250.0f * s.cellHeight))
    return Status::Fail(format("agent height %g m must lie within 3 to 250 cell heights (%g m)",
                               s.agentHeight, s.cellHeight));
  if (!inRange(s.agentMaxClimb, 0.0f, 250.0f * s.cellHeight))
    return Status::Fail(format("agent climb %g m is negative or too large for cell height %g m",
                               s.agentMaxClimb, s.cellHeight));
  if (!(s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f))
    return Status::Fail(format("agent slope %g deg is outside [0, 90)", s.agentMaxSlope));
  if (!inRange(s.minRegionArea, 0.0f, 1e6f) || !inRange(s.mergeRegionArea, 0.0f, 1e6f))
    return Status::Fail("region areas must be finite and not negative");
  if (!inRange(s.maxEdgeLength, 0.0f, 1e4f) || !inRange(s.maxEdgeError, 0.0f, 100.0f))
    return Status::Fail("edge length and edge error must be finite and not negative");
  if (!(inRange(s.detailSampleDistance, s.cellSize, 1e4f) || s.detailSampleDistance == 0.0f))
    return Status::Fail(
        format("detail sample distance %g m must be 0 or at least the cell size %g m",
               s.detailSampleDistance, s.cellSize));
  if (!inRange(s.detailSampleMaxError, 0.0f, 1e4f))
    return Status::Fail("detail sample error must not be negative");
  return Status::Ok();
}

Status validateInput(const NavBuildInput& in) {
  if (in.vertices.empty() || in.indices.empty())
    return Status::Fail("no geometry: the vertex or index list is empty");
  if (in.indices.size() % 3 != 0)
    return Status::Fail(
        format("index count %g is not a multiple of 3", static_cast<double>(in.indices.size())));
  if (in.vertices.size() > static_cast<std::size_t>(INT32_MAX / 3) ||
      in.indices.size() > static_cast<std::size_t>(INT32_MAX))
    return Status::Fail("too many vertices or indices");
  const int vertexCount = static_cast<int>(in.vertices.size());
  for (std::size_t i = 0; i < in.indices.size(); ++i) {
    if (in.indices[i] < 0 || in.indices[i] >= vertexCount)
      return Status::Fail(format("index %g refers to vertex %g, which does not exist",
                                 static_cast<double>(i), in.indices[i]));
  }
  for (std::size_t i = 0; i < in.vertices.size(); ++i) {
    if (!finite(in.vertices[i]))
      return Status::Fail(format("vertex %g is not finite", static_cast<double>(i)));
  }
  if (!in.surfaces.empty() && in.surfaces.size() != in.indices.size() / 3)
    return Status::Fail(format("%g surface kinds given for %g triangles",
                               static_cast<double>(in.surfaces.size()),
                               static_cast<double>(in.indices.size() / 3)));
  if (in.obstacles.size() > static_cast<std::size_t>(NavMesh::kMaxObstacles))
    return Status::Fail(format("%g obstacles given, at most %g are supported",
                               static_cast<double>(in.obstacles.size()), NavMesh::kMaxObstacles));
  for (std::size_t i = 0; i < in.obstacles.size(); ++i) {
    const NavObstacle& o = in.obstacles[i];
    if (!finite(o.center) || !finite(o.halfExtents) || !std::isfinite(o.yaw))
      return Status::Fail(format("obstacle %g has a non-finite box", o.id));
    if (o.halfExtents.x <= 0.0f || o.halfExtents.y <= 0.0f || o.halfExtents.z <= 0.0f)
      return Status::Fail(format("obstacle %g has an empty box", o.id));
    for (std::size_t j = 0; j < i; ++j) {
      if (in.obstacles[j].id == o.id)
        return Status::Fail(format("obstacle id %g is used twice", o.id));
    }
  }
  return Status::Ok();
}

// Own slope rule rather than Recast's so that either triangle winding works.
void classifyTriangles(const NavBuildInput& in, float maxSlopeDeg,
                       std::vector<unsigned char>& areas) {
  const float minUp = std::cos(glm::radians(maxSlopeDeg));
  const std::size_t count = in.indices.size() / 3;
  areas.assign(count, RC_NULL_AREA);
  for (std::size_t t = 0; t < count; ++t) {
    if (!in.surfaces.empty() && in.surfaces[t] != NavSurface::Walkable) continue;
    const glm::vec3& a = in.vertices[static_cast<std::size_t>(in.indices[3 * t])];
    const glm::vec3& b = in.vertices[static_cast<std::size_t>(in.indices[3 * t + 1])];
    const glm::vec3& c = in.vertices[static_cast<std::size_t>(in.indices[3 * t + 2])];
    const glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (!(len > 1e-12f)) continue;  // degenerate: obstructs nothing, holds no one
    if (std::fabs(n.y) / len >= minUp) areas[t] = kWalkableArea;
  }
}

// Footprint of an obstacle grown by `grow` on every side, as a convex quad in xz.
std::array<float, 12> obstacleFootprint(const NavObstacle& o, float grow) {
  const float c = std::cos(o.yaw);
  const float s = std::sin(o.yaw);
  const float hx = o.halfExtents.x + grow;
  const float hz = o.halfExtents.z + grow;
  const float local[4][2] = {{-hx, -hz}, {hx, -hz}, {hx, hz}, {-hx, hz}};
  std::array<float, 12> out{};
  for (int i = 0; i < 4; ++i) {
    const float lx = local[i][0], lz = local[i][1];
    out[static_cast<std::size_t>(3 * i)] = o.center.x + c * lx + s * lz;
    out[static_cast<std::size_t>(3 * i + 1)] = o.center.y;
    out[static_cast<std::size_t>(3 * i + 2)] = o.center.z - s * lx + c * lz;
  }
  return out;
}

const float* ptr(const glm::vec3& v) { return &v.x; }

// Whether `data` is one whole Detour tile: this version's header, and exactly as many
// bytes as the header's counts lay out (the sum dtCreateNavMeshData writes).
bool tileDataConsistent(const std::vector<unsigned char>& data) {
  if (data.size() < sizeof(dtMeshHeader) || data.size() > static_cast<std::size_t>(INT32_MAX))
    return false;
  dtMeshHeader h;
  std::memcpy(&h, data.data(), sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
  const int counts[] = {h.vertCount,       h.polyCount,      h.maxLinkCount, h.detailMeshCount,
                        h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
  for (const int c : counts) {
    if (c < 0 || c > (1 << 24)) return false;
  }
  if (h.polyCount == 0) return false;
  auto aligned = [](std::size_t bytes) { return (bytes + 3) & ~std::size_t{3}; };
  const std::size_t size = aligned(sizeof(dtMeshHeader)) +
                           aligned(sizeof(float) * 3 * std::size_t(h.vertCount)) +
                           aligned(sizeof(dtPoly) * std::size_t(h.polyCount)) +
                           aligned(sizeof(dtLink) * std::size_t(h.maxLinkCount)) +
                           aligned(sizeof(dtPolyDetail) * std::size_t(h.detailMeshCount)) +
                           aligned(sizeof(float) * 3 * std::size_t(h.detailVertCount)) +
                           aligned(4 * std::size_t(h.detailTriCount)) +
                           aligned(sizeof(dtBVNode) * std::size_t(h.bvNodeCount)) +
                           aligned(sizeof(dtOffMeshConnection) * std::size_t(h.offMeshConCount));
  return size == data.size();
}

}  // namespace

// What the hinted ray reads of each polygon, kept beside Detour's tile so the check
// walks one small record instead of the tile's vertex and polygon arrays.
struct NavMesh::PlanPolygon {
  struct Edge {
    float ax, az, ex, ez;  // start corner and the step to the next corner
    float margin2;         // kEdgeMargin squared times the edge's length squared
  };
  const dtPoly* poly = nullptr;  // null: never "well inside" (not ground, or an edge of no length)
  // Bounds of the corners in plan, a millimetre wider than they are; empty (min > max)
  // for a polygon that is not ground.
  float minX = 1.0f, minZ = 1.0f, maxX = -1.0f, maxZ = -1.0f;
  // Detour's height of a point inside the polygon interpolates within one of its detail
  // triangles: where every corner stands at one height, that is the height itself (the
  // terms added to it are zeros), so it is read here instead. NaN: not flat, or a zero
  // with its sign bit, which adding a zero may clear.
  float flatHeight = std::numeric_limits<float>::quiet_NaN();
  int edgeCount = 0;
  std::array<Edge, DT_VERTS_PER_POLYGON> edges{};
};

namespace {
// Farther than this from every edge, no neighbour can tie with the polygon, and a
// segment between two such points stays inside it.
constexpr float kEdgeMargin = 1e-3f;  // [Units: m]
// Widening of a polygon's bounds, far beyond the rounding of a point on its edges.
constexpr float kBoundsSlack = 1e-3f;  // [Units: m]

// Detour's nearest-polygon search (dtNavMeshQuery::findNearestPoly), asking the same
// of the same polygons in the same order, but passing over a polygon whose bounds lie
// clearly farther in plan than the nearest found so far: its nearest point lies within
// its bounds, so it could not be nearer (and a tie keeps the earlier one anyway). Used
// where a walker stands on the mesh's border, where the search box holds many polygons.
class NearestPolygon final : public dtPolyQuery {
 public:
  NearestPolygon(const dtNavMeshQuery& query, const dtNavMesh& mesh,
                 const std::vector<NavMesh::PlanPolygon>& polygons, const float* center)
      : query_(query), mesh_(mesh), polygons_(polygons), center_(center) {}

  void process(const dtMeshTile* tile, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      const dtPolyRef ref = refs[i];
      const NavMesh::PlanPolygon& p = polygons_[mesh_.decodePolyIdPoly(ref)];
      if (p.minX <= p.maxX) {
        const float gx = std::max({0.0f, p.minX - center_[0], center_[0] - p.maxX});
        const float gz = std::max({0.0f, p.minZ - center_[2], center_[2] - p.maxZ});
        if (gx * gx + gz * gz > nearest_ * 1.0001f + 1e-12f) continue;
      }
      float closest[3];
      bool over = false;
      query_.closestPointOnPoly(ref, center_, closest, &over);
      const float dx = center_[0] - closest[0], dy = center_[1] - closest[1],
                  dz = center_[2] - closest[2];
      float d = 0.0f;
      if (over) {
        // Standing over a polygon within the climb height counts as on it.
        d = std::fabs(dy) - tile->header->walkableClimb;
        d = d > 0 ? d * d : 0;
      } else {
        d = dx * dx + dy * dy + dz * dz;
      }
      if (d < nearest_) {
        point_ = glm::vec3(closest[0], closest[1], closest[2]);
        nearest_ = d;
        ref_ = ref;
      }
    }
  }
  dtPolyRef ref() const { return ref_; }
  const glm::vec3& point() const { return point_; }

 private:
  const dtNavMeshQuery& query_;
  const dtNavMesh& mesh_;
  const std::vector<NavMesh::PlanPolygon>& polygons_;
  const float* center_;
  float nearest_ = FLT_MAX;
  dtPolyRef ref_ = 0;
  glm::vec3 point_{0.0f};
};
}  // namespace

// Gathers the polygons a box query meets, in the order it meets them (one tile).
class PolygonList final : public dtPolyQuery {
 public:
  explicit PolygonList(std::vector<dtPolyRef>& refs) : refs_(refs) { refs_.clear(); }
  void process(const dtMeshTile* tile, dtPoly**, dtPolyRef* refs, int count) override {
    tile_ = tile;
    refs_.insert(refs_.end(), refs, refs + count);
  }
  const dtMeshTile* tile() const { return tile_; }

 private:
  std::vector<dtPolyRef>& refs_;
  const dtMeshTile* tile_ = nullptr;
};

struct NavMesh::Scratch {
  Scratch() {
    usableFilter.setIncludeFlags(kFlagWalk);
    usableFilter.setExcludeFlags(kFlagClosed);
    anyFilter.setIncludeFlags(kFlagWalk);
    anyFilter.setExcludeFlags(0);
  }
  std::array<dtPolyRef, kMaxPathPolygons> polygons{};
  std::array<float, 3 * kMaxPathCorners> corners{};
  dtQueryFilter usableFilter;  // excludes closed obstacles
  dtQueryFilter anyFilter;     // every polygon, to tell "behind a closed door" from "off the mesh"
  std::vector<dtPolyRef> boxPolygons;  // what a snap's box holds (kept: reused, not reallocated)
};

void NavMesh::DetourMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
void NavMesh::DetourQueryDeleter::operator()(dtNavMeshQuery* query) const {
  dtFreeNavMeshQuery(query);
}

NavMesh::NavMesh() : scratch_(std::make_unique<Scratch>()) {}
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

bool NavMesh::built() const { return mesh_ != nullptr && query_ != nullptr; }

void NavMesh::clear() {
  query_.reset();
  mesh_.reset();
  polygons_.clear();
  groupsValid_ = false;
  snappedValid_ = false;
  pathStartHint_ = pathGoalHint_ = reachGoalHint_ = 0;
  obstacles_.clear();
}

// [SECTION] build

Status NavMesh::build(const NavBuildInput& input, const NavBuildSettings& settings) {
  clear();
  settings_ = settings;
  if (!scratch_) scratch_ = std::make_unique<Scratch>();  // a moved-from mesh gets its buffers back
  std::vector<unsigned char> tile;
  if (Status made = buildTileData(input, settings, tile); !made) return made;
  return adoptTileData(tile, input, settings);
}

Status NavMesh::buildTileData(const NavBuildInput& input, const NavBuildSettings& settings,
                              std::vector<unsigned char>& out) {
  out.clear();
  if (Status valid = validateSettings(settings); !valid) return valid;
  if (Status valid = validateInput(input); !valid) return valid;

  const float cs = settings.cellSize;
  const float ch = settings.cellHeight;
  rcConfig cfg{};
  cfg.cs = cs;
  cfg.ch = ch;
  cfg.walkableSlopeAngle = settings.agentMaxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / ch));
  cfg.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cs));
  cfg.maxEdgeLen = static_cast<int>(settings.maxEdgeLength / cs);
  cfg.maxSimplificationError = settings.maxEdgeError;
  cfg.minRegionArea = static_cast<int>(settings.minRegionArea / (cs * cs));
  cfg.mergeRegionArea = static_cast<int>(settings.mergeRegionArea / (cs * cs));
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleMaxError = settings.detailSampleMaxError;

  const int vertexCount = static_cast<int>(input.vertices.size());
  const int triangleCount = input.triangleCount();
  const float* verts = ptr(input.vertices[0]);
  rcCalcBounds(verts, vertexCount, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cs, &cfg.width, &cfg.height);
  cfg.detailSampleDist = settings.detailSampleDistance;
  if (cfg.width <= 0 || cfg.height <= 0)
    return Status::Fail("degenerate geometry: it has no extent in the horizontal plane");
  if (static_cast<long long>(cfg.width) * cfg.height > kMaxGridCells)
    return Status::Fail(
        format("stage of %g x %g cells exceeds the single-tile limit; raise the cell size",
               cfg.width, cfg.height));
  if ((cfg.bmax[1] - cfg.bmin[1]) / ch >= static_cast<float>(RC_SPAN_MAX_HEIGHT))
    return Status::Fail(format("stage height %g m exceeds %g cell heights",
                               cfg.bmax[1] - cfg.bmin[1], RC_SPAN_MAX_HEIGHT));

  std::vector<unsigned char> areas;
  classifyTriangles(input, settings.agentMaxSlope, areas);
  if (std::none_of(areas.begin(), areas.end(), [](unsigned char a) { return a != RC_NULL_AREA; }))
    return Status::Fail(
        "no walkable triangle: every triangle is blocking, degenerate or too steep");

  BuildContext ctx;
  auto fail = [&](const char* step) {
    std::string why = std::string("navigation mesh build failed at ") + step;
    if (!ctx.errors().empty()) why += ": " + ctx.errors();
    return Status::Fail(std::move(why));
  };

  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid ||
      !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cs, ch))
    return fail("heightfield allocation");
  if (!rcRasterizeTriangles(&ctx, verts, vertexCount, input.indices.data(), areas.data(),
                            triangleCount, *solid, cfg.walkableClimb))
    return fail("rasterisation");
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> compact(rcAllocCompactHeightfield());
  if (!compact ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact))
    return fail("compaction");
  solid.reset();
  if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact))
    return fail("erosion");

  for (std::size_t i = 0; i < input.obstacles.size(); ++i) {
    const NavObstacle& o = input.obstacles[i];
    const std::array<float, 12> quad = obstacleFootprint(o, settings.agentRadius);
    // Down by a climb so ground exactly at the box's base is always inside.
    rcMarkConvexPolyArea(&ctx, quad.data(), 4,
                         o.center.y - o.halfExtents.y - settings.agentMaxClimb,
                         o.center.y + o.halfExtents.y, static_cast<unsigned char>(i + 1), *compact);
  }

  if (settings.partition == NavPartition::Monotone) {
    if (!rcBuildRegionsMonotone(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
      return fail("regions");
  } else {
    if (!rcBuildDistanceField(&ctx, *compact)) return fail("distance field");
    if (!rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
      return fail("regions");
  }

  std::unique_ptr<rcContourSet, ContoursDeleter> contours(rcAllocContourSet());
  if (!contours ||
      !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    return fail("contours");
  if (contours->nconts == 0)
    return Status::Fail(
        "no walkable area remains: floors are too small, too low-ceilinged or too steep for the "
        "agent");

  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> polys(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys))
    return fail("polygon mesh");
  if (polys->npolys == 0) return Status::Fail("no walkable area remains after polygonisation");
  // Without height samples Detour triangulates each polygon from its own
  // vertices, so the detail step is skipped (the packaged Recast also crashes
  // when asked for detail with a sample distance of 0).
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail;
  if (cfg.detailSampleDist > 0.0f) {
    detail.reset(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *compact, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail))
      return fail("detail mesh");
  }
  compact.reset();
  contours.reset();

  for (int i = 0; i < polys->npolys; ++i) {
    const unsigned char area = polys->areas[i];
    unsigned short flags = kFlagWalk;
    if (area >= 1 && area <= input.obstacles.size() && !input.obstacles[area - 1u].open)
      flags |= kFlagClosed;
    polys->flags[i] = flags;
  }

  dtNavMeshCreateParams params{};
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = polys->flags;
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  if (detail) {
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
  }
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.agentMaxClimb;
  rcVcopy(params.bmin, polys->bmin);
  rcVcopy(params.bmax, polys->bmax);
  params.cs = cs;
  params.ch = ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize))
    return Status::Fail(format("navigation data could not be created (%g polygons, %g vertices)",
                               polys->npolys, polys->nverts));
  out.assign(data, data + dataSize);
  dtFree(data);
  return Status::Ok();
}

Status NavMesh::adoptTileData(const std::vector<unsigned char>& tileData,
                              const NavBuildInput& input, const NavBuildSettings& settings) {
  clear();
  settings_ = settings;
  if (!scratch_) scratch_ = std::make_unique<Scratch>();  // a moved-from mesh gets its buffers back
  if (Status valid = validateSettings(settings); !valid) return valid;
  if (Status valid = validateInput(input); !valid) return valid;
  // Detour reads the tile's counts from its header and trusts them: a tile shorter
  // than they say would be read past its end.
  if (!tileDataConsistent(tileData))
    return Status::Fail("navigation tile data is not a whole tile of this Detour version");
  const int dataSize = static_cast<int>(tileData.size());
  // Detour writes its links into the tile, so each mesh gets its own copy.
  auto* data = static_cast<unsigned char*>(dtAlloc(tileData.size(), DT_ALLOC_PERM));
  if (!data) return Status::Fail("navigation mesh allocation failed");
  std::memcpy(data, tileData.data(), tileData.size());
  std::unique_ptr<dtNavMesh, DetourMeshDeleter> mesh(dtAllocNavMesh());
  if (!mesh) {
    dtFree(data);
    return Status::Fail("navigation mesh allocation failed");
  }
  if (dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return Status::Fail("navigation mesh rejected its tile data");
  }
  std::unique_ptr<dtNavMeshQuery, DetourQueryDeleter> query(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(mesh.get(), kMaxSearchNodes)))
    return Status::Fail("navigation query allocation failed");

  // Each obstacle keeps its polygon list so toggling touches only those.
  obstacles_.resize(input.obstacles.size());
  for (std::size_t i = 0; i < input.obstacles.size(); ++i) {
    obstacles_[i].id = input.obstacles[i].id;
    obstacles_[i].open = input.obstacles[i].open;
  }
  const dtNavMesh& constMesh = *mesh;
  const dtMeshTile* tile = constMesh.getTile(0);
  const dtPolyRef base = mesh->getPolyRefBase(tile);
  for (int i = 0; i < tile->header->polyCount; ++i) {
    const unsigned char area = tile->polys[i].getArea();
    if (area >= 1 && area <= obstacles_.size())
      obstacles_[area - 1u].polygons.push_back(base | static_cast<dtPolyRef>(i));
  }
  for (const Obstacle& o : obstacles_) {
    if (o.polygons.empty())
      Log::warning("navigation: obstacle " + std::to_string(o.id) +
                   " covers no walkable ground and will block nothing");
  }

  mesh_ = std::move(mesh);
  query_ = std::move(query);
  describePolygons();
  return Status::Ok();
}

void NavMesh::describePolygons() {
  groupsValid_ = false;
  snappedValid_ = false;
  const dtNavMesh& mesh = *mesh_;
  const dtMeshTile* tile = mesh.getTile(0);
  walkableClimb_ = tile->header->walkableClimb;
  polygons_.assign(static_cast<std::size_t>(tile->header->polyCount), PlanPolygon{});
  for (int i = 0; i < tile->header->polyCount; ++i) {
    const dtPoly& poly = tile->polys[i];
    PlanPolygon& out = polygons_[static_cast<std::size_t>(i)];
    if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount == 0) continue;
    const int n = poly.vertCount;
    out.minX = out.maxX = tile->verts[poly.verts[0] * 3];
    out.minZ = out.maxZ = tile->verts[poly.verts[0] * 3 + 2];
    for (int k = 1; k < n; ++k) {
      const float* v = &tile->verts[poly.verts[k] * 3];
      out.minX = std::min(out.minX, v[0]);
      out.maxX = std::max(out.maxX, v[0]);
      out.minZ = std::min(out.minZ, v[2]);
      out.maxZ = std::max(out.maxZ, v[2]);
    }
    out.minX -= kBoundsSlack;
    out.minZ -= kBoundsSlack;
    out.maxX += kBoundsSlack;
    out.maxZ += kBoundsSlack;
    bool usable = true;
    for (int k = 0, j = n - 1; k < n; j = k++) {
      const float* a = &tile->verts[poly.verts[j] * 3];
      const float* b = &tile->verts[poly.verts[k] * 3];
      PlanPolygon::Edge& e = out.edges[static_cast<std::size_t>(k)];
      e.ax = a[0];
      e.az = a[2];
      e.ex = b[0] - a[0];
      e.ez = b[2] - a[2];
      const float length2 = e.ex * e.ex + e.ez * e.ez;
      if (!(length2 > 0.0f)) usable = false;
      e.margin2 = kEdgeMargin * kEdgeMargin * length2;
    }
    if (!usable) continue;
    out.poly = &poly;
    out.edgeCount = n;
    const float y = tile->verts[poly.verts[0] * 3 + 1];
    if (!std::isfinite(y) || (y == 0.0f && std::signbit(y))) continue;
    bool flat = true;
    for (int k = 1; k < n && flat; ++k) flat = tile->verts[poly.verts[k] * 3 + 1] == y;
    const dtPolyDetail& detail = tile->detailMeshes[i];
    for (unsigned int k = 0; k < detail.vertCount && flat; ++k)
      flat = tile->detailVerts[(detail.vertBase + k) * 3 + 1] == y;
    if (flat) out.flatHeight = y;
  }
}

bool NavMesh::heightInside(std::uint32_t ref, const glm::vec3& point, float& height) const {
  const PlanPolygon& p = polygons_[mesh_->decodePolyIdPoly(ref)];
  if (!std::isnan(p.flatHeight)) {
    height = p.flatHeight;
    return true;
  }
  return dtStatusSucceed(query_->getPolyHeight(ref, ptr(point), &height));
}

int NavMesh::polygonCount() const {
  if (!built()) return 0;
  const dtNavMesh& mesh = *mesh_;
  const dtMeshTile* tile = mesh.getTile(0);
  return tile && tile->header ? tile->header->polyCount : 0;
}

// [SECTION] obstacles

const NavMesh::Obstacle* NavMesh::findObstacle(int id) const {
  for (const Obstacle& o : obstacles_) {
    if (o.id == id) return &o;
  }
  return nullptr;
}

int NavMesh::obstaclePolygonCount(int id) const {
  const Obstacle* o = findObstacle(id);
  return o ? static_cast<int>(o->polygons.size()) : 0;
}

bool NavMesh::setObstacleOpen(int id, bool open) {
  Obstacle* o = const_cast<Obstacle*>(findObstacle(id));
  if (!o) return false;
  o->open = open;
  applyObstacleFlags(*o);
  return true;
}

bool NavMesh::isObstacleOpen(int id) const {
  const Obstacle* o = findObstacle(id);
  return o && o->open;
}

void NavMesh::applyObstacleFlags(const Obstacle& obstacle) {
  if (!mesh_) return;
  const unsigned short flags = obstacle.open ? kFlagWalk : (kFlagWalk | kFlagClosed);
  for (const dtPolyRef ref : obstacle.polygons) mesh_->setPolyFlags(ref, flags);
  groupsValid_ = false;
  snappedValid_ = false;
}

void NavMesh::makeGroups() const {
  const dtNavMesh& mesh = *mesh_;
  const dtMeshTile* tile = mesh.getTile(0);
  const int count = tile && tile->header ? tile->header->polyCount : 0;
  const dtQueryFilter& filter = scratch_->usableFilter;
  // The usable filter's test, as the search applies it to each polygon it enters.
  auto usable = [&](const dtPoly& poly) {
    return (poly.flags & filter.getIncludeFlags()) != 0 &&
           (poly.flags & filter.getExcludeFlags()) == 0;
  };
  groups_.assign(static_cast<std::size_t>(count), -1);
  std::vector<int> stack;
  int next = 0;
  for (int seed = 0; seed < count; ++seed) {
    if (groups_[static_cast<std::size_t>(seed)] >= 0 || !usable(tile->polys[seed])) continue;
    groups_[static_cast<std::size_t>(seed)] = next;
    stack.assign(1, seed);
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      const dtPoly& poly = tile->polys[at];
      for (unsigned int l = poly.firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
        const dtPolyRef ref = tile->links[l].ref;
        if (ref == 0 || mesh.decodePolyIdTile(ref) != 0) continue;
        const auto other = static_cast<int>(mesh.decodePolyIdPoly(ref));
        if (other >= count || groups_[static_cast<std::size_t>(other)] >= 0 ||
            !usable(tile->polys[other]))
          continue;
        groups_[static_cast<std::size_t>(other)] = next;
        stack.push_back(other);
      }
    }
    ++next;
  }
  groupsValid_ = true;
}

// [SECTION] queries

namespace {

bool validExtents(const glm::vec3& e) {
  return finite(e) && e.x > 0.0f && e.y > 0.0f && e.z > 0.0f;
}

float planDistance(const glm::vec3& a, const glm::vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

NavPoint NavMesh::nearestPoint(const glm::vec3& position, const glm::vec3& halfExtents) const {
  NavPoint out;
  out.position = position;
  if (!built() || !finite(position) || !validExtents(halfExtents)) return out;
  dtPolyRef ref = 0;
  glm::vec3 snapped = position;
  query_->findNearestPoly(ptr(position), ptr(halfExtents), &scratch_->usableFilter, &ref,
                          &snapped.x);
  if (ref == 0) return out;
  out.found = true;
  out.position = snapped;
  return out;
}

std::uint32_t NavMesh::snapHinted(const glm::vec3& position, const glm::vec3& halfExtents,
                                  bool usableOnly, glm::vec3& snapped, std::uint32_t& hint) const {
  // Well inside a usable polygon, the point is over it within the climb height, where
  // the search's distance is zero; walkable layers stand an agent's height apart, so no
  // other polygon, usable or closed, ties with it. The search answers the point lifted
  // onto it, as here.
  float height = 0.0f;
  std::uint32_t ref = polygonWellAround(hint, position, halfExtents, height);
  if (ref != 0) {
    snapped = position;
    snapped.y = height;
  } else {
    ref = snap(position, halfExtents, usableOnly, snapped);
  }
  hint = ref;
  return ref;
}

std::uint32_t NavMesh::snap(const glm::vec3& position, const glm::vec3& halfExtents,
                            bool usableOnly, glm::vec3& snapped) const {
  Scratch& s = *scratch_;
  PolygonList found(s.boxPolygons);
  if (dtStatusFailed(query_->queryPolygons(ptr(position), ptr(halfExtents),
                                           usableOnly ? &s.usableFilter : &s.anyFilter, &found)) ||
      s.boxPolygons.empty())
    return 0;
  // A polygon the point lies well inside is the answer, whichever the search would have
  // met first (see snapHinted): its few edge tests stand in for a distance to every one.
  for (const dtPolyRef ref : s.boxPolygons) {
    float height = 0.0f;
    if (wellInside(ref, position, halfExtents, height)) {
      snapped = position;
      snapped.y = height;
      return ref;
    }
  }
  NearestPolygon nearest(*query_, *mesh_, polygons_, ptr(position));
  nearest.process(found.tile(), nullptr, s.boxPolygons.data(),
                  static_cast<int>(s.boxPolygons.size()));
  if (nearest.ref() == 0) return 0;
  snapped = nearest.point();
  return nearest.ref();
}

NavPath NavMesh::findPath(const glm::vec3& start, const glm::vec3& goal,
                          const glm::vec3& halfExtents) const {
  NavPath out;
  findPath(start, goal, out, halfExtents);
  return out;
}

void NavMesh::findPath(const glm::vec3& start, const glm::vec3& goal, NavPath& out,
                       const glm::vec3& halfExtents, int maxCorners) const {
  maxCorners = std::clamp(maxCorners, 1, kMaxPathCorners);
  out.corners.clear();
  out.partial = false;
  if (!built()) {
    out.status = NavStatus::NotBuilt;
    return;
  }
  if (!finite(start) || !finite(goal) || !validExtents(halfExtents)) {
    out.status = NavStatus::InvalidInput;
    return;
  }
  Scratch& s = *scratch_;
  glm::vec3 startPos = start;
  const dtPolyRef startRef = snapHinted(start, halfExtents, true, startPos, pathStartHint_);
  if (startRef == 0) {
    out.status = NavStatus::StartOffMesh;
    return;
  }
  // The goal snaps to any polygon, closed or not: a goal behind a closed door
  // then comes back partial (the search cannot enter it) instead of silently
  // snapping to the near side of the door.
  glm::vec3 goalPos = goal;
  const dtPolyRef goalRef = snapHinted(goal, halfExtents, false, goalPos, pathGoalHint_);
  if (goalRef == 0) {
    out.status = NavStatus::GoalOffMesh;
    return;
  }

  int polygonCount = 0;
  const dtStatus searched =
      query_->findPath(startRef, goalRef, ptr(startPos), ptr(goalPos), &s.usableFilter,
                       s.polygons.data(), &polygonCount, kMaxPathPolygons);
  if (dtStatusFailed(searched) || polygonCount <= 0) {
    out.status = NavStatus::QueryFailed;
    return;
  }
  bool partial =
      dtStatusDetail(searched, DT_PARTIAL_RESULT | DT_OUT_OF_NODES | DT_BUFFER_TOO_SMALL);
  glm::vec3 endPos = goalPos;
  const dtPolyRef last = s.polygons[static_cast<std::size_t>(polygonCount - 1)];
  if (last != goalRef) {
    partial = true;
    // Detour stops at the polygon whose entry point came nearest the goal,
    // which can be the far side of a closed door after a walk all round the
    // stage. The search has visited every reachable polygon by now, so pick
    // the one truly nearest the goal and search again toward it.
    dtPolyRef bestRef = last;
    if (!nearestVisited(goal, bestRef, endPos)) endPos = startPos;
    if (bestRef != last) {
      const dtStatus again =
          query_->findPath(startRef, bestRef, ptr(startPos), ptr(endPos), &s.usableFilter,
                           s.polygons.data(), &polygonCount, kMaxPathPolygons);
      if (dtStatusFailed(again) || polygonCount <= 0) {
        out.status = NavStatus::QueryFailed;
        return;
      }
    }
  }
  if (planDistance(goal, goalPos) > kGoalTolerance) partial = true;

  int cornerCount = 0;
  const dtStatus straightened =
      query_->findStraightPath(ptr(startPos), ptr(endPos), s.polygons.data(), polygonCount,
                               s.corners.data(), nullptr, nullptr, &cornerCount, maxCorners);
  if (dtStatusFailed(straightened) || cornerCount <= 0) {
    out.status = NavStatus::QueryFailed;
    return;
  }
  if (dtStatusDetail(straightened, DT_BUFFER_TOO_SMALL)) partial = true;
  out.corners.reserve(static_cast<std::size_t>(cornerCount));
  for (int i = 0; i < cornerCount; ++i) {
    const float* c = &s.corners[static_cast<std::size_t>(3 * i)];
    out.corners.emplace_back(c[0], c[1], c[2]);
  }
  out.partial = partial;
  out.status = NavStatus::Ok;
}

bool NavMesh::reaches(const glm::vec3& start, const glm::vec3& goal,
                      const glm::vec3& halfExtents) const {
  if (!built() || !finite(start) || !finite(goal) || !validExtents(halfExtents)) return false;
  const int count = polygonCount();
  // A search that could run out of nodes or room would be partial where this says
  // joined: such a mesh is asked the long way.
  if (count + 2 > kMaxPathCorners || count > kMaxPathPolygons || count >= kMaxSearchNodes) {
    const NavPath path = findPath(start, goal, halfExtents);
    return path.ok() && !path.partial;
  }
  // The same start, bit for bit, on the same mesh and flags snaps to the same polygon.
  if (!snappedValid_ || std::memcmp(&snappedFrom_, &start, sizeof start) != 0 ||
      std::memcmp(&snappedExtents_, &halfExtents, sizeof halfExtents) != 0) {
    glm::vec3 startPos = start;
    const dtPolyRef startRef = snap(start, halfExtents, true, startPos);
    snappedFrom_ = start;
    snappedExtents_ = halfExtents;
    snappedRef_ = startRef;
    snappedValid_ = true;
  }
  const dtPolyRef startRef = snappedRef_;
  if (startRef == 0) return false;
  glm::vec3 goalPos = goal;
  const dtPolyRef goalRef = snapHinted(goal, halfExtents, false, goalPos, reachGoalHint_);
  if (goalRef == 0) return false;
  if (planDistance(goal, goalPos) > kGoalTolerance) return false;
  if (!groupsValid_) makeGroups();
  const int a = groups_[mesh_->decodePolyIdPoly(startRef)];
  const int b = groups_[mesh_->decodePolyIdPoly(goalRef)];
  return a >= 0 && a == b;
}

bool NavMesh::nearestVisited(const glm::vec3& goal, std::uint32_t& ref, glm::vec3& point) const {
  const dtNodePool* pool = query_->getNodePool();
  if (!pool) return false;
  float bestDistance = FLT_MAX;
  float bestCost = FLT_MAX;
  bool found = false;
  for (int i = 1; i <= pool->getNodeCount(); ++i) {
    const dtNode* node = pool->getNodeAtIdx(static_cast<unsigned int>(i));
    if (!node || node->id == 0 || !(node->flags & (DT_NODE_OPEN | DT_NODE_CLOSED))) continue;
    glm::vec3 p;
    if (dtStatusFailed(query_->closestPointOnPoly(node->id, ptr(goal), &p.x, nullptr))) continue;
    const float d = glm::distance(p, goal);
    // Equal distances go to the cheaper walk, so ties do not send agents the long way.
    if (d < bestDistance - 1e-4f || (d <= bestDistance + 1e-4f && node->total < bestCost)) {
      bestDistance = std::min(d, bestDistance);
      bestCost = node->total;
      ref = node->id;
      point = p;
      found = true;
    }
  }
  return found;
}

NavRaycastHit NavMesh::raycast(const glm::vec3& start, const glm::vec3& end,
                               const glm::vec3& halfExtents) const {
  return raycastFrom(start, end, halfExtents, nullptr);
}

NavRaycastHit NavMesh::raycast(const glm::vec3& start, const glm::vec3& end,
                               const glm::vec3& halfExtents, std::uint32_t& startHint) const {
  return raycastFrom(start, end, halfExtents, &startHint);
}

bool NavMesh::insideInPlan(std::uint32_t ref, const glm::vec3& point) const {
  const PlanPolygon& p = polygons_[mesh_->decodePolyIdPoly(ref)];
  if (!p.poly) return false;
  // The usable filter's test (its passFilter is not exported by every Detour build).
  const dtQueryFilter& filter = scratch_->usableFilter;
  if ((p.poly->flags & filter.getIncludeFlags()) == 0 ||
      (p.poly->flags & filter.getExcludeFlags()) != 0)
    return false;
  // Detour's polygons are convex: inside, the point is on the same side of every
  // edge (whichever way they are wound), each time by more than the margin.
  // The distance to an edge is cross / length; compared squared, no root is needed.
  int side = 0;
  for (int i = 0; i < p.edgeCount; ++i) {
    const PlanPolygon::Edge& e = p.edges[static_cast<std::size_t>(i)];
    const float cross = (point.x - e.ax) * e.ez - (point.z - e.az) * e.ex;
    if (!(cross * cross > e.margin2)) return false;
    const int here = cross > 0.0f ? 1 : -1;
    if (side != 0 && here != side) return false;
    side = here;
  }
  return true;
}

std::uint32_t NavMesh::polygonWellAround(std::uint32_t hint, const glm::vec3& point,
                                         const glm::vec3& halfExtents, float& height) const {
  if (hint == 0 || !mesh_->isValidPolyRef(hint)) return 0;
  if (wellInside(hint, point, halfExtents, height)) return hint;
  // A walker that left its polygon mostly stands in one next to it.
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  mesh_->getTileAndPolyByRefUnsafe(hint, &tile, &poly);
  for (unsigned int k = poly->firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
    const dtPolyRef next = tile->links[k].ref;
    if (next != 0 && wellInside(next, point, halfExtents, height)) return next;
  }
  return 0;
}

bool NavMesh::wellInside(std::uint32_t ref, const glm::vec3& point, const glm::vec3& halfExtents,
                         float& height) const {
  if (!insideInPlan(ref, point)) return false;
  if (!heightInside(ref, point, height)) return false;
  const float dy = std::abs(height - point.y);
  return dy <= walkableClimb_ && dy <= halfExtents.y;
}

NavRaycastHit NavMesh::raycastFrom(const glm::vec3& start, const glm::vec3& end,
                                   const glm::vec3& halfExtents, std::uint32_t* startHint) const {
  NavRaycastHit out;
  out.position = start;
  if (!built()) return out;
  if (!finite(start) || !finite(end) || !validExtents(halfExtents)) {
    out.status = NavStatus::InvalidInput;
    return out;
  }
  Scratch& s = *scratch_;
  dtPolyRef startRef = 0;
  glm::vec3 startPos = start;
  float startHeight = 0.0f;
  const std::uint32_t around =
      startHint ? polygonWellAround(*startHint, start, halfExtents, startHeight) : 0;
  if (around != 0) {
    startRef = around;
    if (insideInPlan(startRef, end)) {
      *startHint = startRef;
      // Both ends well inside one convex polygon: the ray meets no border, as the
      // search below would answer, and ends on this polygon. The start point is the
      // one the search would have started from: the start lifted onto the polygon.
      out.status = NavStatus::Ok;
      startPos.y = startHeight;
      out.position = startPos + (end - startPos) * 1.0f;
      float height = out.position.y;
      if (heightInside(startRef, out.position, height)) out.position.y = height;
      return out;
    }
    // The point the search would have answered: for a point over the polygon, Detour's
    // nearest point on it is the point lifted onto its surface, here already at hand.
    startPos.y = startHeight;
  } else if (startHint) {
    NearestPolygon nearest(*query_, *mesh_, polygons_, ptr(start));
    if (dtStatusSucceed(
            query_->queryPolygons(ptr(start), ptr(halfExtents), &s.usableFilter, &nearest)) &&
        nearest.ref() != 0) {
      startRef = nearest.ref();
      startPos = nearest.point();
    }
  } else {
    query_->findNearestPoly(ptr(start), ptr(halfExtents), &s.usableFilter, &startRef, &startPos.x);
  }
  if (startHint) *startHint = startRef;
  if (startRef == 0) {
    out.status = NavStatus::StartOffMesh;
    return out;
  }
  float t = FLT_MAX;
  glm::vec3 normal(0.0f);
  int visited = 0;
  const dtStatus cast = query_->raycast(startRef, ptr(startPos), ptr(end), &s.usableFilter, &t,
                                        &normal.x, s.polygons.data(), &visited, kMaxPathPolygons);
  if (dtStatusFailed(cast)) {
    out.status = NavStatus::QueryFailed;
    return out;
  }
  out.status = NavStatus::Ok;
  out.hit = t <= 1.0f;
  out.fraction = out.hit ? std::max(t, 0.0f) : 1.0f;
  out.normal = out.hit ? normal : glm::vec3(0.0f);
  out.position = startPos + (end - startPos) * out.fraction;
  if (visited > 0) {
    // The ray runs in plan; lift the end point onto the last polygon crossed.
    float height = out.position.y;
    if (dtStatusSucceed(query_->getPolyHeight(s.polygons[static_cast<std::size_t>(visited - 1)],
                                              ptr(out.position), &height)))
      out.position.y = height;
  }
  return out;
}

}  // namespace eng
