#include "engine/vision/perception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/vision/line_of_sight.h"
#include "engine/vision/vision_registry.h"
#include "engine/vision/vision_target.h"
#include "support/quiet_log.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Blocks every sight line that crosses the plane z = wallZ between x = -1 and 1.
class WallAt final : public eng::LineOfSight {
 public:
  explicit WallAt(float z) : z_(z) {}
  bool blocked(const glm::vec3& from, const glm::vec3& to) const override {
    if ((from.z - z_) * (to.z - z_) > 0.0f) return false;
    const float t = (z_ - from.z) / (to.z - from.z);
    const float x = from.x + t * (to.x - from.x);
    return std::fabs(x) <= 1.0f;
  }

 private:
  float z_;
};

class PerceptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    watcher_ = &world_.createObject("Guard");
    watcher_->setTag("Enemy");
    eye_ = &watcher_->add<eng::Perception>();
    eye_->setRange(8.0f);
    eye_->setNearRange(4.0f);
    eye_->setTouchRange(1.0f);
    eye_->setConeAngle(90.0f);
    eye_->detectionDelay = 0.5f;
    eye_->seen.add([this](eng::VisionTarget& t, int cls) { reports_.push_back({&t, cls}); });
    eye_->lost.add([this](eng::VisionTarget& t) { losses_.push_back(&t); });
  }

  eng::VisionTarget& makeTarget(const std::string& name, glm::vec3 at, std::string tag = "Player") {
    eng::Object& o = world_.createObject(name);
    o.setTag(std::move(tag));
    o.transform().setPosition(at);
    return o.add<eng::VisionTarget>();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world_.step(kFrame);
  }

  struct Report {
    eng::VisionTarget* target;
    int cls;
  };
  QuietLog quiet_;
  eng::World world_;
  eng::Object* watcher_ = nullptr;
  eng::Perception* eye_ = nullptr;
  std::vector<Report> reports_;
  std::vector<eng::VisionTarget*> losses_;
};

struct SightCase {
  const char* name;
  glm::vec3 at;
  bool visible;
  bool sameTag;
  float wallZ;  // a wall across z = wallZ; 0: none
  bool seen;
  int cls;
  bool rayCast;  // the line-of-sight ray is needed to decide
};

const SightCase kSightCases[] = {
    {"ahead far", {0, 0, 6}, true, false, 0, true, 2, true},
    {"ahead near", {0, 0, 3}, true, false, 0, true, 1, true},
    {"just inside the cone edge", {4.6f, 0, 5}, true, false, 0, true, 2, true},
    {"just outside the cone edge", {5.2f, 0, 5}, true, false, 0, false, -1, false},
    {"beside, outside the cone", {5, 0, 1}, true, false, 0, false, -1, false},
    {"beyond range", {0, 0, 8.5f}, true, false, 0, false, -1, false},
    // Within a millimetre of the range, where a shortcut on the squared distance must
    // leave the answer to the distance itself.
    {"a hair inside the range", {0, 0, 7.9998f}, true, false, 0, true, 2, true},
    {"a hair beyond the range", {0, 0, 8.0002f}, true, false, 0, false, -1, false},
    {"a hair inside the range, aslant", {4.8f, 0, 6.3998f}, true, false, 0, true, 2, true},
    {"behind a wall", {0, 0, 5}, true, false, 2, false, -1, true},
    {"wall beside the sight line", {3, 0, 5}, true, false, 2, true, 2, true},
    {"carries the watcher's tag", {0, 0, 5}, true, true, 0, false, -1, false},
    {"not visible", {0, 0, 5}, false, false, 0, false, -1, false},
    {"above the height band", {0, 4, 5}, true, false, 0, false, -1, false},
    {"touching from behind", {0, 0, -0.5f}, true, false, 0, true, 0, false},
    {"touching through a wall", {0, 0, 0.8f}, true, false, 0.4f, true, 0, false},
};

