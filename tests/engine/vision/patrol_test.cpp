/*
 * Drives guards through small simulated worlds and judges them by state, position and the events
 * they raise. The fixture hands one shared mesh to the world's agent group; makeGuard then joins
 * an agent, a perception and a patrol on one object, and makeTarget supplies something to see.
 * Perception moves the patrol from Walk or Idle through Alert to Chase, and the patrol in turn
 * switches its agent on and off. Nothing advances until the world is stepped, so listeners and
 * settings go in before the call to seconds() that should show their effect.
 */
#include "engine/vision/patrol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh.h"
#include "engine/vision/perception.h"
#include "engine/vision/vision_target.h"
#include "support/log_lines.h"
#include "support/quiet_log.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Distance on the ground plane: y is left out, so a difference in height between two objects does
// not count towards reach or arrival.
float planDistance(const glm::vec3& a, const glm::vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

bool logMentions(const std::string& what) { return LogMentions(what, 50); }

// A 20 x 20 m floor with one wall east of the middle (x in [3, 3.5], z in [-4, 4]).
eng::NavMesh makeMesh() {
  eng::NavBuildInput in;
  in.addFloor(-10.0f, -10.0f, 10.0f, 10.0f);
  in.addBox({3.0f, 0.0f, -4.0f}, {3.5f, 2.5f, 4.0f}, eng::NavSurface::Blocking);
  eng::NavMesh mesh;
  // The ASSERT macros return from the function with no value, which a function returning a mesh
  // cannot do, so a failed build is reported with EXPECT and the mesh is returned regardless.
  EXPECT_TRUE(mesh.build(in).ok());
  return mesh;
}

class PatrolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log outlives a single test, so it is emptied here; otherwise a line left by an earlier
    // test could satisfy logMentions.
    eng::Log::clear();
    mesh_ = makeMesh();
    world_.system<eng::NavAgentGroup>().setMesh(&mesh_);
  }

  // A guard at `at` facing +Z with perception (delay `delay`) and a patrol.
  eng::Patrol& makeGuard(const std::string& name, glm::vec3 at, float delay = 0.2f) {
    eng::Object& o = world_.createObject(name);
    o.setTag("Enemy");
    o.transform().setPosition(at);
    o.add<eng::NavAgent>();
    auto& eye = o.add<eng::Perception>();
    eye.setRange(6.0f);
    eye.setNearRange(3.0f);
    eye.setTouchRange(0.5f);
    eye.detectionDelay = delay;
    auto& patrol = o.add<eng::Patrol>();
    patrol.walkSpeed = 3.0f;
    patrol.chaseSpeed = 4.0f;
    // The distance is measured inside the callback, at the moment of the strike. By the time
    // seconds() returns, guard and target may both have moved, and the reach could no longer be
    // checked.
    patrol.attack.add([this, &o](eng::Object& target) {
      attackDistances_.push_back(
          planDistance(o.transform().position(), target.transform().position()));
    });
    return patrol;
  }

  eng::VisionTarget& makeTarget(glm::vec3 at) {
    eng::Object& o = world_.createObject("Player");
    o.setTag("Player");
    o.transform().setPosition(at);
    return o.add<eng::VisionTarget>();
  }

  void seconds(float s) {
    // Rounds to whole frames, since 1/60 has no exact float value and cutting off the fraction
    // could lose a frame: 0.1 s gives 6 frames and 0.25 s gives 15.
    const int n = static_cast<int>(std::lround(s / kFrame));
    for (int i = 0; i < n; ++i) world_.step(kFrame);
  }

  QuietLog quiet_;
  // The group keeps a pointer to mesh_, so mesh_ is declared before world_: members are destroyed
  // in reverse order, and the world goes while its mesh still exists.
  eng::NavMesh mesh_;
  eng::World world_;
  std::vector<float> attackDistances_;
};

// A square with 4 m sides, 16 m around, on the open floor west of the wall. Its first leg runs
// towards +z, the way a new guard faces.
const std::vector<glm::vec3> kSquare{{-6, 0, -6}, {-6, 0, -2}, {-2, 0, -2}, {-2, 0, -6}};

