#include "engine/nav/nav_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/log.h"
#include "nav_test_stage.h"
#include "support/quiet_log.h"

namespace {

using eng::NavMesh;
using eng::NavPath;
using eng::NavStatus;
using navtest::kDoor;
using navtest::Rect;

float planDistance(const glm::vec3& a, const glm::vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

std::string describe(const NavPath& p) {
  std::string s = std::string(eng::toString(p.status)) + (p.partial ? " partial:" : ":");
  for (const glm::vec3& c : p.corners)
    s += " (" + std::to_string(c.x) + ", " + std::to_string(c.z) + ")";
  return s;
}

// Every straight segment of `path` keeps out of every rectangle (grown by `margin`).
void expectClear(const NavPath& path, const std::vector<Rect>& boxes, float margin) {
  for (std::size_t i = 1; i < path.corners.size(); ++i) {
    for (const Rect& r : boxes) {
      EXPECT_FALSE(navtest::segmentHitsRect(path.corners[i - 1], path.corners[i], r.grown(margin)))
          << "segment " << i << " enters box [" << r.minX << "," << r.minZ << "]-[" << r.maxX << ","
          << r.maxZ << "]: " << describe(path);
    }
  }
}

class NavMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stage_ = navtest::makeStage();
    const eng::Status built = mesh_.build(stage_.input);
    ASSERT_EQ(built.error(), "");
    ASSERT_TRUE(mesh_.built());
  }
  QuietLog quiet_;
  navtest::Stage stage_;
  NavMesh mesh_;
};

TEST_F(NavMeshTest, BuildsPolygonsAndGivesTheDoorItsOwn) {
  EXPECT_GT(mesh_.polygonCount(), 0);
  EXPECT_GT(mesh_.obstaclePolygonCount(navtest::kDoorId), 0);
  EXPECT_EQ(mesh_.obstaclePolygonCount(12345), 0);
  EXPECT_FALSE(mesh_.isObstacleOpen(navtest::kDoorId));
}

struct RouteCase {
  const char* name;
  glm::vec3 start;
  glm::vec3 goal;
  bool doorOpen;
  float minLength;  // [m]
  float maxLength;  // [m]
};

// Every route under both ways of cutting the ground into regions.
class NavRouteTest : public ::testing::TestWithParam<std::tuple<RouteCase, eng::NavPartition>> {};

TEST_P(NavRouteTest, ReachesGoalWithoutCrossingWalls) {
  const RouteCase& c = std::get<0>(GetParam());
  eng::NavBuildSettings settings;
  settings.partition = std::get<1>(GetParam());
  const navtest::Stage stage = navtest::makeStage(c.doorOpen);
  NavMesh mesh;
  ASSERT_TRUE(mesh.build(stage.input, settings).ok());
  const NavPath path = mesh.findPath(c.start, c.goal);
  ASSERT_EQ(path.status, NavStatus::Ok) << describe(path);
  EXPECT_FALSE(path.partial) << describe(path);
  ASSERT_GE(path.corners.size(), 2u);
  EXPECT_LT(planDistance(path.corners.front(), c.start), 0.05f) << describe(path);
  EXPECT_LT(planDistance(path.corners.back(), c.goal), 0.05f) << describe(path);
  EXPECT_NEAR(path.corners.back().y, 0.0f, 0.1f);
  EXPECT_GE(path.length(), c.minLength) << describe(path);
  EXPECT_LE(path.length(), c.maxLength) << describe(path);
  // Corners hug the walls at about the agent radius; 0.2 m leaves room for
  // contour simplification while still catching a path that cuts a corner.
  expectClear(path, stage.walls, 0.2f);
  if (!c.doorOpen) expectClear(path, {kDoor}, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(
    Stage, NavRouteTest,
    ::testing::Combine(
        ::testing::Values(
            // Across the wall by the north gap: the straight line would cut the wall.
            RouteCase{"through_gap", {-5, 0, 4}, {5, 0, 4}, false, 11.0f, 14.5f},
            // The doorway is the short way, but the door is shut: all the way round.
            RouteCase{"round_closed_door", {-5, 0, -8}, {5, 0, -8}, false, 28.0f, 34.0f},
            RouteCase{"through_open_door", {-5, 0, -8}, {5, 0, -8}, true, 10.0f, 11.5f},
            RouteCase{"same_side", {-5, 0, -8}, {-5, 0, 8}, false, 16.0f, 16.2f},
            // Round the closet to its far side.
            RouteCase{"round_closet", {5.5f, 0, 2}, {5.5f, 0, -5}, false, 7.5f, 10.5f}),
        ::testing::Values(eng::NavPartition::Watershed, eng::NavPartition::Monotone)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) == eng::NavPartition::Monotone ? "_monotone" : "_watershed");
    });