TEST_F(PerceptionTest, SightTable) {
  for (const SightCase& c : kSightCases) {
    SCOPED_TRACE(c.name);
    eng::World world;
    eng::Object& guard = world.createObject("Guard");
    guard.setTag("Enemy");
    auto& eye = guard.add<eng::Perception>();
    eye.setRange(8.0f);
    eye.setNearRange(4.0f);
    eye.setTouchRange(1.0f);
    eye.setConeAngle(90.0f);
    eye.detectionDelay = 0.25f;
    WallAt wall(c.wallZ);
    if (c.wallZ != 0.0f) eye.setLineOfSight(&wall);
    std::vector<int> classes;
    eye.seen.add([&](eng::VisionTarget&, int cls) { classes.push_back(cls); });
    eng::Object& o = world.createObject("Target");
    o.setTag(c.sameTag ? "Enemy" : "Player");
    o.transform().setPosition(c.at);
    auto& target = o.add<eng::VisionTarget>();
    target.visible = c.visible;
    for (int i = 0; i < 30; ++i) world.step(kFrame);
    EXPECT_EQ(eye.seenTarget() == &target, c.seen);
    EXPECT_EQ(eye.seenClass(), c.cls);
    EXPECT_EQ(!classes.empty(), c.seen);
    if (!classes.empty()) {
      EXPECT_EQ(classes.back(), c.cls);
    }
    EXPECT_EQ(eye.rayCount() > 0, c.rayCast) << "rays: " << eye.rayCount();
  }
}

// A watcher passes over targets of his own tag. Tags up to 15 letters compare packed, longer
// ones by their letters: the cases sit on both sides of that length.
TEST(PerceptionTags, AWatcherPassesOverHisOwnTagOnly) {
  struct Case {
    const char* watcher;
    const char* target;
    bool seen;
  };
  const Case cases[] = {
      {"Enemy", "Enemy", false},
      {"Enemy", "Enemy2", true},
      {"Enemy", "enemy", true},
      {"", "", false},
      {"", "Untagged", true},
      {"FifteenLetters!", "FifteenLetters!", false},
      {"FifteenLetters!", "FifteenLetters?", true},
      {"SixteenLettersAA", "SixteenLettersAA", false},
      {"SixteenLettersAA", "SixteenLettersAB", true},  // alike in the first 15
      {"FifteenLetters!", "FifteenLetters!X", true},
      {"A much longer tag than that", "A much longer tag than that", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.watcher) + " / " + c.target);
    eng::World world;
    eng::Object& guard = world.createObject("Guard");
    guard.setTag(c.watcher);
    auto& eye = guard.add<eng::Perception>();
    eye.setRange(8.0f);
    eye.detectionDelay = 0.0f;
    eng::Object& o = world.createObject("Target");
    o.setTag("Player");  // retagged after the first frames: the new tag counts
    o.transform().setPosition({0, 0, 3});
    auto& target = o.add<eng::VisionTarget>();
    for (int i = 0; i < 3; ++i) world.step(kFrame);
    EXPECT_EQ(eye.seenTarget(), &target);
    o.setTag(c.target);
    for (int i = 0; i < 3; ++i) world.step(kFrame);
    EXPECT_EQ(eye.seenTarget() == &target, c.seen);
    EXPECT_EQ(eye.canSee(target), c.seen);
  }
}

TEST_F(PerceptionTest, TouchRangeSkipsTheDelayAndFacingTurnsTheCone) {
  eng::VisionTarget& t = makeTarget("Player", {0, 0, -5});
  frames(40);
  EXPECT_EQ(eye_->seenTarget(), nullptr);  // behind the watcher
  watcher_->transform().setEulerAngles({0, 180, 0});
  frames(30);
  EXPECT_EQ(eye_->seenTarget(), &t);
  t.transform().setPosition({0, 0, 0.5f});
  eye_->detectionDelay = 100.0f;
  frames(1);
  EXPECT_EQ(eye_->seenTarget(), &t);
  EXPECT_EQ(eye_->seenClass(), 0);
}

