/*
 * Checks the rotation and pose arithmetic of transforms, both in the free conversion functions and
 * in what a Transform reports inside a World. Directions and points with hand-written answers are
 * compared within a small tolerance, while two routes to the same value must agree exactly. Each
 * test builds its own World, so nothing carries over between tests, but within a test the same
 * transforms are changed again and again and each step starts from what the last one left.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <glm/gtc/epsilon.hpp>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"

namespace {

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  // The tolerance applies to each axis separately, not to the distance: with the default, points
  // 0.00009 apart on all three axes pass although they are about 0.00016 apart.
  if (glm::all(glm::epsilonEqual(a, b, eps))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x
                                       << "," << b.y << "," << b.z << ")";
}

// The table pins forward to (sin h, 0, cos h): heading 0 looks along +z and 90 along +x.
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
    // The same turn under another name fails here: 270 must be read back as 270, not as -90.
    EXPECT_NEAR(t.eulerAngles().y, c.heading, 1e-3f);
  }
}

// Walkers read only their heading each frame; it must be the y that eulerAngles gives,
// to the bit, or their turning (and every replay) would drift.
TEST(TransformTest, TheHeadingAloneIsTheEulerYBitForBitBothWays) {
  std::vector<glm::quat> rotations = {
      glm::quat(1, 0, 0, 0), glm::quat(0, 0, 1, 0), glm::quat(0, 1, 0, 0),
      glm::quat(0.7071068f, 0, -0.7071068f, 0), glm::quat(2, 0, 0.5f, 0)};  // unnormalised
  for (float h : {0.0f, 1e-5f, 89.99f, 90.0f, 180.0f, 270.0f, 359.99f, -0.001f, 720.5f})
    rotations.push_back(eng::quatFromEuler({0, h, 0}));
  eng::Random random(3);
  for (int i = 0; i < 20000; ++i) {
    // Braces evaluate the three draws left to right, so x, y and z take them in a fixed order;
    // plain function arguments would not promise that.
    const glm::vec3 e{random.range(-180.0f, 180.0f), random.range(-720.0f, 720.0f),
                      random.range(-180.0f, 180.0f)};
    // Even rounds keep only the heading and odd rounds keep all three angles, giving 10000 of
    // each.
    rotations.push_back(eng::quatFromEuler(i % 2 == 0 ? glm::vec3(0, e.y, 0) : e));
  }
  // And the way back: a heading alone gives the rotation all three angles give.
  for (float h : {0.0f, -0.0f, 1e-30f, -1e-30f, 90.0f, 180.0f, -180.0f, 359.9f, 1e6f}) {
    const glm::quat whole = eng::quatFromEuler({0, h, 0}), alone = eng::quatFromHeading(h);
    // Comparing bytes tells 0.0f from -0.0f, which == would call equal; the signed zeros in the
    // list depend on it.
    ASSERT_EQ(std::memcmp(&whole, &alone, sizeof(glm::quat)), 0) << h;
  }
  for (int i = 0; i < 20000; ++i) {
    const float h = random.range(-1000.0f, 1000.0f);
    const glm::quat whole = eng::quatFromEuler({0, h, 0}), alone = eng::quatFromHeading(h);
    ASSERT_EQ(std::memcmp(&whole, &alone, sizeof(glm::quat)), 0) << h;
  }
  eng::World world;
  eng::Transform& parent = world.createObject("p").transform();
  // With a turned parent the child's world and local rotations differ, so the setters below must
  // account for the parent.
  parent.setEulerAngles({0, 33.3f, 0});
  eng::Transform& child = world.createObject("c", &parent.object()).transform();
  for (const glm::quat& q : rotations) {
    const float whole = eng::eulerFromQuat(q).y, alone = eng::headingFromQuat(q);
    ASSERT_EQ(std::memcmp(&whole, &alone, sizeof(float)), 0)
        << q.w << " " << q.x << " " << q.y << " " << q.z << ": " << whole << " vs " << alone;
    child.setRotation(q);
    const float a = child.eulerAngles().y, b = child.heading();
    ASSERT_EQ(std::memcmp(&a, &b, sizeof(float)), 0);
    // Both setters get the same angle, and each result is copied before the next call overwrites
    // it. Comparing local rotations tests what is left after the parent's turn is taken out.
    child.setEulerAngles({0, a, 0});
    const glm::quat viaEuler = child.localRotation();
    child.setHeading(a);
    const glm::quat viaHeading = child.localRotation();
    ASSERT_EQ(std::memcmp(&viaEuler, &viaHeading, sizeof(glm::quat)), 0);
  }
}

TEST(TransformTest, ChildrenFollowParentsAndKeepWorldPoseWhenReparented) {
  eng::World world;
  eng::Object& parent = world.createObject("p");
  eng::Object& child = world.createObject("c");
  child.transform().setPosition({1, 0, 0});
  parent.transform().setPosition({10, 0, 0});
  parent.transform().setEulerAngles({0, 90, 0});
  // Keeping the world pose means new local values: the child lies (-9, 0, 0) from the parent,
  // which in the parent's turned axes is (0, 0, -9).
  child.setParent(&parent, true);
  EXPECT_TRUE(Near(child.transform().position(), {1, 0, 0}));
  // The parent moves 10 along x, so the child goes from 1 to 11; its local position is unchanged.
  parent.transform().setPosition({20, 0, 0});
  EXPECT_TRUE(Near(child.transform().position(), {11, 0, 0}));
  child.setParent(nullptr, true);
  EXPECT_TRUE(Near(child.transform().position(), {11, 0, 0}));
}

// World poses are kept between changes: after every kind of change anywhere up the
// chain, what a transform reports is what a fresh chain of the same local values
// reports, bit for bit.
TEST(TransformTest, WorldPosesFollowEveryChangeUpTheChain) {
  eng::World world;
  eng::Transform& a = world.createObject("a").transform();
  eng::Transform& b = world.createObject("b").transform();
  eng::Transform& c = world.createObject("c").transform();
  eng::Transform& other = world.createObject("other").transform();
  b.setParent(&a, false);
  c.setParent(&b, false);
  a.setLocalPosition({1, 2, 3});
  b.setLocalEulerAngles({0, 30, 0});
  c.setLocalPosition({0, 0, 2});
  other.setLocalPosition({-4, 0, 1});
  other.setLocalScale({2, 2, 2});

  // The same chain built afresh from the local values now.
  auto fresh = [](const eng::Transform& t) {
    std::vector<const eng::Transform*> chain;
    for (const eng::Transform* p = &t; p; p = p->parent()) chain.push_back(p);
    glm::mat4 m(1.0f);
    // The chain was gathered from the leaf up, so it is walked backwards to multiply the root
    // first, as in a * b * c.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) m = m * (*it)->localMatrix();
    return m;
  };
  auto freshRotation = [](const eng::Transform& t) {
    std::vector<const eng::Transform*> chain;
    for (const eng::Transform* p = &t; p; p = p->parent()) chain.push_back(p);
    glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
    // Rotations are multiplied apart from the matrices because a matrix with scale in it does not
    // yield a plain rotation.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) q = q * (*it)->localRotation();
    return q;
  };
  auto expectFresh = [&](const char* after) {
    SCOPED_TRACE(after);
    for (const eng::Transform* t : {&a, &b, &c}) {
      // Reading every pose also prepares the next step: a kept pose must exist before a change can
      // make it stale.
      EXPECT_EQ(t->localToWorld(), fresh(*t));
      EXPECT_EQ(t->worldToLocal(), glm::inverse(fresh(*t)));
      EXPECT_EQ(t->position(), glm::vec3(fresh(*t)[3]));
      const glm::quat q = freshRotation(*t);
      EXPECT_EQ(t->rotation(), q);
      EXPECT_EQ(t->forward(), q * glm::vec3(0, 0, 1));
    }
  };
  expectFresh("building");
  a.setLocalPosition({5, 0, 0});
  expectFresh("moving the root");
  b.setLocalRotation(glm::angleAxis(0.3f, glm::vec3(0, 1, 0)));
  expectFresh("turning the middle");
  a.setLocalScale({1, 3, 1});
  expectFresh("scaling the root");
  a.setLocalEulerAngles({10, 0, 5});
  expectFresh("turning the root by angles");
  b.setPosition({0, 1, 0});
  expectFresh("placing the middle in world space");
  a.setRotation(glm::angleAxis(-0.7f, glm::vec3(1, 0, 0)));
  expectFresh("turning the root in world space");
  // The local values stay, so b and c jump to a new world pose and take on the doubled scale of
  // their new parent.
  b.setParent(&other, false);
  expectFresh("moving the middle under another parent");
  other.setLocalPosition({0, 0, -9});
  expectFresh("moving the new parent");
  b.setParent(nullptr, true);
  expectFresh("making the middle a root, keeping its pose");
  c.setParent(nullptr, false);
  EXPECT_EQ(c.localToWorld(), c.localMatrix()) << "a root without its old parent's pose";
  expectFresh("taking the last one out");
}

// The heading alone is eulerAngles().y to the bit, for turns about every axis, both
// signs of a quaternion, and a parent's turn.
TEST(TransformTest, HeadingIsTheEulerHeadingExactly) {
  eng::World world;
  eng::Transform& parent = world.createObject("parent").transform();
  eng::Transform& t = world.createObject("t").transform();
  t.setParent(&parent, false);
  // The rows include a tiny angle, a signed zero and a pitch of 90, where heading and roll turn
  // about the same axis.
  const glm::vec3 cases[] = {{0, 0, 0},       {0, 90, 0},    {0, 180, 0},   {0, -90, 0},
                             {0, 359.99f, 0}, {0, 1e-5f, 0}, {10, 33, 5},   {-80, 200, 170},
                             {90, 45, 0},     {0, -0.0f, 0}, {179, 181, 1}, {0.5f, 271.3f, -3}};
  for (const glm::vec3& parentTurn : {glm::vec3(0), glm::vec3(0, 70, 0), glm::vec3(20, -15, 8)}) {
    parent.setLocalEulerAngles(parentTurn);
    for (const glm::vec3& e : cases) {
      t.setLocalEulerAngles(e);
      EXPECT_EQ(t.heading(), t.eulerAngles().y) << e.x << " " << e.y << " " << e.z;
      // A quaternion and its negative are the same rotation, but their components differ in sign,
      // so both go through the formulas.
      for (const glm::quat& q : {t.rotation(), -t.rotation()})
        EXPECT_EQ(eng::headingFromQuat(q), eng::eulerFromQuat(q).y) << e.y;
    }
  }
}

TEST(TransformTest, LookAtFacesTheTarget) {
  eng::World world;
  eng::Transform& t = world.createObject("t").transform();
  t.setPosition({1, 0, 1});
  // The argument is a point, not a direction: from (1, 0, 1) to (1, 0, 5) is (0, 0, 4), hence
  // forward +z.
  t.lookAt({1, 0, 5});
  EXPECT_TRUE(Near(t.forward(), {0, 0, 1}));
  t.lookAt({-3, 0, 1});
  EXPECT_TRUE(Near(t.forward(), {-1, 0, 0}));
}

TEST(TransformTest, ParentingIntoOwnSubtreeIsRefused) {
  eng::World world;
  eng::Object& a = world.createObject("a");
  eng::Object& b = world.createObject("b", &a);
  // Accepting this would close a loop, and any walk up through parent() would never reach a root.
  // The refusal leaves both existing links as they were.
  a.setParent(&b);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(b.parent(), &a);
}

}  // namespace