TEST_F(NavMeshTest, DoorBlocksWhileClosedAndPassesOnceOpen) {
  const glm::vec3 west{-3, 0, -6}, east{3, 0, -6};
  struct Step {
    bool open;
    bool expectShort;
  };
  const Step steps[] = {{false, false}, {true, true}, {false, false}, {true, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.open ? "open" : "closed");
    ASSERT_TRUE(mesh_.setObstacleOpen(navtest::kDoorId, step.open));
    EXPECT_EQ(mesh_.isObstacleOpen(navtest::kDoorId), step.open);
    const NavPath path = mesh_.findPath(west, east);
    ASSERT_TRUE(path.ok()) << describe(path);
    EXPECT_FALSE(path.partial) << describe(path);
    if (step.expectShort) {
      EXPECT_LT(path.length(), 6.5f) << describe(path);
    } else {
      EXPECT_GT(path.length(), 20.0f) << describe(path);
      expectClear(path, {kDoor}, 0.2f);
    }
  }
  EXPECT_FALSE(mesh_.setObstacleOpen(99, true));
  EXPECT_FALSE(mesh_.isObstacleOpen(99));
}

TEST_F(NavMeshTest, DoorBuiltOpenOrRotatedBehavesTheSame) {
  struct Variant {
    const char* name;
    glm::vec3 halfExtents;
    float yaw;
    bool open;
    bool expectShort;
  };
  const Variant variants[] = {
      {"built open", {0.1f, 1, 1}, 0.0f, true, true},
      // The same door described along x and turned a quarter turn.
      {"rotated closed", {1, 1, 0.1f}, 1.5707964f, false, false},
      {"rotated open", {1, 1, 0.1f}, -1.5707964f, true, true},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    navtest::Stage stage = navtest::makeStage();
    stage.input.obstacles[0].halfExtents = v.halfExtents;
    stage.input.obstacles[0].yaw = v.yaw;
    stage.input.obstacles[0].open = v.open;
    NavMesh mesh;
    ASSERT_TRUE(mesh.build(stage.input).ok());
    const NavPath path = mesh.findPath({-3, 0, -6}, {3, 0, -6});
    ASSERT_TRUE(path.ok());
    EXPECT_FALSE(path.partial);
    if (v.expectShort) {
      EXPECT_LT(path.length(), 6.5f) << describe(path);
    } else {
      EXPECT_GT(path.length(), 20.0f) << describe(path);
    }
  }
}

struct PartialCase {
  const char* name;
  glm::vec3 start;
  glm::vec3 goal;
  float nearestReachable;  // plan distance from the goal to the nearest reachable point [m]
};

class NavPartialTest : public NavMeshTest, public ::testing::WithParamInterface<PartialCase> {};

TEST_P(NavPartialTest, EndsAtTheNearestReachablePoint) {
  const PartialCase& c = GetParam();
  const NavPath path = mesh_.findPath(c.start, c.goal);
  ASSERT_EQ(path.status, NavStatus::Ok) << describe(path);
  EXPECT_TRUE(path.partial) << describe(path);
  ASSERT_FALSE(path.corners.empty());
  const glm::vec3 end = path.corners.back();
  EXPECT_GE(planDistance(end, c.goal), c.nearestReachable - 0.15f) << describe(path);
  EXPECT_LE(planDistance(end, c.goal), c.nearestReachable + 0.3f) << describe(path);
  expectClear(path, stage_.walls, 0.2f);
  expectClear(path, {kDoor}, 0.2f);
  // The end really is reachable: walking there is a whole path.
  const NavPath there = mesh_.findPath(c.start, end);
  ASSERT_TRUE(there.ok());
  EXPECT_FALSE(there.partial) << describe(there);
}