TEST_F(PatrolTest, WalksWaypointsInOrderAndLoops) {
  eng::Patrol& p = makeGuard("Guard", {-6, 0, -6});
  p.setPath(kSquare);
  std::vector<int> order;
  std::vector<float> offBy;
  p.reached.add([&](int i) {
    order.push_back(i);
    offBy.push_back(planDistance(p.transform().position(), kSquare[static_cast<std::size_t>(i)]));
  });
  seconds(0.1f);
  EXPECT_EQ(p.state(), eng::PatrolState::Walk);
  seconds(7.0f);  // 16 m of path at 3 m/s, plus the start
  // The guard starts on point 0, so that reach comes at once. The sixth entry, point 1 again, lies
  // 20 m along, about 6.7 s at 3 m/s, within the 7.1 s stepped. Further reaches are allowed.
  const std::vector<int> expected{0, 1, 2, 3, 0, 1};
  ASSERT_GE(order.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(order[i], expected[i]) << "reach " << i;
  for (float d : offBy) EXPECT_LT(d, 0.25f);
  EXPECT_TRUE(p.agent()->isActiveAndEnabled());
}

TEST_F(PatrolTest, PauseFreezesAndUnpauseResumes) {
  eng::Patrol& p = makeGuard("Guard", {-6, 0, -6});
  p.setPath(kSquare);
  int reaches = 0;
  p.reached.add([&](int) { ++reaches; });
  seconds(0.5f);
  p.pause();
  const glm::vec3 held = p.transform().position();
  const int heldReaches = reaches;
  seconds(3.0f);
  EXPECT_EQ(p.transform().position(), held);
  EXPECT_EQ(reaches, heldReaches);
  EXPECT_FALSE(p.agent()->isActiveAndEnabled());
  p.unpause();
  seconds(0.5f);
  // Half a second at 3 m/s is 1.5 m. The guard had walked 1.5 m before the pause, so it is still
  // on the first 4 m leg and the straight distance equals the distance walked.
  EXPECT_GT(planDistance(p.transform().position(), held), 1.0f);
  EXPECT_TRUE(p.agent()->isActiveAndEnabled());
}

TEST_F(PatrolTest, GlimpseAlertsThenChaseAttacksOnlyWithinReach) {
  eng::Patrol& p = makeGuard("Guard", {-6, 0, -6}, 0.5f);
  std::vector<eng::PatrolState> states;
  // Added before setPath and the first step, so the change to Walk is recorded too and heads the
  // expected list.
  p.changed.add([&](eng::PatrolState, eng::PatrolState to) { states.push_back(to); });
  p.setPath(kSquare);
  // The reach has to be larger than the stopping distance. The chase halts about 1.0 m from the
  // target, which lies inside 1.5 m; with the two swapped the guard would stop too far away to
  // strike.
  p.attackRange = 1.5f;
  p.stoppingDistance = 1.0f;
  seconds(0.1f);
  eng::VisionTarget& player = makeTarget({-6, 0, -1});  // ahead, 5 m
  // Half of the 0.5 s detection delay: the target is noticed but not yet detected, so the guard
  // stands alert with its agent off. The next half second carries it past the delay and into the
  // chase.
  seconds(0.25f);
  EXPECT_EQ(p.state(), eng::PatrolState::Alert);
  EXPECT_FALSE(p.agent()->isActiveAndEnabled());
  seconds(0.5f);
  EXPECT_EQ(p.state(), eng::PatrolState::Chase);
  EXPECT_EQ(p.chased(), &player.object());
  seconds(3.0f);
  ASSERT_FALSE(attackDistances_.empty());
  for (float d : attackDistances_) EXPECT_LE(d, 1.5f + 1e-3f);
  EXPECT_NEAR(planDistance(p.transform().position(), player.transform().position()), 1.0f, 0.2f);
  const std::vector<eng::PatrolState> expected{eng::PatrolState::Walk, eng::PatrolState::Alert,
                                               eng::PatrolState::Chase};
  ASSERT_GE(states.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(states[i], expected[i]);

  // The target moves off: the chase follows; every frame in reach raises the attack.
  player.transform().setPosition({-1, 0, 2});
  // Cleared after the move and before the next step, so the list holds new strikes alone. The
  // guard is then about 6.4 m away and covers 1.2 m in 0.3 s at 4 m/s, still well outside the 1.5
  // m reach.
  attackDistances_.clear();
  seconds(0.3f);
  EXPECT_TRUE(attackDistances_.empty());
  seconds(3.0f);
  EXPECT_FALSE(attackDistances_.empty());
  EXPECT_EQ(p.state(), eng::PatrolState::Chase);
}

TEST_F(PatrolTest, ChaseEndsWhenTheTargetTurnsInvisible) {
  eng::Patrol& p = makeGuard("Guard", {-6, 0, -6});
  p.setPath(kSquare);
  eng::VisionTarget& player = makeTarget({-6, 0, -2});
  seconds(0.5f);
  ASSERT_EQ(p.state(), eng::PatrolState::Chase);
  // Turning invisible ends the chase within 6 frames. A target that merely gets out of sight is
  // still chased for chaseMemory, as the next test shows.
  player.visible = false;
  seconds(0.1f);
  EXPECT_EQ(p.state(), eng::PatrolState::Walk);
  EXPECT_EQ(p.chased(), nullptr);
}

TEST_F(PatrolTest, ChaseEndsAfterItsMemoryRunsOut) {
  eng::Patrol& p = makeGuard("Guard", {-6, 0, -6});
  p.setPath(kSquare);
  p.chaseMemory = 1.0f;
  // Slow enough that the guard gains only about half a metre during the memory time, so it cannot
  // come near the moved target and see it again. The checks at 0.9 s and 1.1 s then bracket the
  // 1.0 s limit.
  p.chaseSpeed = 0.5f;
  eng::VisionTarget& player = makeTarget({-6, 0, -3});
  seconds(0.5f);
  ASSERT_EQ(p.state(), eng::PatrolState::Chase);
  player.transform().setPosition({9, 0, 9});  // far out of sight
  seconds(0.9f);
  EXPECT_EQ(p.state(), eng::PatrolState::Chase);
  seconds(0.2f);
  EXPECT_EQ(p.state(), eng::PatrolState::Walk);
}

TEST_F(PatrolTest, PausedChaseRaisesNoAttack) {
  eng::Patrol& p = makeGuard("Guard", {-6, 0, -6});
  makeTarget({-6, 0, -4.8f});
  seconds(1.0f);
  ASSERT_EQ(p.state(), eng::PatrolState::Chase);
  // Proves that strikes were being raised before the pause; without it, the empty list afterwards
  // would show nothing.
  ASSERT_FALSE(attackDistances_.empty());
  p.pause();
  attackDistances_.clear();
  seconds(1.0f);
  EXPECT_TRUE(attackDistances_.empty());
  p.unpause();
  seconds(0.1f);
  EXPECT_FALSE(attackDistances_.empty());
}

TEST_F(PatrolTest, DeathStopsEverything) {
  eng::Patrol& p = makeGuard("Guard", {-6, 0, -6});
  p.setPath(kSquare);
  makeTarget({-6, 0, -4});
  int deaths = 0;
  p.died.add([&] { ++deaths; });
  seconds(1.0f);
  ASSERT_EQ(p.state(), eng::PatrolState::Chase);
  // Raising the event is itself what kills the guard: the patrol reacts to its own `died`, and the
  // state reads Dead straight away, with no step in between.
  p.died.raise();
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(p.state(), eng::PatrolState::Dead);
  EXPECT_FALSE(p.perception()->coneVisible());
  const glm::vec3 held = p.transform().position();
  attackDistances_.clear();
  seconds(2.0f);
  EXPECT_TRUE(attackDistances_.empty());
  EXPECT_EQ(p.transform().position(), held);
  EXPECT_FALSE(p.agent()->isActiveAndEnabled());
  EXPECT_EQ(p.perception()->seenTarget(), nullptr);
  p.unpause();  // nothing brings it back
  p.died.raise();
  seconds(0.5f);
  EXPECT_EQ(p.state(), eng::PatrolState::Dead);
  EXPECT_EQ(p.transform().position(), held);
}

// Both guards start 1 m to either side of the target's x and close in on the same point, so the
// agents' push-apart has to separate them. With a radius of 0.35 m, for example, they must end at
// least 0.65 m apart. The reach is widened to 2 m so that both can stand within it.
TEST_F(PatrolTest, TwoChasersDoNotStackOnOnePoint) {
  eng::Patrol& a = makeGuard("GuardA", {-7, 0, -6});
  eng::Patrol& b = makeGuard("GuardB", {-5, 0, -6});
  a.attackRange = b.attackRange = 2.0f;
  eng::VisionTarget& player = makeTarget({-6, 0, -2});
  seconds(4.0f);
  ASSERT_EQ(a.state(), eng::PatrolState::Chase);
  ASSERT_EQ(b.state(), eng::PatrolState::Chase);
  const float apart = planDistance(a.transform().position(), b.transform().position());
  EXPECT_GE(apart, 2.0f * a.agent()->radius - 0.05f);
  EXPECT_LT(planDistance(a.transform().position(), player.transform().position()), 2.0f);
  EXPECT_LT(planDistance(b.transform().position(), player.transform().position()), 2.0f);
}

TEST_F(PatrolTest, PostGuardChasesThenWalksBackToItsPost) {
  eng::Patrol& p = makeGuard("Sentry", {-6, 0, -6});
  // With no path set, the place and heading the guard holds at the start are its post, so the
  // heading must be set before the first step. The target lies at 2 m in x and 4 m in z, a bearing
  // of about 27 degrees, nearly straight ahead of a guard turned to 30.
  p.transform().setEulerAngles({0, 30, 0});
  eng::VisionTarget& player = makeTarget({-4, 0, -2});
  seconds(1.5f);
  ASSERT_EQ(p.state(), eng::PatrolState::Chase);
  EXPECT_GT(planDistance(p.transform().position(), {-6, 0, -6}), 1.0f);
  player.visible = false;
  seconds(0.1f);
  // The way back to the post counts as Walk even though there is no patrol path. Idle, with the
  // agent off and the old heading restored, follows on arrival.
  EXPECT_EQ(p.state(), eng::PatrolState::Walk);
  EXPECT_TRUE(p.agent()->isActiveAndEnabled());
  seconds(5.0f);
  EXPECT_EQ(p.state(), eng::PatrolState::Idle);
  EXPECT_LT(planDistance(p.transform().position(), {-6, 0, -6}), 0.25f);
  EXPECT_NEAR(p.transform().eulerAngles().y, 30.0f, 0.5f);
  EXPECT_FALSE(p.agent()->isActiveAndEnabled());
}

// One row of the table below. `usable` is the number of points the patrol keeps from `path`, and
// `endsAt` is compared just for rows that settle in Idle, since a walking guard has no fixed end.
struct BadPathCase {
  const char* name;
  std::vector<glm::vec3> path;
  eng::PatrolState settled;
  std::size_t usable;
  const char* logged;  // text the log must hold, with the guard's name; empty: none
  glm::vec3 endsAt;
};

TEST_F(PatrolTest, BadPatrolPaths) {
  const BadPathCase cases[] = {
      {"no path", {}, eng::PatrolState::Idle, 0, "", {0, 0, 0}},
      {"one point", {{2, 0, 0}}, eng::PatrolState::Idle, 1, "one usable point", {2, 0, 0}},
      {"a point off the mesh",
       {{-4, 0, 0}, {40, 0, 0}, {-4, 0, -3}},
       eng::PatrolState::Walk,
       2,
       "off the navigation mesh",
       {0, 0, 0}},
      {"every point off the mesh",
       {{40, 0, 0}, {0, 0, 60}},
       eng::PatrolState::Idle,
       0,
       "stands and watches",
       {0, 0, 0}},
  };
  for (const BadPathCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each row, so that a message from the previous guard cannot pass for this one's.
    eng::Log::clear();
    const std::string name = std::string("Guard ") + c.name;
    eng::Patrol& p = makeGuard(name, {0, 0, 0});
    p.setPath(c.path);
    seconds(3.0f);
    EXPECT_EQ(p.path().size(), c.usable);
    EXPECT_EQ(p.state(), c.settled) << eng::toString(p.state());
    if (c.settled == eng::PatrolState::Idle) {
      EXPECT_LT(planDistance(p.transform().position(), c.endsAt), 0.25f);
    }
    if (*c.logged) {
      EXPECT_TRUE(logMentions(c.logged));
      EXPECT_TRUE(logMentions(name));
    }
    // Every row starts its guard at the origin of the same world. Left in place, an earlier guard
    // could be seen as a neighbour there and push the next one off its spot.
    world_.destroyImmediate(p.object());
  }
}

TEST_F(PatrolTest, PathSetBeforeTheMeshIsWalkedOnceTheMeshArrives) {
  world_.system<eng::NavAgentGroup>().setMesh(nullptr);
  eng::Patrol& p = makeGuard("Early", {-6, 0, -6});
  p.setPath(kSquare);
  seconds(0.5f);
  EXPECT_EQ(p.transform().position(), glm::vec3(-6, 0, -6));
  world_.system<eng::NavAgentGroup>().setMesh(&mesh_);
  std::vector<int> order;
  // Added before the world is stepped with the mesh, so the reach of point 0 is caught. In 3 s the
  // guard walks 9 m, past points 1 at 4 m and 2 at 8 m but short of point 3 at 12 m.
  p.reached.add([&](int i) { order.push_back(i); });
  seconds(3.0f);
  EXPECT_EQ(p.state(), eng::PatrolState::Walk);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));  // from the start of the path
}

