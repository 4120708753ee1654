#include "engine/nav/nav_agent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"
#include "support/log_lines.h"
#include "support/quiet_log.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

float planDistance(const glm::vec3& a, const glm::vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

std::size_t logLinesMentioning(const std::string& what) { return LogCount(what, 100); }

// 20 x 20 m floor; a wall at x in [3, 3.5], z in [-4, 4]; a sealed 2 x 2 m box
// of walls around (-6, 6), whose inside is its own island.
class NavAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::clear();
    eng::NavBuildInput in;
    in.addFloor(-10, -10, 10, 10);
    in.addBox({3, 0, -4}, {3.5f, 2.5f, 4}, eng::NavSurface::Blocking);
    in.addBox({-8, 0, 4}, {-4, 2.5f, 4.3f}, eng::NavSurface::Blocking);
    in.addBox({-8, 0, 7.7f}, {-4, 2.5f, 8}, eng::NavSurface::Blocking);
    in.addBox({-8, 0, 4}, {-7.7f, 2.5f, 8}, eng::NavSurface::Blocking);
    in.addBox({-4.3f, 0, 4}, {-4, 2.5f, 8}, eng::NavSurface::Blocking);
    ASSERT_TRUE(mesh_.build(in).ok());
    world_.system<eng::NavAgentGroup>().setMesh(&mesh_);
  }
  eng::NavAgent& makeAgent(const std::string& name, glm::vec3 at) {
    eng::Object& o = world_.createObject(name);
    o.transform().setPosition(at);
    return o.add<eng::NavAgent>();
  }
  void seconds(float s) {
    const int n = static_cast<int>(std::lround(s / kFrame));
    for (int i = 0; i < n; ++i) world_.step(kFrame);
  }
  QuietLog quiet_;
  eng::NavMesh mesh_;
  eng::World world_;
};

TEST_F(NavAgentTest, WalksAtItsSpeedStopsShortAndFacesTheWay) {
  eng::NavAgent& a = makeAgent("Walker", {-5, 0, -5});
  a.speed = 2.0f;
  a.stoppingDistance = 1.0f;
  ASSERT_TRUE(a.setDestination({5, 0, -5}));
  EXPECT_FALSE(a.pathPartial());
  seconds(1.0f);
  EXPECT_NEAR(a.transform().position().x, -3.0f, 0.05f);
  EXPECT_NEAR(a.velocity().x, 2.0f, 0.05f);
  EXPECT_NEAR(a.transform().eulerAngles().y, 90.0f, 1.0f);  // facing +x
  seconds(6.0f);
  EXPECT_TRUE(a.arrived());
  EXPECT_NEAR(planDistance(a.transform().position(), {5, 0, -5}), 1.0f, 0.05f);
  EXPECT_EQ(a.velocity(), glm::vec3(0.0f));
}

TEST_F(NavAgentTest, UnreachableGoalWalksToTheNearestReachablePoint) {
  eng::NavAgent& a = makeAgent("Walker", {-6, 0, 0});
  a.speed = 5.0f;
  ASSERT_TRUE(a.setDestination({-6, 0, 6}));  // inside the sealed box
  EXPECT_TRUE(a.pathPartial());
  seconds(3.0f);
  EXPECT_TRUE(a.arrived());
  EXPECT_LT(a.transform().position().z, 4.0f);  // outside the box's south wall
  EXPECT_GT(a.transform().position().z, 3.0f);
}

TEST_F(NavAgentTest, FailuresAreLoggedOnceWithTheName) {
  eng::NavAgent& a = makeAgent("Stray", {40, 0, 40});
  EXPECT_FALSE(a.setDestination({0, 0, 0}));
  EXPECT_FALSE(a.setDestination({1, 0, 0}));
  EXPECT_FALSE(a.hasPath());
  EXPECT_EQ(logLinesMentioning("Stray"), 1u);
  seconds(0.5f);
  EXPECT_EQ(a.transform().position(), glm::vec3(40, 0, 40));

  eng::World bare;
  eng::Object& o = bare.createObject("NoMesh");
  auto& b = o.add<eng::NavAgent>();
  EXPECT_FALSE(b.setDestination({1, 0, 1}));
  EXPECT_EQ(logLinesMentioning("NoMesh"), 1u);
}

TEST_F(NavAgentTest, DisabledOrStoppedAgentHoldsAndThenGoesOn) {
  eng::NavAgent& a = makeAgent("Walker", {-5, 0, -5});
  ASSERT_TRUE(a.setDestination({5, 0, -5}));
  seconds(0.5f);
  a.setEnabled(false);
  const glm::vec3 held = a.transform().position();
  seconds(1.0f);
  EXPECT_EQ(a.transform().position(), held);
  EXPECT_FALSE(a.isActiveAndEnabled());
  a.setEnabled(true);
  a.isStopped = true;
  seconds(0.5f);
  EXPECT_EQ(a.transform().position(), held);
  a.isStopped = false;
  seconds(0.5f);
  EXPECT_GT(a.transform().position().x, held.x + 1.0f);
  EXPECT_NEAR(a.destination().x, 5.0f, 1e-5f);
}