TEST_F(PerceptionTest, DetectionDelayNeedsUnbrokenSight) {
  eng::VisionTarget& t = makeTarget("Player", {0, 0, 5});
  frames(29);
  EXPECT_TRUE(reports_.empty());
  EXPECT_EQ(eye_->glimpsedTarget(), &t);
  frames(1);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].target, &t);
  EXPECT_EQ(eye_->glimpsedTarget(), nullptr);
  frames(5);
  EXPECT_EQ(reports_.size(), 6u);  // every frame while seen

  // One frame out of sight starts the count again.
  t.visible = false;
  frames(1);
  ASSERT_EQ(losses_.size(), 1u);
  EXPECT_EQ(losses_[0], &t);
  t.visible = true;
  reports_.clear();
  frames(29);
  EXPECT_TRUE(reports_.empty());
  frames(1);
  EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(PerceptionTest, DelaySinceEnableConfirmsLateArrivalsAtOnce) {
  eye_->delayMode = eng::DetectionDelayMode::SinceEnable;
  eng::VisionTarget& early = makeTarget("Early", {0, 0, 5});
  frames(29);
  EXPECT_TRUE(reports_.empty());
  frames(1);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].target, &early);
  early.visible = false;
  frames(10);
  eng::VisionTarget& late = makeTarget("Late", {1, 0, 4});
  reports_.clear();
  frames(1);
  ASSERT_EQ(reports_.size(), 1u);  // no second wait
  EXPECT_EQ(reports_[0].target, &late);
  // Re-enabling starts the wait again.
  eye_->setEnabled(false);
  eye_->setEnabled(true);
  reports_.clear();
  frames(29);
  EXPECT_TRUE(reports_.empty());
  frames(1);
  EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(PerceptionTest, ReportsTheFirstRegisteredTargetAndNeverItsOwnObject) {
  watcher_->add<eng::VisionTarget>();  // the watcher can be seen, but not by itself
  eye_->detectionDelay = 0.0f;
  eng::VisionTarget& first = makeTarget("A", {1, 0, 6});
  eng::VisionTarget& second = makeTarget("B", {0, 0, 3});
  frames(1);
  EXPECT_EQ(eye_->seenTarget(), &first);
  first.setEnabled(false);  // unregistered
  frames(1);
  EXPECT_EQ(eye_->seenTarget(), &second);
  EXPECT_EQ(eye_->seenClass(), 1);
  second.object().setActive(false);
  frames(1);
  EXPECT_EQ(eye_->seenTarget(), nullptr);
  EXPECT_EQ(losses_.size(), 2u);
}

TEST_F(PerceptionTest, DestroyedTargetIsForgotten) {
  eye_->detectionDelay = 0.0f;
  eng::VisionTarget& t = makeTarget("A", {0, 0, 5});
  frames(1);
  ASSERT_EQ(eye_->seenTarget(), &t);
  world_.destroy(t.object());
  frames(2);
  EXPECT_EQ(eye_->seenTarget(), nullptr);
  EXPECT_TRUE(world_.system<eng::VisionRegistry>().targets().empty());
}