TEST_F(PatrolTest, WithoutAMeshOrAnAgentItStillStandsAndWatches) {
  eng::World bare;
  bare.makeCurrent();  // its log lines go to its own ring, from its set-up on
  eng::Object& o = bare.createObject("Lonely");
  o.setTag("Enemy");
  auto& eye = o.add<eng::Perception>();
  eye.detectionDelay = 0.0f;
  auto& p = o.add<eng::Patrol>();  // adds its own NavAgent
  ASSERT_NE(p.agent(), nullptr);
  p.setPath(kSquare);
  eng::Object& t = bare.createObject("Player");
  t.setTag("Player");
  t.transform().setPosition({0, 0, 3});
  t.add<eng::VisionTarget>();
  int attacks = 0;
  // The target stands 3 m away and the guard cannot move, so the reach must cover that distance
  // from where it stands.
  p.attackRange = 10.0f;
  p.attack.add([&](eng::Object&) { ++attacks; });
  for (int i = 0; i < 30; ++i) bare.step(kFrame);
  EXPECT_EQ(o.transform().position(), glm::vec3(0.0f));
  EXPECT_EQ(p.state(), eng::PatrolState::Chase);  // it saw, it cannot walk, it still strikes
  EXPECT_GT(attacks, 0);
  EXPECT_TRUE(logMentions("Lonely"));
  EXPECT_TRUE(logMentions("Lonely"));
}

