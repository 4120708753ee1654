#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/world.h"

namespace {

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  if (glm::all(glm::epsilonEqual(a, b, eps))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x
                                       << "," << b.y << "," << b.z << ")";
}

TEST(TransformTest, HeadingConventionTable) {
  eng::World world;
  eng::Transform& t = world.createObject("t").transform();
  struct Case {
    float heading;
    glm::vec3 forward;
  };
  for (const Case& c :
       {Case{0, {0, 0, 1}}, Case{90, {1, 0, 0}}, Case{180, {0, 0, -1}}, Case{270, {-1, 0, 0}}}) {
    t.setEulerAngles({0, c.heading, 0});
    EXPECT_TRUE(Near(t.forward(), c.forward)) << "heading " << c.heading;
    EXPECT_NEAR(t.eulerAngles().y, c.heading, 1e-3f);
  }
}

TEST(TransformTest, ChildrenFollowParentsAndKeepWorldPoseWhenReparented) {
  eng::World world;
  eng::Object& parent = world.createObject("p");
  eng::Object& child = world.createObject("c");
  child.transform().setPosition({1, 0, 0});
  parent.transform().setPosition({10, 0, 0});
  parent.transform().setEulerAngles({0, 90, 0});
  child.setParent(&parent, true);
  EXPECT_TRUE(Near(child.transform().position(), {1, 0, 0}));
  parent.transform().setPosition({20, 0, 0});
  EXPECT_TRUE(Near(child.transform().position(), {11, 0, 0}));
  child.setParent(nullptr, true);
  EXPECT_TRUE(Near(child.transform().position(), {11, 0, 0}));
}

TEST(TransformTest, LookAtFacesTheTarget) {
  eng::World world;
  eng::Transform& t = world.createObject("t").transform();
  t.setPosition({1, 0, 1});
  t.lookAt({1, 0, 5});
  EXPECT_TRUE(Near(t.forward(), {0, 0, 1}));
  t.lookAt({-3, 0, 1});
  EXPECT_TRUE(Near(t.forward(), {-1, 0, 0}));
}

TEST(TransformTest, ParentingIntoOwnSubtreeIsRefused) {
  eng::World world;
  eng::Object& a = world.createObject("a");
  eng::Object& b = world.createObject("b", &a);
  a.setParent(&b);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(b.parent(), &a);
}

}  // namespace