INSTANTIATE_TEST_SUITE_P(
    Stage, NavPartialTest,
    ::testing::Values(
        // Wall faces at |x| = 0.25, walkable from |x| = 0.65 (radius rounded up to cells).
        PartialCase{"inside_wall", {-5, 0, 0}, {0, 0, 0}, 0.65f},
        // Closet outer faces 1.7 m from its centre, plus the agent radius.
        PartialCase{"sealed_closet", {-5, 0, 4}, navtest::kClosetCentre, 2.1f},
        // The closed door's zone reaches 0.1 + 0.35 m either side of its centre line.
        PartialCase{"closed_door", {-5, 0, -6}, {0, 0, -6}, 0.45f},
        // Past the floor's edge, within the search box but far off the mesh.
        PartialCase{"past_floor_edge", {-5, 0, 0}, {-10.8f, 0, 0}, 1.2f}),
    [](const auto& info) { return std::string(info.param.name); });

// Every goal inside the sealed closet, approached from two sides of the stage,
// ends just outside the closet face nearest that goal: the raw search result
// is the polygon entered nearest the goal, which is often round the far side.
TEST_F(NavMeshTest, PartialEndsAtTheClosetFaceNearestEachGoal) {
  const glm::vec3 starts[] = {{-5, 0, -6}, {8, 0, -9}};
  NavPath path;
  for (const glm::vec3& start : starts) {
    for (float x = 4.125f; x < 7.0f; x += 0.25f) {
      for (float z = -2.875f; z < 0.0f; z += 0.25f) {
        const glm::vec3 goal{x, 0, z};
        mesh_.findPath(start, goal, path);
        ASSERT_TRUE(path.ok());
        ASSERT_TRUE(path.partial);
        // Closet outer faces: x = 3.8 and 7.2, z = -3.2 and 0.2; the agent keeps its radius.
        const float toFace = std::min(std::min(x - 3.8f, 7.2f - x), std::min(z + 3.2f, 0.2f - z));
        const float expected = toFace + 0.35f;
        const float got = planDistance(path.corners.back(), goal);
        EXPECT_GE(got, expected - 0.05f) << "goal " << x << ", " << z << ": " << describe(path);
        EXPECT_LE(got, expected + 0.25f) << "goal " << x << ", " << z << ": " << describe(path);
      }
    }
  }
}

struct FailureCase {
  const char* name;
  glm::vec3 start;
  glm::vec3 goal;
  NavStatus expected;
};