// A fixed scripted run gives bit-identical positions every time.
std::vector<glm::vec3> scriptedRun() {
  eng::NavMesh mesh = makeMesh();
  eng::World world(7);
  world.system<eng::NavAgentGroup>().setMesh(&mesh);
  std::vector<eng::Object*> guards;
  for (int i = 0; i < 6; ++i) {
    eng::Object& o = world.createObject("Guard" + std::to_string(i));
    o.setTag("Enemy");
    o.transform().setPosition({-8.0f + 2.5f * static_cast<float>(i), 0, -8});
    o.add<eng::NavAgent>();
    auto& eye = o.add<eng::Perception>();
    eye.setConeAngle(120.0f);
    auto& p = o.add<eng::Patrol>();
    // Each guard starts at its own first point, but the other two points are common to all six.
    // They converge and crowd each other, which brings the push-apart into the run along with
    // walking and chasing.
    p.setPath({{-8.0f + 2.5f * static_cast<float>(i), 0, -8}, {0, 0, 8}, {-8, 0, 0}});
    guards.push_back(&o);
  }
  eng::Object& player = world.createObject("Player");
  player.setTag("Player");
  player.add<eng::VisionTarget>();
  for (int f = 0; f < 600; ++f) {
    // Time comes from the frame number, not from a running sum, so the player's place in a frame
    // depends on nothing but `f`. The player has no agent and is put straight on the curve before
    // each step.
    const float t = static_cast<float>(f) * kFrame;
    player.transform().setPosition({6.0f * std::sin(t * 0.7f), 0, 6.0f * std::cos(t * 0.5f)});
    world.step(kFrame);
  }
  std::vector<glm::vec3> out;
  for (eng::Object* g : guards) out.push_back(g->transform().position());
  return out;
}

TEST(PatrolDeterminism, SameScriptSamePositions) {
  const QuietLog quiet;
  const std::vector<glm::vec3> a = scriptedRun();
  const std::vector<glm::vec3> b = scriptedRun();
  ASSERT_EQ(a.size(), b.size());
  // Compared exactly, without a tolerance: both runs happen in one process, so state carried over
  // from the first world into the second would show up here as a small difference.
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].x, b[i].x);
    EXPECT_EQ(a[i].y, b[i].y);
    EXPECT_EQ(a[i].z, b[i].z);
  }
}

}  // namespace