// The slices of the drawn fan, as [from, to] headings in degrees, sorted,
// each checked to reach `range` on its axis and overshoot it by < 2% at its corners.
std::vector<std::pair<float, float>> fanOf(const eng::Perception& eye, float range) {
  std::vector<std::pair<float, float>> out;
  for (const eng::MeshRenderer* r : eye.coneSlices()) {
    const eng::Transform& t = r->object().transform();
    const glm::vec3 s = t.localScale();
    EXPECT_NEAR(s.z, range, 1e-4f);
    const float half = std::atan(s.x / s.z) * 57.2957795f;
    EXPECT_LT(s.z / std::cos(half / 57.2957795f), 1.02f * range);
    float yaw = t.localEulerAngles().y;
    if (yaw > 180.0f) yaw -= 360.0f;
    out.push_back({yaw - half, yaw + half});
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The fan covers exactly [-half, half] without gaps or overlaps.
void expectFanCovers(const eng::Perception& eye, float range, float halfAngle) {
  const auto fan = fanOf(eye, range);
  ASSERT_FALSE(fan.empty());
  EXPECT_EQ(fan.size() % 2, 1u);
  EXPECT_NEAR(fan.front().first, -halfAngle, 0.01f);
  EXPECT_NEAR(fan.back().second, halfAngle, 0.01f);
  for (std::size_t i = 1; i < fan.size(); ++i) EXPECT_NEAR(fan[i].first, fan[i - 1].second, 0.01f);
}

TEST_F(PerceptionTest, ConeFanFollowsRangeAndAngle) {
  eng::Object* cone = eye_->coneObject();
  ASSERT_NE(cone, nullptr);
  EXPECT_EQ(cone->parent(), watcher_);
  EXPECT_EQ(&watcher_->transform().child(watcher_->transform().childCount() - 1)->object(), cone);
  eng::MeshRenderer* r = eye_->coneRenderer();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, eng::PrimitiveKind::Cone);
  EXPECT_TRUE(r->material.transparent);
  expectFanCovers(*eye_, 8.0f, 45.0f);

  eye_->setRange(3.0f);
  expectFanCovers(*eye_, 3.0f, 45.0f);
  eye_->setConeAngle(30.0f);
  expectFanCovers(*eye_, 3.0f, 15.0f);
  eye_->setConeAngle(150.0f);
  expectFanCovers(*eye_, 3.0f, 75.0f);
  eye_->setConeAngle(300.0f);  // drawn at the widest a fan of cones can open
  expectFanCovers(*eye_, 3.0f, 85.0f);
  // Slices made for the wider cone come before the cone object, which stays last.
  EXPECT_EQ(&watcher_->transform().child(watcher_->transform().childCount() - 1)->object(), cone);
  eye_->setConeAngle(90.0f);
  expectFanCovers(*eye_, 3.0f, 45.0f);
}

// The drawn cone ends where sight does: slices that meet the wall stop at it, the others
// keep the full range; without the wall, or with clipping off, all reach the range.
TEST_F(PerceptionTest, ConeSlicesStopAtTheFirstObstacle) {
  WallAt wall(3.0f);
  eye_->eyeHeight = 0.0f;
  eye_->setLineOfSight(&wall);
  frames(1);
  auto lengths = [&] {
    std::vector<std::pair<float, float>> out;  // (yaw of the slice, its length)
    for (const eng::MeshRenderer* r : eye_->coneSlices()) {
      const glm::vec3 f = r->object().transform().forward();
      out.push_back({glm::degrees(std::atan2(f.x, f.z)), r->object().transform().localScale().z});
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto clipped = lengths();
  ASSERT_EQ(clipped.size(), 5u);
  // (within the halving step of the default clearFraction: 8 m / 256)
  EXPECT_NEAR(clipped[2].second, 3.0f, 0.035f) << "the centre slice stops at the wall";
  EXPECT_LT(clipped[1].second, 3.2f);
  EXPECT_LT(clipped[3].second, 3.2f);
  EXPECT_NEAR(clipped[0].second, 8.0f, 1e-3f) << "past the wall's end the cone reaches its range";
  EXPECT_NEAR(clipped[4].second, 8.0f, 1e-3f);
  EXPECT_GT(eye_->coneRays(), 0u);

  // Turned away from the wall, the next frame draws the whole range again.
  watcher_->transform().setEulerAngles({0, 180, 0});
  frames(1);
  for (const auto& [yaw, length] : lengths()) EXPECT_NEAR(length, 8.0f, 1e-3f) << yaw;

  // A wall on the watcher's right only (+x): the right-hand slices stop, the left ones
  // keep the range.
  struct RightWall final : eng::LineOfSight {
    bool blocked(const glm::vec3& from, const glm::vec3& to) const override {
      if ((from.z - 3.0f) * (to.z - 3.0f) > 0.0f) return false;
      const float t = (3.0f - from.z) / (to.z - from.z);
      return from.x + t * (to.x - from.x) >= 0.0f;
    }
  } right;
  eye_->setLineOfSight(&right);
  watcher_->transform().setEulerAngles({0, 0, 0});
  frames(1);
  for (const auto& [yaw, length] : lengths()) {
    if (yaw > 5.0f) {
      EXPECT_LT(length, 4.5f) << yaw;
    } else if (yaw < -5.0f) {
      EXPECT_NEAR(length, 8.0f, 1e-3f) << yaw;
    }
  }

  eye_->clipConeToSight = false;
  eye_->setRange(8.0f);  // re-sizes the fan unclipped
  frames(1);
  for (const auto& [yaw, length] : lengths()) EXPECT_NEAR(length, 8.0f, 1e-3f) << yaw;
}

// A world nobody draws casts no rays for the cone, and sees as before; once it is drawn
// again the cone fits the wall in that frame, even though the watcher never moved.
TEST_F(PerceptionTest, ConeFitsToSightOnlyInDrawnFrames) {
  WallAt wall(3.0f);
  eye_->eyeHeight = 0.0f;
  eye_->setLineOfSight(&wall);
  eng::VisionTarget& near = makeTarget("Near", {0, 0, 2});
  auto centreLength = [&] { return eye_->coneRenderer()->object().transform().localScale().z; };

  frames(1);
  EXPECT_NEAR(centreLength(), 3.0f, 0.035f);
  eye_->setRange(8.0f);  // re-sized to full length, to be fitted again
  world_.setFramesDrawn(false);
  const std::uint64_t coneRays = eye_->coneRays();
  const std::uint64_t sightRays = eye_->rayCount();
  frames(40);
  EXPECT_EQ(eye_->coneRays(), coneRays);
  EXPECT_NEAR(centreLength(), 8.0f, 1e-3f) << "left as it was";
  EXPECT_GT(eye_->rayCount(), sightRays) << "sight keeps casting";
  ASSERT_FALSE(reports_.empty());
  EXPECT_EQ(reports_.back().target, &near);

  world_.setFramesDrawn(true);
  frames(1);
  EXPECT_GT(eye_->coneRays(), coneRays);
  EXPECT_NEAR(centreLength(), 3.0f, 0.035f);
}

TEST_F(PerceptionTest, ConeHidesAndRecoloursAsOne) {
  frames(1);
  const auto slices = eye_->coneSlices();
  ASSERT_GT(slices.size(), 1u);
  eye_->setConeVisible(false);
  EXPECT_FALSE(eye_->coneVisible());
  for (const eng::MeshRenderer* r : slices) EXPECT_FALSE(r->visible);
  eye_->setConeVisible(true);
  eye_->setConeColor({1, 0, 0, 0.5f});
  for (const eng::MeshRenderer* r : slices) EXPECT_EQ(r->material.color, glm::vec4(1, 0, 0, 0.5f));

  // A material set on the cone's renderer, or the cone object hidden, reaches
  // every slice after the frame.
  eng::Material alert;
  alert.color = {0.9f, 0.1f, 0.1f, 0.6f};
  alert.transparent = true;
  eye_->coneRenderer()->material = alert;
  frames(1);
  for (const eng::MeshRenderer* r : slices) EXPECT_EQ(r->material.color, alert.color);
  eye_->coneObject()->setActive(false);
  frames(1);
  for (const eng::MeshRenderer* r : slices) EXPECT_FALSE(r->isActiveAndEnabled() && r->visible);
  eye_->coneObject()->setActive(true);
  frames(1);
  for (const eng::MeshRenderer* r : slices) EXPECT_TRUE(r->isActiveAndEnabled() && r->visible);
}

TEST_F(PerceptionTest, NarrowRangeFromTheWeaponLimitsWhatIsSeen) {
  eye_->detectionDelay = 0.0f;
  eng::VisionTarget& t = makeTarget("A", {0, 0, 5});
  eye_->setRange(3.0f);
  eye_->setNearRange(3.0f);
  frames(1);
  EXPECT_EQ(eye_->seenTarget(), nullptr);
  t.transform().setPosition({0, 0, 2.5f});
  frames(1);
  EXPECT_EQ(eye_->seenTarget(), &t);
  EXPECT_EQ(eye_->seenClass(), 1);
}

TEST_F(PerceptionTest, DisabledPerceptionReportsNothing) {
  eye_->detectionDelay = 0.0f;
  makeTarget("A", {0, 0, 5});
  eye_->setEnabled(false);
  frames(3);
  EXPECT_TRUE(reports_.empty());
  EXPECT_EQ(eye_->seenTarget(), nullptr);
  eye_->setEnabled(true);
  frames(1);
  EXPECT_EQ(reports_.size(), 1u);
}

TEST(PhysicsLineOfSightTest, ObstacleLayerBlocksOtherLayersDoNot) {
  const QuietLog quiet;
  eng::PhysicsWorld physics;
  eng::BodyDef wall;
  wall.shape = eng::ShapeDef::box({2.0f, 1.5f, 0.1f});
  wall.position = {0, 1, 3};
  wall.layer = eng::PhysicsLayers::kObstacle;
  physics.createBody(wall);
  eng::BodyDef crate = wall;
  crate.position = {5, 1, 3};
  crate.layer = eng::PhysicsLayers::kDefault;
  physics.createBody(crate);
  physics.step(0.02f);

  eng::PhysicsLineOfSight sight(physics);
  EXPECT_TRUE(sight.blocked({0, 1, 0}, {0, 1, 6}));
  EXPECT_FALSE(sight.blocked({5, 1, 0}, {5, 1, 6}));  // crate is not an obstacle
  EXPECT_FALSE(sight.blocked({0, 1, 0}, {0, 1, 2.5f}));
  EXPECT_NEAR(sight.clearFraction({0, 1, 0}, {0, 1, 6}), 2.9f / 6.0f, 1e-3f);
  EXPECT_EQ(sight.clearFraction({5, 1, 0}, {5, 1, 6}), 1.0f);
  // The halving default of other services agrees within its step.
  WallAt plane(3.0f);
  EXPECT_NEAR(plane.eng::LineOfSight::clearFraction({0, 0, 0}, {0, 0, 6}), 0.5f, 1.0f / 256);

  // Through a world: the registry's service is used by every perception.
  eng::World world;
  world.system<eng::VisionRegistry>().setLineOfSight(
      std::make_unique<eng::PhysicsLineOfSight>(physics));
  eng::Object& guard = world.createObject("Guard");
  guard.setTag("Enemy");
  auto& eye = guard.add<eng::Perception>();
  eye.detectionDelay = 0.0f;
  eng::Object& hidden = world.createObject("Hidden");
  hidden.setTag("Player");
  hidden.transform().setPosition({0, 0, 5});
  hidden.add<eng::VisionTarget>();
  world.step(kFrame);
  EXPECT_EQ(eye.seenTarget(), nullptr);
  hidden.transform().setPosition({5, 0, 6});
  guard.transform().setPosition({5, 0, 0});
  world.step(kFrame);
  EXPECT_NE(eye.seenTarget(), nullptr) << "rays " << eye.rayCount() << " targets "
                                       << world.system<eng::VisionRegistry>().targets().size();
}

}  // namespace

namespace {

// A floor box of the ground layer by its extent in plan (x0..x1, z0..z1) and its top.
struct FloorBox {
  float x0, x1, z0, z1;
  float top = 0.0f;
  bool trigger = false;
  std::uint32_t layer = eng::PhysicsLayers::kDefault;
  float yaw = 0.0f;  // degrees about its centre
};

void addFloor(eng::PhysicsWorld& physics, const FloorBox& f) {
  eng::BodyDef d;
  d.shape = eng::ShapeDef::box({0.5f * (f.x1 - f.x0), 0.1f, 0.5f * (f.z1 - f.z0)});
  d.position = {0.5f * (f.x0 + f.x1), f.top - 0.1f, 0.5f * (f.z0 + f.z1)};
  d.rotation = glm::angleAxis(glm::radians(f.yaw), glm::vec3(0, 1, 0));
  d.isTrigger = f.trigger;
  d.layer = f.layer;
  physics.createBody(d);
}

struct GroundCase {
  const char* name;
  std::vector<FloorBox> floors;
  float expected;  // groundFraction from (0, 0, 0) to (0, 0, 8)
};

}  // namespace

// Where the ground under a level line breaks: at the open edge of the piece the line
// starts on, not at a seam where another piece takes over, and past overlaps; triggers,
// other layers and a floor far below are no ground.
TEST(PhysicsLineOfSightTest, GroundEndsWhereNoFloorPieceCarriesOn) {
  const QuietLog quiet;
  const FloorBox home{-4, 4, -2, 5};
  const std::vector<GroundCase> cases = {
      {"one piece past the end", {{-4, 4, -2, 10}}, 1.0f},
      {"an open edge at 5 m", {home}, 5.0f / 8.0f},
      {"a seam: the next piece carries on", {home, {-4, 4, 5, 12}}, 1.0f},
      {"a gap of a metre", {home, {-4, 4, 6, 12}}, 5.0f / 8.0f},
      {"an overlap, then the far piece's edge", {home, {-4, 4, 3, 7}}, 7.0f / 8.0f},
      {"two overlaps in a row", {home, {-4, 4, 3, 6.5f}, {-4, 4, 6, 9}}, 1.0f},
      {"a step down carries on", {home, {-4, 4, 5, 12, -0.3f}}, 1.0f},
      {"a drop is no ground", {home, {-4, 4, 5, 12, -3.0f}}, 5.0f / 8.0f},
      {"a trigger is no ground", {home, {-4, 4, 5, 12, 0.0f, true}}, 5.0f / 8.0f},
      {"nor a wall's layer",
       {home, {-4, 4, 5, 12, 0.0f, false, eng::PhysicsLayers::kObstacle}},
       5.0f / 8.0f},
      {"a narrow strip ending at 3 m", {{-0.5f, 0.5f, -1, 3}}, 3.0f / 8.0f},
  };
  for (const GroundCase& c : cases) {
    SCOPED_TRACE(c.name);
    eng::PhysicsWorld physics;
    for (const FloorBox& f : c.floors) addFloor(physics, f);
    physics.step(0.02f);
    const eng::PhysicsLineOfSight sight(physics);
    float height = -1.0f;
    ASSERT_TRUE(sight.groundUnder({0, 0, 0}, height));
    EXPECT_NEAR(height, 0.0f, 1e-4f);
    EXPECT_NEAR(sight.groundFraction({0, 0, 0}, {0, 0, 8}), c.expected, 1e-3f);
  }

  eng::PhysicsWorld physics;
  addFloor(physics, home);
  physics.step(0.02f);
  eng::PhysicsLineOfSight sight(physics);
  float height = 0.0f;
  EXPECT_FALSE(sight.groundUnder({0, 0, 7}, height)) << "past the edge";
  EXPECT_FALSE(sight.groundUnder({0, 2.0f, 0}, height)) << "the floor 2 m under a point is far";
  EXPECT_TRUE(sight.groundUnder({0, 0.4f, 0}, height));
  // Sideways and slanted lines end where they cross the edge: x = 4, and z = 5 at 45°.
  EXPECT_NEAR(sight.groundFraction({0, 0, 0}, {6, 5, 0}), 4.0f / 6.0f, 1e-3f);
  EXPECT_NEAR(sight.groundFraction({0, 0, 0}, {8, 0, 8}), 4.0f / 8.0f, 1e-3f);
  EXPECT_NEAR(sight.groundFraction({1, 0, 1}, {1, 0, 1}), 1.0f, 1e-6f) << "no length";
  // No ground layer: nothing is ground, nothing ends.
  sight.setGroundMask(0);
  EXPECT_FALSE(sight.groundUnder({0, 0, 0}, height));
  EXPECT_EQ(sight.groundFraction({0, 0, 0}, {0, 0, 8}), 1.0f);
  // The service that knows no ground cuts nothing.
  const eng::ClearLineOfSight clear;
  EXPECT_FALSE(clear.groundUnder({0, 0, 0}, height));
  EXPECT_EQ(clear.groundFraction({0, 0, 0}, {0, 0, 8}), 1.0f);
}

// Over a real floor: the drawn cone stops at the floor's open edge, straight or slanted,
// with no slice's far side over the void; a wall nearer than the edge still wins; a
// watcher with no ground under him keeps walls only.
TEST(PerceptionGroundTest, TheConeEndsAtTheFloorsEdge) {
  const QuietLog quiet;
  struct EdgeCase {
    const char* name;
    FloorBox floor;
    float wallZ;         // 0: no wall
    float centreLength;  // expected length of the centre slice (-1: only the void check)
  };
  const std::vector<EdgeCase> cases = {
      {"an edge 4 m ahead", {-10, 10, -3, 4}, 0.0f, 4.0f},
      {"the floor past the range", {-10, 10, -3, 20}, 0.0f, 8.0f},
      {"a slanted edge",
       {-6, 6, -6, 6, 0.0f, false, eng::PhysicsLayers::kDefault, 30.0f},
       0.0f,
       -1.0f},
      {"a wall before the edge", {-10, 10, -3, 6}, 3.0f, 3.0f - 0.1f},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    eng::PhysicsWorld physics;
    addFloor(physics, c.floor);
    if (c.wallZ > 0.0f) {
      eng::BodyDef wall;
      wall.shape = eng::ShapeDef::box({10.0f, 1.5f, 0.1f});
      wall.position = {0, 1.5f, c.wallZ};
      wall.layer = eng::PhysicsLayers::kObstacle;
      physics.createBody(wall);
    }
    physics.step(0.02f);
    eng::World world;
    world.system<eng::VisionRegistry>().setLineOfSight(
        std::make_unique<eng::PhysicsLineOfSight>(physics));
    eng::Object& guard = world.createObject("Guard");
    eng::Perception& eye = guard.add<eng::Perception>();
    eye.setRange(8.0f);
    eye.setConeAngle(90.0f);
    world.step(kFrame);

    const eng::PhysicsLineOfSight probe(physics);
    int slices = 0;
    for (const eng::MeshRenderer* r : eye.coneSlices()) {
      const eng::Transform& t = r->object().transform();
      const float length = t.localScale().z;
      const float half = std::atan(t.localScale().x / length);
      const float yaw = glm::radians(t.localEulerAngles().y);
      // The far corners and the tip of the centre line, pulled back by a millimetre.
      for (float side : {-1.0f, 0.0f, 1.0f}) {
        const float a = yaw + side * half;
        const float out = (side == 0.0f ? length : length / std::cos(half)) - 1e-3f;
        const glm::vec3 p(out * std::sin(a), 0.0f, out * std::cos(a));
        float height = 0.0f;
        EXPECT_TRUE(probe.groundUnder(p, height))
            << "slice at " << glm::degrees(yaw) << " reaches over the void at " << p.x << ", "
            << p.z;
      }
      if (std::fabs(yaw) < 1e-3f && c.centreLength >= 0.0f) {
        EXPECT_NEAR(length, c.centreLength, 0.02f);
      }
      ++slices;
    }
    EXPECT_EQ(slices, 5);
  }

  // In the air (no ground within reach below): walls alone cut the cone.
  eng::PhysicsWorld physics;
  addFloor(physics, {-10, 10, -3, 4});
  physics.step(0.02f);
  eng::World world;
  world.system<eng::VisionRegistry>().setLineOfSight(
      std::make_unique<eng::PhysicsLineOfSight>(physics));
  eng::Object& guard = world.createObject("Guard");
  guard.transform().setPosition({0, 3, 0});
  eng::Perception& eye = guard.add<eng::Perception>();
  eye.setRange(8.0f);
  world.step(kFrame);
  for (const eng::MeshRenderer* r : eye.coneSlices())
    EXPECT_NEAR(r->object().transform().localScale().z, 8.0f, 1e-3f);
  // Brought down onto the floor, the next frame's cone stops at its edge.
  guard.transform().setPosition({0, 0, 0});
  world.step(kFrame);
  EXPECT_NEAR(eye.coneRenderer()->object().transform().localScale().z, 4.0f, 0.02f);
}