class NavFailureTest : public NavMeshTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(NavFailureTest, FailsCleanlyWithNoCorners) {
  const FailureCase& c = GetParam();
  NavPath path;
  path.corners.push_back({1, 2, 3});  // stale content must not survive
  path.partial = true;
  mesh_.findPath(c.start, c.goal, path);
  EXPECT_EQ(path.status, c.expected) << eng::toString(path.status);
  EXPECT_FALSE(path.ok());
  EXPECT_TRUE(path.corners.empty());
  EXPECT_FALSE(path.partial);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
INSTANTIATE_TEST_SUITE_P(
    Stage, NavFailureTest,
    ::testing::Values(
        FailureCase{"start_far_outside", {30, 0, 30}, {5, 0, 4}, NavStatus::StartOffMesh},
        FailureCase{"start_high_above", {-5, 6, 0}, {5, 0, 4}, NavStatus::StartOffMesh},
        FailureCase{"goal_far_outside", {-5, 0, 0}, {30, 0, 30}, NavStatus::GoalOffMesh},
        FailureCase{"start_not_finite", {kNaN, 0, 0}, {5, 0, 4}, NavStatus::InvalidInput},
        FailureCase{"goal_not_finite", {-5, 0, 0}, {5, kNaN, 4}, NavStatus::InvalidInput}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavMeshTest, BadExtentsAreInvalidInput) {
  EXPECT_EQ(mesh_.findPath({-5, 0, 0}, {5, 0, 4}, {0, 1, 1}).status, NavStatus::InvalidInput);
  EXPECT_EQ(mesh_.findPath({-5, 0, 0}, {5, 0, 4}, {1, -1, 1}).status, NavStatus::InvalidInput);
  EXPECT_FALSE(mesh_.nearestPoint({-5, 0, 0}, {1, 0, 1}).found);
  EXPECT_EQ(mesh_.raycast({-5, 0, 0}, {5, 0, 0}, {1, kNaN, 1}).status, NavStatus::InvalidInput);
}

TEST(NavMeshUnbuilt, EveryQueryReportsNotBuilt) {
  NavMesh mesh;
  EXPECT_FALSE(mesh.built());
  EXPECT_EQ(mesh.polygonCount(), 0);
  EXPECT_EQ(mesh.findPath({0, 0, 0}, {1, 0, 0}).status, NavStatus::NotBuilt);
  EXPECT_FALSE(mesh.nearestPoint({0, 0, 0}).found);
  EXPECT_EQ(mesh.raycast({0, 0, 0}, {1, 0, 0}).status, NavStatus::NotBuilt);
  EXPECT_FALSE(mesh.setObstacleOpen(navtest::kDoorId, true));
}

struct NearestCase {
  const char* name;
  glm::vec3 query;
  bool found;
  float minMove;  // plan distance the point must move [m]
  float maxMove;
};

class NavNearestTest : public NavMeshTest, public ::testing::WithParamInterface<NearestCase> {};

TEST_P(NavNearestTest, SnapsOntoUsableGround) {
  const NearestCase& c = GetParam();
  const eng::NavPoint p = mesh_.nearestPoint(c.query);
  ASSERT_EQ(p.found, c.found);
  if (!c.found) {
    EXPECT_EQ(p.position, c.query);
    return;
  }
  EXPECT_NEAR(p.position.y, 0.0f, 0.1f);
  EXPECT_GE(planDistance(p.position, c.query), c.minMove);
  EXPECT_LE(planDistance(p.position, c.query), c.maxMove);
  for (const Rect& w : stage_.walls) EXPECT_FALSE(w.grown(0.2f).contains(p.position));
  EXPECT_FALSE(kDoor.grown(0.2f).contains(p.position));  // closed door ground is not usable
}

INSTANTIATE_TEST_SUITE_P(
    Stage, NavNearestTest,
    ::testing::Values(NearestCase{"above_floor", {-5, 1.2f, 2}, true, 0.0f, 0.01f},
                      NearestCase{"inside_wall", {0, 0, 0}, true, 0.6f, 0.8f},
                      NearestCase{"in_closed_door", {0, 0, -6}, true, 0.3f, 0.7f},
                      NearestCase{"far_outside", {30, 0, 30}, false, 0.0f, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavMeshTest, RaycastStopsAtWallsAndClosedDoors) {
  struct Ray {
    const char* name;
    glm::vec3 start, end;
    bool doorOpen;
    bool hit;
    float hitX;  // expected x of the hit point [m]
  };
  const Ray rays[] = {
      {"into_wall", {-5, 0, 0}, {5, 0, 0}, false, true, -0.65f},
      {"along_floor", {-5, 0, -8}, {-5, 0, 8}, false, false, -5.0f},
      {"closed_door", {-3, 0, -6}, {3, 0, -6}, false, true, -0.45f},
      {"open_door", {-3, 0, -6}, {3, 0, -6}, true, false, 3.0f},
  };
  for (const Ray& r : rays) {
    SCOPED_TRACE(r.name);
    mesh_.setObstacleOpen(navtest::kDoorId, r.doorOpen);
    const eng::NavRaycastHit h = mesh_.raycast(r.start, r.end);
    ASSERT_EQ(h.status, NavStatus::Ok);
    EXPECT_EQ(h.hit, r.hit);
    EXPECT_NEAR(h.position.x, r.hitX, 0.12f);
    if (r.hit) {
      EXPECT_LT(h.fraction, 1.0f);
      EXPECT_LT(h.normal.x, -0.9f);  // the border faces back toward the start
    } else {
      EXPECT_EQ(h.fraction, 1.0f);
      EXPECT_NEAR(h.position.z, r.end.z, 1e-4f);
    }
  }
  EXPECT_EQ(mesh_.raycast({30, 0, 30}, {0, 0, 0}).status, NavStatus::StartOffMesh);
}

// An agent casting from where it stands each frame passes the polygon it started on
// last time; whatever that hint holds (the right polygon, a neighbour, a closed
// door's, a stale number), the cast answers exactly what the plain search answers.
// Returns how many casts ended above `raisedAbove` (on a ramp or a step).
int expectHintedRaycastAnswersAsThePlainOne(NavMesh& mesh, float raisedAbove) {
  const glm::vec3 extents{0.3f, 1.0f, 0.3f};
  std::uint32_t hint = 0;
  std::vector<std::uint32_t> seen;  // polygons met, handed round as wrong hints
  int hinted = 0, raised = 0;
  for (int i = 0; i < 4000; ++i) {
    mesh.setObstacleOpen(navtest::kDoorId, (i / 500) % 2 == 0);
    // A walker wandering the stage in small steps, sometimes onto edges and walls.
    const float t = static_cast<float>(i) * 0.013f;
    const glm::vec3 from{9.0f * std::sin(t * 1.3f), 0.0f, 9.0f * std::cos(t * 0.7f)};
    const glm::vec3 to = from + glm::vec3(0.4f * std::cos(t * 5.0f), 0, 0.4f * std::sin(t * 3.0f));
    if (i % 7 == 3 && !seen.empty()) hint = seen[static_cast<std::size_t>(i) % seen.size()];
    if (i % 97 == 5) hint = 0xDEADBEEF;
    const std::uint32_t before = hint;
    const eng::NavRaycastHit plain = mesh.raycast(from, to, extents);
    const eng::NavRaycastHit fast = mesh.raycast(from, to, extents, hint);
    SCOPED_TRACE("step " + std::to_string(i));
    EXPECT_EQ(fast.status, plain.status);
    if (fast.status != plain.status) break;
    EXPECT_EQ(fast.hit, plain.hit);
    EXPECT_EQ(fast.fraction, plain.fraction);
    EXPECT_EQ(fast.position, plain.position);
    EXPECT_EQ(fast.normal, plain.normal);
    if (hint != 0) seen.push_back(hint);
    hinted += before != 0 && before == hint;
    raised += plain.status == NavStatus::Ok && plain.position.y > raisedAbove;
  }
  EXPECT_GT(hinted, 1000) << "the hint was hardly ever used";
  return raised;
}

// reaches() answers what a whole path search would (ok and not partial) for starts and
// goals all over the stage and past its edges, with the door shut, then open, then shut
// again, and on a mesh with an island no walk leads to.
void expectReachesAnswersAsTheSearch(NavMesh& mesh, float half, int& yes, int& no) {
  for (int door = 0; door < 3; ++door) {
    mesh.setObstacleOpen(navtest::kDoorId, door == 1);
    for (float sx = -half; sx <= half; sx += 2.7f) {
      for (float sz = -half; sz <= half; sz += 3.1f) {
        for (float gx = -half; gx <= half; gx += 1.9f) {
          for (float gz = -half; gz <= half; gz += 2.3f) {
            const glm::vec3 start{sx, 0, sz}, goal{gx, door == 2 ? 1.0f : 0.0f, gz};
            const NavPath path = mesh.findPath(start, goal);
            const bool searched = path.ok() && !path.partial;
            SCOPED_TRACE("door " + std::to_string(door) + " from (" + std::to_string(sx) + ", " +
                         std::to_string(sz) + ") to (" + std::to_string(gx) + ", " +
                         std::to_string(gz) + "): " + describe(path));
            EXPECT_EQ(mesh.reaches(start, goal), searched);
            (searched ? yes : no) += 1;
          }
        }
      }
    }
  }
}

TEST_F(NavMeshTest, ReachesAnswersAsTheWholeSearch) {
  int yes = 0, no = 0;
  expectReachesAnswersAsTheSearch(mesh_, 13.0f, yes, no);
  EXPECT_GT(yes, 0);
  EXPECT_GT(no, 0);
  EXPECT_FALSE(mesh_.reaches({0, std::numeric_limits<float>::quiet_NaN(), 0}, {1, 0, 1}));
  EXPECT_FALSE(NavMesh().reaches({0, 0, 0}, {1, 0, 0}));
}

TEST(NavMeshBuild, ReachesNoIsland) {
  eng::NavBuildInput in;
  in.addFloor(-6, -6, 6, 6);
  in.addBox({-1.5f, 0, -1.5f}, {1.5f, 1, 1.5f}, eng::NavSurface::Walkable);
  NavMesh mesh;
  ASSERT_TRUE(mesh.build(in).ok());
  EXPECT_TRUE(mesh.reaches({-5, 0, 0}, {5, 0, 5}));
  EXPECT_FALSE(mesh.reaches({-5, 0, 0}, {0, 1.0f, 0})) << "the crate's top is an island";
  EXPECT_FALSE(mesh.reaches({0, 1.0f, 0}, {-5, 0, 0}));
  EXPECT_TRUE(mesh.reaches({0, 1.0f, 0}, {0.5f, 1.0f, 0.5f}));
}

TEST_F(NavMeshTest, HintedRaycastAnswersExactlyAsThePlainOne) {
  expectHintedRaycastAnswersAsThePlainOne(mesh_, 1.0f);
}

// The same on ground that is not level everywhere: a ramp and a low step, built with
// height samples inside the polygons, so sloped polygons and flat ones sit side by side.
TEST(NavMeshSlopedTest, HintedRaycastAnswersExactlyAsThePlainOneOnRampsAndSteps) {
  const QuietLog quiet;
  navtest::Stage stage = navtest::makeStage();
  // A ramp rising 0.8 m westward over 6 m, and a 0.2 m step north of it.
  stage.input.addTriangle({-3, 0, -4}, {-9, 0.8f, -4}, {-9, 0.8f, 4});
  stage.input.addTriangle({-3, 0, -4}, {-9, 0.8f, 4}, {-3, 0, 4});
  stage.input.addBox({-8, 0, 5}, {-4, 0.2f, 8}, eng::NavSurface::Walkable);
  eng::NavBuildSettings settings;
  settings.detailSampleDistance = 0.5f;
  NavMesh mesh;
  ASSERT_TRUE(mesh.build(stage.input, settings).ok());
  EXPECT_GT(expectHintedRaycastAnswersAsThePlainOne(mesh, 0.15f), 200)
      << "the walker hardly left the level floor";
}

TEST_F(NavMeshTest, ReusedPathKeepsItsStorage) {
  NavPath path;
  mesh_.findPath({-5, 0, -8}, {5, 0, -8}, path);  // the long way round: many corners
  ASSERT_TRUE(path.ok());
  const glm::vec3* storage = path.corners.data();
  const std::size_t capacity = path.corners.capacity();
  mesh_.findPath({-5, 0, 4}, {5, 0, 4}, path);
  ASSERT_TRUE(path.ok());
  EXPECT_LE(path.corners.size(), capacity);
  EXPECT_EQ(path.corners.data(), storage);
}

TEST_F(NavMeshTest, FailedRebuildLeavesNoStaleMesh) {
  EXPECT_FALSE(mesh_.build(eng::NavBuildInput{}).ok());
  EXPECT_FALSE(mesh_.built());
  EXPECT_EQ(mesh_.findPath({-5, 0, 0}, {-5, 0, 2}).status, NavStatus::NotBuilt);
  EXPECT_FALSE(mesh_.setObstacleOpen(navtest::kDoorId, true));
}

TEST_F(NavMeshTest, MovedMeshKeepsWorkingAndTheOldOneIsEmpty) {
  NavMesh moved = std::move(mesh_);
  EXPECT_TRUE(moved.findPath({-5, 0, 4}, {5, 0, 4}).ok());
  EXPECT_FALSE(mesh_.built());  // NOLINT(bugprone-use-after-move): the state is specified
  EXPECT_EQ(mesh_.findPath({-5, 0, 4}, {5, 0, 4}).status, NavStatus::NotBuilt);
  EXPECT_TRUE(mesh_.build(navtest::makeStage().input).ok());
  EXPECT_TRUE(mesh_.findPath({-5, 0, 4}, {5, 0, 4}).ok());
}

// ---------------------------------------------------------------- build errors

struct BadBuild {
  const char* name;
  eng::NavBuildInput input;
  eng::NavBuildSettings settings;
  const char* reason;  // a word the error must contain
};

std::vector<BadBuild> badBuilds() {
  std::vector<BadBuild> cases;
  auto floor = [] {
    eng::NavBuildInput in;
    in.addFloor(-5, -5, 5, 5);
    return in;
  };
  cases.push_back({"empty", {}, {}, "empty"});
  {
    eng::NavBuildInput in = floor();
    in.indices.pop_back();
    cases.push_back({"indices_not_triples", in, {}, "multiple of 3"});
  }
  {
    eng::NavBuildInput in = floor();
    in.indices[4] = 99;
    cases.push_back({"index_out_of_range", in, {}, "does not exist"});
  }
  {
    eng::NavBuildInput in = floor();
    in.indices[2] = -1;
    cases.push_back({"negative_index", in, {}, "does not exist"});
  }
  {
    eng::NavBuildInput in = floor();
    in.vertices[1].y = std::numeric_limits<float>::infinity();
    cases.push_back({"vertex_not_finite", in, {}, "not finite"});
  }
  {
    eng::NavBuildInput in;  // all vertices on one vertical line
    in.vertices = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}};
    in.indices = {0, 1, 2};
    cases.push_back({"no_plan_extent", in, {}, "no extent"});
  }
  {
    eng::NavBuildInput in;
    in.addTriangle({0, 0, 0}, {4, 0, 0}, {8, 0, 0});  // zero area
    in.addTriangle({0, 0, 0}, {0, 3, 0}, {0, 0, 4});  // vertical
    cases.push_back({"only_walls_and_slivers", in, {}, "no walkable triangle"});
  }
  {
    eng::NavBuildInput in;
    in.addBox({-5, 0, -5}, {5, 1, 5}, eng::NavSurface::Blocking);
    cases.push_back({"all_blocking", in, {}, "no walkable triangle"});
  }
  {
    eng::NavBuildInput in;
    in.addFloor(0, 0, 0.5f, 0.5f);  // smaller than the agent's footprint
    cases.push_back({"floor_too_small", in, {}, "no walkable area"});
  }
  {
    eng::NavBuildInput in = floor();
    in.surfaces = {eng::NavSurface::Walkable};
    cases.push_back({"surface_count_mismatch", in, {}, "surface"});
  }
  {
    eng::NavBuildInput in = floor();
    in.obstacles.resize(2);
    in.obstacles[0].id = in.obstacles[1].id = 3;
    cases.push_back({"duplicate_obstacle_id", in, {}, "used twice"});
  }
  {
    eng::NavBuildInput in = floor();
    in.obstacles.resize(NavMesh::kMaxObstacles + 1);
    for (std::size_t i = 0; i < in.obstacles.size(); ++i) in.obstacles[i].id = static_cast<int>(i);
    cases.push_back({"too_many_obstacles", in, {}, "at most"});
  }
  {
    eng::NavBuildInput in = floor();
    in.obstacles.resize(1);
    in.obstacles[0].halfExtents = {1, 0, 1};
    cases.push_back({"flat_obstacle", in, {}, "empty box"});
  }
  {
    eng::NavBuildSettings s;
    s.cellSize = 0.0f;
    cases.push_back({"zero_cell_size", floor(), s, "cell size"});
  }
  {
    eng::NavBuildSettings s;
    s.agentMaxSlope = 90.0f;
    cases.push_back({"vertical_slope", floor(), s, "slope"});
  }
  {
    eng::NavBuildSettings s;
    s.agentHeight = std::numeric_limits<float>::quiet_NaN();
    cases.push_back({"height_not_finite", floor(), s, "height"});
  }
  {
    eng::NavBuildInput in;
    in.addFloor(-500, -500, 500, 500);  // 10^8 cells at 0.1 m
    cases.push_back({"too_large_for_one_tile", in, {}, "limit"});
  }
  return cases;
}

class NavBadBuildTest : public ::testing::TestWithParam<BadBuild> {};

TEST_P(NavBadBuildTest, ReportsTheReasonAndStaysUnbuilt) {
  const BadBuild& c = GetParam();
  NavMesh mesh;
  const eng::Status built = mesh.build(c.input, c.settings);
  EXPECT_FALSE(built.ok());
  EXPECT_NE(built.error().find(c.reason), std::string::npos) << "error was: " << built.error();
  EXPECT_FALSE(mesh.built());
  EXPECT_EQ(mesh.findPath({0, 0, 0}, {1, 0, 1}).status, NavStatus::NotBuilt);
}

INSTANTIATE_TEST_SUITE_P(Inputs, NavBadBuildTest, ::testing::ValuesIn(badBuilds()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NavMeshBuild, EitherWindingIsWalkable) {
  eng::NavBuildInput in;
  in.addFloor(-5, -5, 5, 5);
  std::swap(in.indices[1], in.indices[2]);  // first triangle faces down
  std::swap(in.indices[4], in.indices[5]);  // and so does the second
  NavMesh mesh;
  ASSERT_TRUE(mesh.build(in).ok());
  const NavPath path = mesh.findPath({-4, 0, -4}, {4, 0, 4});
  ASSERT_TRUE(path.ok());
  EXPECT_FALSE(path.partial);
  EXPECT_NEAR(path.length(), std::sqrt(128.0f), 0.05f);
}

TEST(NavMeshBuild, WalkableBoxTopIsAnIslandButBlockingTopIsNot) {
  // A 3 x 3 m crate 1 m tall: too tall to climb. Walkable, its top becomes an
  // unreachable island; blocking, a goal above it snaps back to the floor.
  for (const eng::NavSurface surface : {eng::NavSurface::Walkable, eng::NavSurface::Blocking}) {
    SCOPED_TRACE(surface == eng::NavSurface::Walkable ? "walkable" : "blocking");
    eng::NavBuildInput in;
    in.addFloor(-6, -6, 6, 6);
    in.addBox({-1.5f, 0, -1.5f}, {1.5f, 1, 1.5f}, surface);
    NavMesh mesh;
    ASSERT_TRUE(mesh.build(in).ok());
    const eng::NavPoint top = mesh.nearestPoint({0, 1.0f, 0}, {0.5f, 0.5f, 0.5f});
    EXPECT_EQ(top.found, surface == eng::NavSurface::Walkable);
    const NavPath path = mesh.findPath({-5, 0, 0}, {0, 1.0f, 0});
    ASSERT_TRUE(path.ok());
    EXPECT_TRUE(path.partial) << describe(path);
    EXPECT_NEAR(path.corners.back().y, 0.0f, 0.1f);
  }
}

TEST(NavMeshBuild, ObstacleOverNoGroundIsReportedAndHarmless) {
  const QuietLog quiet;
  eng::Log::clear();
  eng::NavBuildInput in;
  in.addFloor(-5, -5, 5, 5);
  eng::NavObstacle far;
  far.id = 4;
  far.center = {40, 1, 40};
  in.obstacles.push_back(far);
  NavMesh mesh;
  ASSERT_TRUE(mesh.build(in).ok());
  EXPECT_EQ(mesh.obstaclePolygonCount(4), 0);
  EXPECT_EQ(eng::Log::countAt(eng::LogLevel::Warning), 1u);
  EXPECT_TRUE(mesh.setObstacleOpen(4, true));
  EXPECT_TRUE(mesh.findPath({-4, 0, 0}, {4, 0, 0}).ok());
}

}  // namespace

namespace {

// A path asked for its first corners only gives the whole path's first corners, bit for
// bit, and says it may be cut short when it fills them; one with room to spare is whole.
TEST_F(NavMeshTest, APathCutToItsFirstCornersIsTheWholePathsBeginning) {
  const std::pair<glm::vec3, glm::vec3> ends[] = {
      {{-8, 0, -8}, {8, 0, 8}},             // through the gap, round the closet
      {{-8, 0, -6}, {8, 0, -6}},            // to the closed door: partial
      {{-3, 0, 2}, {-3, 0, 5}},             // straight across open floor
      {{8, 0, 8}, navtest::kClosetCentre},  // into the sealed closet: partial
  };
  for (const auto& [from, to] : ends) {
    const NavPath whole = mesh_.findPath(from, to);
    SCOPED_TRACE(describe(whole));
    ASSERT_TRUE(whole.ok());
    for (int k = 1; k <= 4; ++k) {
      NavPath cut;
      mesh_.findPath(from, to, cut, eng::kNavDefaultExtents, k);
      ASSERT_TRUE(cut.ok());
      const std::size_t expected = std::min<std::size_t>(k, whole.corners.size());
      ASSERT_EQ(cut.corners.size(), expected) << k;
      EXPECT_EQ(std::memcmp(cut.corners.data(), whole.corners.data(), expected * sizeof(glm::vec3)),
                0)
          << k;
      EXPECT_EQ(cut.partial, whole.partial || whole.corners.size() >= static_cast<std::size_t>(k))
          << k;
    }
  }
}

}  // namespace
