/*
 * Checks that a path follower moves a point along a list of corners by at most speed times dt per
 * call, and halts a given distance before the end. The follower keeps its progress along the
 * corners, while the caller holds the position and feeds each result of advance into the next
 * call. A table of hand-worked cases covers single paths and odd inputs, and separate tests cover
 * the queries, a failed path and a walk over a built mesh.
 */
#include "engine/nav/nav_path_follower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"
#include "nav_test_stage.h"
#include "support/quiet_log.h"

namespace {

using eng::NavPathFollower;

// One row of the table: advance runs `steps` times with the same speed, stop and dt, and both the
// position and the arrived flag are compared only after the last call.
struct FollowCase {
  const char* name;
  std::vector<glm::vec3> corners;
  glm::vec3 from;
  float speed;  // [m/s]
  float stop;   // [m]
  float dt;     // [s]
  int steps;
  glm::vec3 expected;
  bool arrived;
};

class NavFollowTest : public ::testing::TestWithParam<FollowCase> {};

TEST_P(NavFollowTest, AdvancesAlongCorners) {
  const FollowCase& c = GetParam();
  NavPathFollower follower;
  follower.setCorners(c.corners);
  glm::vec3 p = c.from;
  for (int i = 0; i < c.steps; ++i) p = follower.advance(p, c.speed, c.stop, c.dt);
  EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
  EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
  EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
  EXPECT_EQ(follower.arrived(), c.arrived);
}

// kLine is 10 m long and kElbow 4 m, in two 2 m legs; the expected positions below depend on these
// lengths.
const std::vector<glm::vec3> kLine = {{0, 0, 0}, {10, 0, 0}};
const std::vector<glm::vec3> kElbow = {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}};
constexpr float kInf = std::numeric_limits<float>::infinity();

// In stops_short the point reaches x = 4, 8, then 8.5 (10 - 1.5), and the last two steps must not
// move it. The lambda turns each row's name into a test name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavFollowTest,
    ::testing::Values(
        FollowCase{"part_way", kLine, {0, 0, 0}, 2, 0, 1, 3, {6, 0, 0}, false},
        FollowCase{"no_overshoot", kLine, {0, 0, 0}, 5, 0, 1, 3, {10, 0, 0}, true},
        FollowCase{"stops_short", kLine, {0, 0, 0}, 4, 1.5f, 1, 5, {8.5f, 0, 0}, true},
        // One long step turns the corner instead of overshooting it.
        FollowCase{"turns_within_a_step", kElbow, {0, 0, 0}, 3, 0, 1, 1, {2, 0, 1}, false},
        // Stopping distance is measured along the path, back past the corner.
        FollowCase{"stop_before_corner", kElbow, {0, 0, 0}, 1, 3, 0.5f, 10, {1, 0, 0}, true},
        FollowCase{"already_within_stop", kLine, {9.5f, 0, 0}, 2, 1, 1, 1, {9.5f, 0, 0}, true},
        FollowCase{"zero_speed", kLine, {0, 0, 0}, 0, 0, 1, 4, {0, 0, 0}, false},
        FollowCase{"negative_dt", kLine, {0, 0, 0}, 2, 0, -1, 4, {0, 0, 0}, false},
        FollowCase{"infinite_speed", kLine, {0, 0, 0}, kInf, 0, 1, 1, {0, 0, 0}, false},
        FollowCase{"empty", {}, {3, 0, 3}, 2, 0, 1, 1, {3, 0, 3}, true},
        // Off the line: it heads for the next corner from wherever it is.
        FollowCase{"from_aside", kLine, {0, 0, 3}, 100, 0, 1, 1, {10, 0, 0}, true},
        // Slopes are followed in 3D: 5 m of a 3-4-5 rise.
        FollowCase{"rises", {{0, 0, 0}, {8, 6, 0}}, {0, 0, 0}, 5, 0, 1, 1, {4, 3, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NavPathFollower, ReportsRemainingDistanceAndTarget) {
  NavPathFollower follower;
  follower.setCorners(kElbow);
  EXPECT_FALSE(follower.arrived());
  EXPECT_FLOAT_EQ(follower.remainingDistance({0, 0, 0}), 4.0f);
  // 2.5 m uses up the first 2 m leg and 0.5 m of the second, giving (2, 0, 0.5) with 1.5 m left.
  glm::vec3 p = follower.advance({0, 0, 0}, 2.5f, 0.0f, 1.0f);
  EXPECT_EQ(follower.nextCorner(), 2u);
  EXPECT_EQ(follower.steeringTarget(p), glm::vec3(2, 0, 2));
  EXPECT_NEAR(follower.remainingDistance(p), 1.5f, 1e-5f);
  p = follower.advance(p, 2.5f, 0.0f, 1.0f);
  EXPECT_TRUE(follower.arrived());
  EXPECT_EQ(follower.steeringTarget(p), glm::vec3(2, 0, 2));
  // An empty follower also counts as arrived, so only hasPath tells it from a finished one.
  follower.clear();
  EXPECT_TRUE(follower.arrived());
  EXPECT_FALSE(follower.hasPath());
}

TEST(NavPathFollower, FailedPathLeavesNothingToFollow) {
  eng::NavPath failed;
  failed.status = eng::NavStatus::StartOffMesh;
  failed.corners = kLine;  // must be ignored
  NavPathFollower follower(failed);
  EXPECT_FALSE(follower.hasPath());
  EXPECT_EQ(follower.advance({1, 0, 1}, 3, 0, 1), glm::vec3(1, 0, 1));
}

// End to end: an agent stepping at 60 Hz along a real path never enters a wall
// and stops at its stopping distance from the goal.
TEST(NavPathFollower, WalksAStagePathAroundTheWall) {
  const QuietLog quiet;
  const navtest::Stage stage = navtest::makeStage();
  eng::NavMesh mesh;
  ASSERT_TRUE(mesh.build(stage.input).ok());
  // Both points lie at z = -8, where the splitting wall blocks the straight line between them.
  const glm::vec3 start{-5, 0, -8}, goal{5, 0, -8};
  const eng::NavPath path = mesh.findPath(start, goal);
  ASSERT_TRUE(path.ok());
  ASSERT_FALSE(path.partial);

  NavPathFollower follower(path);
  // Starting on the first corner makes the walked length path.length() - stop, which the time
  // check below relies on.
  glm::vec3 p = path.corners.front();
  int frames = 0;
  const float speed = 3.5f, stop = 0.8f, dt = 1.0f / 60.0f;
  // The cap of 3600 frames, one minute of walking, ends the loop if the follower never arrives.
  while (!follower.arrived() && frames < 60 * 60) {
    const glm::vec3 before = p;
    p = follower.advance(p, speed, stop, dt);
    // Turning a corner within a step only shortens the straight distance, so the bound of about
    // 0.058 m still holds.
    ASSERT_LE(glm::distance(before, p), speed * dt + 1e-4f);
    for (const navtest::Rect& w : stage.walls) ASSERT_FALSE(w.grown(0.2f).contains(p));
    ASSERT_FALSE(navtest::kDoor.grown(0.2f).contains(p));
    ++frames;
  }
  EXPECT_TRUE(follower.arrived());
  EXPECT_NEAR(glm::distance(p, path.corners.back()), stop, 0.05f);
  // Time taken matches the walked length at the given speed.
  EXPECT_NEAR(static_cast<float>(frames) * dt, (path.length() - stop) / speed, 2 * dt);
}

}  // namespace