TEST_F(NavAgentTest, PushApartKeepsAgentsOnTheMesh) {
  // Exactly on top of each other: parted along x.
  eng::NavAgent& a = makeAgent("A", {-2, 0, -6});
  eng::NavAgent& b = makeAgent("B", {-2, 0, -6});
  seconds(0.1f);
  EXPECT_NEAR(planDistance(a.transform().position(), b.transform().position()), 0.7f, 0.01f);
  EXPECT_GT(b.transform().position().x, a.transform().position().x);

  // Pressed against the wall: the push stops at the mesh border, not in the wall.
  eng::NavAgent& c = makeAgent("C", {2.3f, 0, 0});
  eng::NavAgent& d = makeAgent("D", {2.0f, 0, 0});
  d.setDestination({2.6f, 0, 0});
  seconds(1.0f);
  const glm::vec3 pc = c.transform().position();
  EXPECT_LT(pc.x, 3.0f);
  const eng::NavPoint near = mesh_.nearestPoint(pc, {0.3f, 1.0f, 0.3f});
  ASSERT_TRUE(near.found);
  EXPECT_LT(planDistance(near.position, pc), 0.02f);
  EXPECT_GE(planDistance(pc, d.transform().position()), 0.5f);

  // Agents that opt out are left alone.
  eng::NavAgent& e = makeAgent("E", {6, 0, 6});
  eng::NavAgent& f = makeAgent("F", {6, 0, 6});
  e.keepApart = f.keepApart = false;
  seconds(0.1f);
  EXPECT_EQ(e.transform().position(), f.transform().position());
}

// The push-apart sorts its agents starting from last frame's order. Whatever that
// history (a crowd that barely moved, one shuffled all over, an agent gone and another
// come, one that stopped keeping apart), a frame must push exactly as it would with no
// history: each case is stepped after a frame elsewhere and compared bit for bit with a
// fresh world holding the same agents, in the same order, where they stand now.
TEST_F(NavAgentTest, PushApartDoesNotDependOnLastFramesOrder) {
  // 40 agents on a 7 x 6 grid of spots 0.5 m apart, so neighbours overlap.
  auto spot = [](int k) {
    return glm::vec3(-4.0f + 0.5f * static_cast<float>(k % 7), 0.0f,
                     -8.0f + 0.5f * static_cast<float>(k / 7));
  };
  enum class Change { Drift, Shuffle, OneGoneOneCome, OneOptsOut };
  for (Change change :
       {Change::Drift, Change::Shuffle, Change::OneGoneOneCome, Change::OneOptsOut}) {
    SCOPED_TRACE(static_cast<int>(change));
    eng::World history;
    history.system<eng::NavAgentGroup>().setMesh(&mesh_);
    std::vector<eng::NavAgent*> agents;
    for (int k = 0; k < 40; ++k) {
      eng::Object& o = history.createObject("A" + std::to_string(k));
      o.transform().setPosition(spot(k));
      agents.push_back(&o.add<eng::NavAgent>());
    }
    history.step(kFrame);
    switch (change) {
      case Change::Drift:  // a few centimetres each, some across cell borders
        for (std::size_t k = 0; k < agents.size(); ++k)
          agents[k]->transform().setPosition(agents[k]->transform().position() +
                                             glm::vec3(0.03f * static_cast<float>(k % 5), 0, 0));
        break;
      case Change::Shuffle:  // every agent to another agent's spot
        for (std::size_t k = 0; k < agents.size(); ++k)
          agents[k]->transform().setPosition(spot(static_cast<int>((k * 17 + 5) % 40)));
        break;
      case Change::OneGoneOneCome: {
        agents[12]->setEnabled(false);
        eng::Object& o = history.createObject("Late");
        o.transform().setPosition(spot(12) + glm::vec3(0.1f, 0, 0.1f));
        o.add<eng::NavAgent>();
        break;
      }
      case Change::OneOptsOut:
        agents[20]->keepApart = false;
        break;
    }
    // The same agents, in the group's order, where they stand now, with no history.
    const std::vector<eng::NavAgent*> now = history.system<eng::NavAgentGroup>().agents();
    eng::World fresh;
    fresh.system<eng::NavAgentGroup>().setMesh(&mesh_);
    std::vector<eng::NavAgent*> twins;
    for (const eng::NavAgent* a : now) {
      eng::Object& o = fresh.createObject("Twin");
      o.transform().setPosition(a->transform().position());
      eng::NavAgent& twin = o.add<eng::NavAgent>();
      twin.keepApart = a->keepApart;
      twins.push_back(&twin);
    }
    std::vector<glm::vec3> before;
    for (const eng::NavAgent* a : now) before.push_back(a->transform().position());
    history.step(kFrame);
    fresh.step(kFrame);
    ASSERT_EQ(now.size(), twins.size());
    int pushed = 0;
    for (std::size_t k = 0; k < now.size(); ++k) {
      const glm::vec3 a = now[k]->transform().position(), b = twins[k]->transform().position();
      EXPECT_EQ(std::memcmp(&a, &b, sizeof(glm::vec3)), 0) << "agent " << k;
      pushed += a != before[k] ? 1 : 0;
    }
    EXPECT_GT(pushed, 20) << "the crowd was pushed apart";
  }
}

}  // namespace
